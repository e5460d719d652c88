// Index:
//   logged              what the engine logged while a check ran (its own words)
//   pngProblem          signature, header, size bound, then the game's decoder
//   checkPictures       the picture bundle and the menu artwork
//   checkClips          every clip decoded to its end
//   checkMovie          the intro movie
//   checkTextEncoding   the story files in their declared encoding
//   checkSettings       game_settings.json
#include "app/media_lint.h"

#include "engine/assets/file_layer.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_decoding.h"
#include "engine/audio/ogg_integrity.h"
#include "engine/core/debug_log.h"
#include "engine/render/picture.h"
#include "engine/video/video_decoder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <system_error>

namespace novel {

namespace {

namespace fs = std::filesystem;
using Severity = ContentFinding::Severity;

// Runs `check` and returns the debug-log lines it wrote, joined.
std::string logged(const std::function<void()>& check)
{
    // The sink writes into this local string, so it has to be removed before the function returns.
    // Logged lines "a" and "b" come back as "a; b", and a silent check gives an empty string.
    std::string lines;
    int sink = engine::DebugLog::addSink([&](std::string_view line) {
        lines += lines.empty() ? "" : "; ";
        lines += line;
    });
    check();
    engine::DebugLog::removeSink(sink);
    return lines;
}

// A view and not a copy: `text` has to outlive the span.
std::span<const std::byte> asBytes(const std::string& text)
{
    return {reinterpret_cast<const std::byte*>(text.data()), text.size()};
}

// The caller makes sure that four bytes exist from `at` on. Bytes 00 00 01 00 give 256.
std::uint32_t bigEndian32(std::span<const std::byte> bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
        std::uint32_t(bytes[at + 3]);
}

int lineAt(std::string_view text, std::size_t offset)
{
    return 1 + int(std::count(text.begin(), text.begin() + long(std::min(offset, text.size())), '\n'));
}

// A folder that cannot be opened gives an empty list, because the error code takes the place of an
// exception. The extension has to match in case too.
std::vector<fs::path> filesIn(const fs::path& folder, std::string_view extension)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && entry.path().extension() == extension)
            files.push_back(entry.path());
    // Directory order is unspecified, so sorting keeps the findings in the same order from run to
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

// Lives for one lintMedia call and appends to the caller's list. The checks are independent: a
// finding in one does not stop the next.
class MediaLint {
public:
    MediaLint(const fs::path& contentDir, std::vector<ContentFinding>& findings, const EncodingChecks* checked)
        : m_content(contentDir), m_findings(findings), m_checked(checked)
    {
    }

    void run()
    {
        checkPictures();
        checkClips();
        checkMovie();
        checkTextEncoding();
        checkSettings();
    }

private:
    void error(const std::string& file, int line, std::string message)
    {
        m_findings.push_back({Severity::Error, file, line, std::move(message)});
    }
    void warning(const std::string& file, int line, std::string message)
    {
        m_findings.push_back({Severity::Warning, file, line, std::move(message)});
    }

    void checkPictures()
    {
        const fs::path bundle = m_content / "StreamingAssets" / "AssetBundles" / "sprite_assets";
        std::error_code missing;
        if (fs::exists(bundle, missing)) {
            auto mounted = engine::FileLayer::mount(bundle);
            if (mounted) {
                auto names = engine::FileLayer::list(*mounted);
                std::sort(names.begin(), names.end());
                for (const auto& name : names) {
                    // The lower-case copy serves only the extension test, so "A.PNG" is checked
                    // too. Reading and messages keep the name as the bundle lists it.
                    std::string lower = name;
                    std::transform(lower.begin(), lower.end(), lower.begin(),
                                   [](unsigned char c) { return std::tolower(c); });
                    if (!lower.ends_with(".png"))
                        continue;
                    const std::string shown = bundle.string() + "/" + name;
                    auto bytes = engine::FileLayer::read(*mounted + "/" + name);
                    if (!bytes)
                        error(shown, 0, "the picture cannot be read from the bundle");
                    else if (auto problem = pngProblem(*bytes, shown); !problem.empty())
                        error(shown, 0, problem);
                }
                // Unmounting takes the bundle's own path, not the mounted one, and comes after the
                // last read through the mount.
                engine::FileLayer::unmount(bundle);
            }
            // A bundle that does not open is reported with the pictures it lacks.
        }
        for (const auto& file : filesIn(m_content / "Resources" / "Art", ".png"))
            if (auto bytes = engine::readWholeFile(file)) {
                if (auto problem = pngProblem(asBytes(*bytes), file.string()); !problem.empty())
                    error(file.string(), 0, problem);
            }
    }

