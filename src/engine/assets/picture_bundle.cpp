/*
 * Serves pictures by name from a mounted archive or folder. Opening mounts it and lists its PNG
 * files once under lower-case names; loading looks a name up there, reads the bytes and caches the
 * result. Each picture also gets a function that reads its bytes again later, which works only
 * while the shared open flag is true. Closing therefore lets pictures still in use take their
 * bytes before the flag is cleared and the archive unmounted.
 */
#include "engine/assets/picture_bundle.h"

#include "engine/assets/file_layer.h"
#include "engine/core/debug_log.h"
#include "engine/render/picture.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

// The characters pass through unsigned char because tolower is undefined for negative values,
// which bytes above 127 can be where char is signed.
std::string lowerCase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

constexpr std::string_view pictureExtension = ".png";

} // namespace

std::unique_ptr<PictureBundle> PictureBundle::open(const std::filesystem::path& archive)
{
    auto mounted = FileLayer::mount(archive);
    if (!mounted) {
        DebugLog::log("Picture bundle could not be opened: " + archive.string() + " (" + mounted.error() + ")");
        return nullptr;
    }
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<PictureBundle>(new PictureBundle(archive, std::move(mounted).value()));
}

PictureBundle::PictureBundle(std::filesystem::path archive, std::string mountPoint)
    : m_archive(std::move(archive)), m_mountPoint(std::move(mountPoint))
{
    for (auto& file : FileLayer::list(m_mountPoint)) {
        std::string lower = lowerCase(file);
        // "Sprite12.PNG" is stored under "sprite12" with its own spelling kept for reading. A file
        // named just ".png" is left out, and of two names differing only in case the first listed
        // stays.
        if (lower.size() > pictureExtension.size() && lower.ends_with(pictureExtension))
            m_files.emplace(lower.substr(0, lower.size() - pictureExtension.size()), file);
    }
}

PictureBundle::~PictureBundle()
{
    // Pictures someone still shows would have nowhere to read their bytes from.
    for (const auto& [key, picture] : m_cache)
        if (picture && picture.use_count() > 1)
            picture->keepPng();
    *m_open = false;
    // Comes last, since keeping the bytes above still needs the mount. The flag outlives the
    // bundle through the copies the pictures hold.
    FileLayer::unmount(m_archive);
}

bool PictureBundle::contains(std::string_view name) const { return m_files.contains(lowerCase(name)); }

PictureRef PictureBundle::load(std::string_view name)
{
    std::string key = lowerCase(name);
    if (auto cached = m_cache.find(key); cached != m_cache.end())
        return cached->second;
    auto file = m_files.find(key);
    if (file == m_files.end())
        return nullptr;
    PictureRef picture;
    std::string path = m_mountPoint + "/" + file->second;
    // The size a member claims is checked before anything is inflated, and a member that
    // inflates past its claim is cut off by the same limit; only a member that was not
    // read is asked its size again, for the reason.
    if (auto bytes = FileLayer::read(path, kMaxMemberBytes))
        picture = readPng(std::string(name), std::move(*bytes), m_archive.filename().string() + "/" + file->second,
                          [open = m_open, path]() -> std::optional<std::vector<std::byte>> {
                              // The path is captured by value, and the flag is tested before the
                              // path is used, as the mount may be gone by then.
                              if (!*open)
                                  return std::nullopt;
                              return FileLayer::read(path, kMaxMemberBytes);
                          });
    else if (auto size = FileLayer::size(path); size && *size > kMaxMemberBytes)
        DebugLog::log("Picture is too large: " + m_archive.filename().string() + "/" + file->second + " (" +
                      std::to_string(*size) + " bytes, more than the limit of " +
                      std::to_string(kMaxMemberBytes >> 20) + " MiB)");
    else
        DebugLog::log("Picture could not be read: " + m_archive.filename().string() + "/" + file->second);
    // A null result is cached too, so a picture that failed is neither read nor logged again.
    m_cache.emplace(std::move(key), picture);
    return picture;
}

} // namespace engine
