/*
 * Answers a request for a static file: the target becomes a relative path of plain names, the path
 * is resolved on disk and must still lie under the folder, and the file, or one byte range of it,
 * is read into the reply. A target that fails the path checks gets the same 404 as a missing file,
 * so the reply does not tell them apart. The body is held in memory whole, so its size is bounded
 * only by the file or range asked for.
 */
#include "web_files.h"

#include <fstream>
#include <optional>
#include <system_error>
#include <utility>

namespace novel::server {

namespace {

// The match is exact, so "A.PNG" goes out as application/octet-stream. webFile passes the resolved
// path, so behind a link the linked file's own extension counts.
std::string_view typeOf(const std::filesystem::path& file)
{
    static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".json", "application/json"},
        {".xml", "application/xml"},
        {".png", "image/png"},
        {".ogg", "audio/ogg"},
        {".webm", "video/webm"},
        {".ttf", "font/ttf"},
        {".otf", "font/otf"},
    };
    const std::string extension = file.extension().string();
    for (auto [name, type] : kTypes)
        if (extension == name)
            return type;
    return "application/octet-stream";
}

// The path under the folder that `target` names, percent-escapes decoded; nothing when
// it is not one the site serves.
std::optional<std::string> relativePath(std::string_view target)
{
    // The leading slash also keeps decoded non-empty for back() and substr(1) below.
    if (target.empty() || target.front() != '/')
        return std::nullopt;
    std::string decoded;
    for (std::size_t i = 0; i < target.size(); ++i) {
        char c = target[i];
        if (c == '%') {
            auto hex = [](char h) {
                return h >= '0' && h <= '9' ? h - '0'
                    : h >= 'a' && h <= 'f'  ? h - 'a' + 10
                    : h >= 'A' && h <= 'F'  ? h - 'A' + 10
                                            : -1;
            };
            // Both digits have to be there, so a target ending in "%4" is refused. "%2e" gives 2 *
            // 16 + 14 = 46, a dot. The parts are checked after decoding, so "/%2e%2e/x" is refused
            // just like "/../x".
            if (i + 2 >= target.size() || hex(target[i + 1]) < 0 || hex(target[i + 2]) < 0)
                return std::nullopt;
            c = char(hex(target[i + 1]) * 16 + hex(target[i + 2]));
            i += 2;
        }
        if (c == '\0' || c == '\\')
            return std::nullopt;
        decoded += c;
    }
    if (decoded.back() == '/')
        decoded += "index.html";
    // Every part a plain name: no empty part, none starting with a dot.
    std::string_view rest = std::string_view(decoded).substr(1);
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        if (part.empty() || part.front() == '.')
            return std::nullopt;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    // The leading slash has to go: joining an absolute path to the root would discard the root.
    return decoded.substr(1);
}

} // namespace

Reply webFile(const std::filesystem::path& folder, std::string_view target, std::string_view range)
{
    const Reply notFound {404, "not-found"};
    // The query is cut off before decoding, so an escaped "%3F" stays part of the file name.
    auto relative = relativePath(target.substr(0, target.find('?')));
    if (!relative)
        return notFound;
    std::error_code error;
    const auto root = std::filesystem::canonical(folder, error);
    if (error)
        return notFound;
    const auto file = std::filesystem::canonical(root / *relative, error);
    if (error || !std::filesystem::is_regular_file(file, error))
        return notFound;
    // A link inside the folder may not lead out of it.
    auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    // Whole path parts are compared, not characters, so /srv/web2/a does not count as inside
    // /srv/web.
    if (rootEnd != root.end())
        return notFound;
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return notFound;

    // end is the last byte sent, not one past it. An empty file has no such byte, so its length is
    // set to 0 separately below.
    std::uintmax_t start = 0, end = size == 0 ? 0 : size - 1;
    bool ranged = false;
    constexpr std::string_view kBytes = "bytes=";
    if (range.starts_with(kBytes) && range.find(',') == std::string_view::npos) {
        std::string_view spec = range.substr(kBytes.size());
        std::size_t dash = spec.find('-');
        auto number = [](std::string_view text, std::uintmax_t& out) {
            // Nineteen digits always fit in 64 unsigned bits, so the sum below cannot overflow.
            if (text.empty() || text.size() > 19)
                return false;
            out = 0;
            for (char c : text) {
                if (c < '0' || c > '9')
                    return false;
                out = out * 10 + std::uintmax_t(c - '0');
            }
            return true;
        };
        std::uintmax_t a = 0, b = 0;
        // A suffix range such as "bytes=-500" has no first number and gets the whole file with
        // 200, as does a list of ranges.
        if (dash != std::string_view::npos && number(spec.substr(0, dash), a)) {
            ranged = true;
            start = a;
            if (spec.size() > dash + 1) {
                if (!number(spec.substr(dash + 1), b))
                    ranged = false;
                else
                    end = std::min(b, end);
            }
            // With 1000 bytes, "bytes=200-5000" ends at min(5000, 999) = 999 and sends 800 bytes,
            // while "bytes=1000-" starts past the end and gets 416. In an empty file every start
            // is past the end.
            if (ranged && (start >= size || start > end))
                return {416, "range-not-satisfiable"};
        }
    }
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return notFound;
    Reply reply;
    reply.status = ranged ? 206 : 200;
    reply.contentType = std::string(typeOf(file));
    const std::uintmax_t length = size == 0 ? 0 : end - start + 1;
    reply.body.resize(std::size_t(length));
    in.seekg(std::streamoff(start));
    // A file that shrank after its size was taken fails here instead of going out padded with zero
    // bytes.
    if (length > 0 && !in.read(reply.body.data(), std::streamsize(length)))
        return {500, "read-failed"};
    if (ranged)
        reply.headers.emplace_back(
            "Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(end) + "/" + std::to_string(size));
    reply.headers.emplace_back("Cache-Control", "no-cache");
    return reply;
}

} // namespace novel::server