    void checkClips()
    {
        const engine::AudioFormat device; // what the game decodes every clip to
        for (const auto& file : filesIn(m_content / "Resources" / "AudioClips", ".ogg")) {
            auto text = engine::readWholeFile(file);
            if (!text) {
                error(file.string(), 0, "the clip cannot be read");
                continue;
            }
            auto bytes = asBytes(*text);
            // The container is inspected before decoding, so a damaged file is reported as such.
            // The `continue` keeps it to one finding a clip.
            if (auto structure = engine::inspectOgg(bytes); !structure) {
                error(file.string(), 0, "the clip is not a whole Ogg file: " + structure.error());
                continue;
            }
            auto decoded = engine::decodeAudio(bytes, &device);
            if (!decoded)
                error(file.string(), 0, "the clip does not decode to its end: " + decoded.error());
            else if (decoded->samples.empty())
                error(file.string(), 0, "the clip decodes to no sound at all");
        }
    }

    void checkMovie()
    {
        const fs::path folder = m_content / "StreamingAssets";
        // The order is a preference: with both intro.webm and intro.mp4 in the folder, only
        // intro.webm is opened.
        for (const char* extension : {".webm", ".mp4", ".ogv", ".mkv"}) {
            const fs::path movie = folder / (std::string("intro") + extension);
            std::error_code missing;
            if (!fs::is_regular_file(movie, missing))
                continue;
            std::unique_ptr<engine::VideoDecoder> decoder;
            // A failed open leaves the decoder null and gives no reason itself, so the message
            // borrows whatever was logged meanwhile.
            std::string why = logged([&] { decoder = engine::VideoDecoder::open(movie); });
            if (!decoder)
                error(movie.string(), 0,
                      "the intro movie does not open as a movie with a video stream" +
                          (why.empty() ? std::string() : " (" + why + ")"));
            return; // the game plays the first one it finds
        }
        // No movie at all is allowed: the game goes on without one.
    }

    void checkTextEncoding()
    {
        for (const auto& file : filesIn(m_content / "Resources" / "XML", ".xml")) {
            std::optional<EncodingFault> fault;
            // Three outcomes are told apart here: a null pointer means the file was not checked
            // yet, a pointer to an empty optional means it was checked without a fault, and a
            // filled one carries the fault.
            if (const auto* checked = checkedBefore(file))
                fault = *checked; // by the story read, while the file was in memory
            else if (auto text = engine::readWholeFile(file))
                fault = encodingFault(*text);
            else
                continue; // the story read reports it
            if (fault)
                error(file.string(), fault->line, fault->message);
        }
    }

    void checkSettings()
    {
        const fs::path file = m_content / "Resources" / "game_settings.json";
        const std::string shown = file.string();
        auto text = engine::readWholeFile(file);
        if (!text) {
            // Only a warning, and the remaining checks are skipped because there is nothing to
            // parse.
            warning(shown, 0, "there is no game_settings.json: the game has no name, service address or links");
            return;
        }
        nlohmann::json doc;
        try {
            doc = nlohmann::json::parse(*text);
        } catch (const nlohmann::json::parse_error& e) {
            error(shown, lineAt(*text, e.byte > 0 ? e.byte - 1 : 0), std::string("not JSON: ") + e.what());
            return;
        }
        // A bare number or an array is valid JSON as well, but the key lookups below need an
        // object.
        if (!doc.is_object()) {
            error(shown, 1, "the settings are not a JSON object");
            return;
        }
        // The line of a key's first mention, for the author to find it.
        auto lineOfKey = [&](const std::string& key) {
            auto at = text->find("\"" + key + "\"");
            return at == std::string::npos ? 0 : lineAt(*text, at);
        };
        static constexpr std::array<std::string_view, 3> kTexts = {"gameName", "serviceUrl", "autoLoginMailDomain"};
        static constexpr std::array<std::string_view, 4> kLinks = {"facebookLink", "youtubeLink", "twitterLink",
                                                                   "infoLink"};
        // The key list is a generic parameter because the two arrays differ in size and therefore
        // in type.
        auto known = [](auto& keys, const std::string& key) {
            return std::find(keys.begin(), keys.end(), key) != keys.end();
        };
        // A missing key is a warning and a value of the wrong kind an error; an empty text passes.
        // With "serviceUrl": 5 the message says that it "is a number, not a text". `where` is put
        // in front to tell nested keys from top-level ones.
        auto requireText = [&](const nlohmann::json& object, std::string_view key, const std::string& where) {
            auto it = object.find(std::string(key));
            if (it == object.end())
                warning(shown, 0, where + "\"" + std::string(key) + "\" is missing");
            else if (!it->is_string())
                error(shown, lineOfKey(std::string(key)),
                      where + "\"" + std::string(key) + "\" is a " + it->type_name() + ", not a text");
        };
        for (auto key : kTexts)
            requireText(doc, key, "");
        // "links" is left out here because it is an object with its own checks below.
        for (const auto& [key, value] : doc.items())
            if (!known(kTexts, key) && key != "links")
                warning(shown, lineOfKey(key), "\"" + key + "\" is not a setting the game reads");
        // Missing, of the wrong kind and usable are separate cases, since the link keys can be
        // looked up only in an object.
        auto links = doc.find("links");
        if (links == doc.end()) {
            warning(shown, 0, "\"links\" is missing: the main menu shows no outside links");
        } else if (!links->is_object()) {
            error(shown, lineOfKey("links"), std::string("\"links\" is a ") + links->type_name() + ", not an object");
        } else {
            for (auto key : kLinks)
                requireText(*links, key, "links: ");
            for (const auto& [key, value] : links->items())
                if (!known(kLinks, key))
                    warning(shown, lineOfKey(key), "links: \"" + key + "\" is not a link the game reads");
        }
    }

    // What the story read found of `file`'s encoding, or null when it did not read it.
    const std::optional<EncodingFault>* checkedBefore(const fs::path& file) const
    {
        if (!m_checked)
            return nullptr;
        // Paths match by spelling, so the map's keys have to be in the same normal form:
        // "a/./b.xml" is looked up as "a/b.xml". The returned pointer leads into the map and lasts
        // only as long as that entry.
        auto found = m_checked->find(file.lexically_normal());
        return found == m_checked->end() ? nullptr : &found->second;
    }

    fs::path m_content;
    // The caller's list, which has to outlive this object.
    std::vector<ContentFinding>& m_findings;
    const EncodingChecks* m_checked;
};

} // namespace

// The tests run from cheap to costly, and the first problem ends them. The size is judged from the
// header alone, so an oversized picture is refused before any pixels are decoded.
std::string pngProblem(std::span<const std::byte> bytes, const std::string& shown)
{
    static constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The signature and a whole header chunk take 8 + 4 + 4 + 13 + 4 = 33 bytes. With that length
    // assured, the fixed reads at 12, 16 and 20 stay inside the data.
    if (bytes.size() < 33 || std::memcmp(bytes.data(), kSignature.data(), kSignature.size()) != 0)
        return "not a PNG file (no PNG signature)";
    if (std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return "not a PNG file (no header chunk first)";
    // The chunk's data starts at 16, after the signature, the chunk length and its type; width and
    // height are its first two big-endian fields.
    const std::uint32_t width = bigEndian32(bytes, 16), height = bigEndian32(bytes, 20);
    if (width == 0 || height == 0)
        return "the PNG header gives a size of " + std::to_string(width) + "x" + std::to_string(height);
    // The game refuses a picture with a side over its bound, whatever the file's size.
    const std::uint64_t decoded = std::uint64_t(width) * height * 4;
    // The decoded size is counted in 64 bits because a header can claim more than 32 bits hold:
    // 65536x65536 at 4 bytes a pixel is 2^34 bytes, shown as 16384 MiB. The shift rounds down to
    // whole MiB.
    if (width > engine::kMaxPictureSide || height > engine::kMaxPictureSide)
        return "the picture is " + std::to_string(width) + "x" + std::to_string(height) + " (" +
            std::to_string(decoded >> 20) + " MiB decoded), over the game's bound of " +
            std::to_string(engine::kMaxPictureSide) + " pixels a side";
    engine::PictureRef picture;
    // The header can be sound while the pixel data is not, so the decoder has the last word. An
    // empty reference means failure, and the log supplies the reason.
    std::string why = logged([&] { picture = engine::decodePng("lint", bytes, shown); });
    if (!picture)
        return "the PNG does not decode" + (why.empty() ? std::string() : " (" + why + ")");
    return {};
}

void lintMedia(const std::filesystem::path& contentDir, std::vector<ContentFinding>& findings,
               const EncodingChecks* checked)
{
    // Findings are added after those already in the list; nothing is cleared.
    MediaLint(contentDir, findings, checked).run();
}

} // namespace novel
