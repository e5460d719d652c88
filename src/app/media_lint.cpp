// Index:
//   logged              what the engine logged while a check ran (its own words)
//   pngProblem          signature, header, size bound, then the game's decoder
//   clipProblem         a whole Ogg file, decoded to its end
//   checkPictures       the picture bundle and the menu artwork
//   checkClips          every clip
//   checkMovie          the intro movie
//   checkAll            the checks of the media the cache does not know, on every core
//   checkTextEncoding   the story files in their declared encoding
//   checkSettings       game_settings.json
#include "app/media_lint.h"

#include "app/media_findings_cache.h"

#include "engine/assets/file_layer.h"
#include "engine/assets/picture_bundle.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_decoding.h"
#include "engine/audio/ogg_integrity.h"
#include "engine/core/debug_log.h"
#include "engine/net/url_policy.h"
#include "engine/prefs/data_folder.h"
#include "engine/render/picture.h"
#include "engine/video/video_decoder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <system_error>
#include <thread>

namespace novel {

namespace {

bool startsWithHttps(std::string_view url)
{
    constexpr std::string_view kHttps = "https://";
    return url.size() >= kHttps.size() && std::equal(kHttps.begin(), kHttps.end(), url.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

namespace fs = std::filesystem;

// The first frame decodes; the rest of the file is walked packet by packet, which is
// cheap, for a still picture under a movie's name and for a file cut short.
std::string movieScanProblem(const std::filesystem::path& movie, double frameRate)
{
    const engine::VideoDecoder::Scan scan = engine::VideoDecoder::scan(movie);
    char seconds[64];
    if (scan.stillPicture)
        return "the intro movie is a still picture (" + scan.container + "), not a movie";
    if (!scan.readError.empty()) {
        std::snprintf(seconds, sizeof seconds, "%.2f s", scan.videoEnd);
        return "the intro movie is damaged: its reading stops at " + std::string(seconds) + " (" + scan.readError + ")";
    }
    if (scan.containerDuration > 0 &&
        scan.videoEnd + std::max(1.0, 2.0 / std::max(1.0, frameRate)) < scan.containerDuration) {
        std::snprintf(seconds, sizeof seconds, "%.2f s of its %.2f s", scan.videoEnd, scan.containerDuration);
        return std::string("the intro movie is cut short: its frames end at ") + seconds;
    }
    return {};
}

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

class MediaLint {
public:
    MediaLint(const fs::path& contentDir, std::vector<ContentFinding>& findings, const EncodingChecks* checked)
        : m_content(contentDir)
        , m_findings(findings)
        , m_checked(checked)
        , m_cache(engine::defaultCacheFolder("novel"), contentDir)
    {
    }

    void run()
    {
        checkPictures();
        checkClips();
        checkMovie();
        checkAll();
        m_cache.save();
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

    // One file's checks: what is known of it, or what is still to be done.
    struct Check {
        std::string file; // as the cache knows it
        std::optional<FileStamp> stamp;
        bool remember = true;
        MediaProblems problems;
        // The checks to run (each gives a problem or nothing), named as reported.
        std::vector<std::pair<std::string, std::function<std::string()>>> work;
        // How long each may take, roughly: the longest start first.
        std::vector<std::uintmax_t> cost;
    };

    // The file's check, or null when the cache knows it (its findings kept as they were).
    Check* newCheck(const fs::path& file)
    {
        Check check {file.string(), stampOf(file), true, {}, {}, {}};
        if (check.stamp)
            if (const MediaProblems* known = m_cache.find(check.file, *check.stamp)) {
                check.problems = *known;
                m_checks.push_back(std::move(check));
                return nullptr;
            }
        m_checks.push_back(std::move(check));
        return &m_checks.back();
    }

    void checkPictures()
    {
        const fs::path bundle = m_content / "StreamingAssets" / "AssetBundles" / "sprite_assets";
        std::error_code missing;
        if (fs::exists(bundle, missing))
            if (Check* check = newCheck(bundle)) {
                auto mounted = engine::FileLayer::mount(bundle);
                if (mounted) {
                    auto names = engine::FileLayer::list(*mounted);
                    std::sort(names.begin(), names.end());
                    for (const auto& name : names) {
                        std::string lower = name;
                        std::transform(lower.begin(), lower.end(), lower.begin(),
                                       [](unsigned char c) { return std::tolower(c); });
                        if (!lower.ends_with(".png"))
                            continue;
                        const std::string shown = bundle.string() + "/" + name;
                        // Read here: the bundle's reader is this thread's; only the
                        // decoding moves.
                        // Its size is checked before anything is inflated, with the game's limit.
                        const std::string path = *mounted + "/" + name;
                        auto bytes = engine::FileLayer::read(path, engine::PictureBundle::kMaxMemberBytes);
                        auto size = bytes ? std::nullopt : engine::FileLayer::size(path);
                        check->cost.push_back(bytes ? bytes->size() : 0);
                        check->work.emplace_back(shown, [bytes = std::move(bytes), size, shown]() -> std::string {
                            if (!bytes && size && *size > engine::PictureBundle::kMaxMemberBytes)
                                return "the picture is too large (" + std::to_string(*size) +
                                    " bytes, more than the limit of " +
                                    std::to_string(engine::PictureBundle::kMaxMemberBytes >> 20) +
                                    " MiB): the game does not show it";
                            if (!bytes)
                                return "the picture cannot be read from the bundle";
                            return pngProblem(*bytes, shown);
                        });
                    }
                    engine::FileLayer::unmount(bundle);
                } else {
                    check->remember = false; // a bundle that does not open is reported with the pictures it lacks
                }
            }
        for (const auto& file : filesIn(m_content / "Resources" / "Art", ".png"))
            if (Check* check = newCheck(file)) {
                check->cost.push_back(check->stamp ? check->stamp->size : 0);
                check->work.emplace_back(file.string(), [file]() -> std::string {
                    auto bytes = engine::readWholeFile(file);
                    return bytes ? pngProblem(asBytes(*bytes), file.string()) : std::string();
                });
            }
    }

    void checkClips()
    {
        // The decoder is loaded only for a clip the cache does not know. Without one every
        // clip fails alike: that is no finding of the files to keep.
        std::optional<bool> decoder;
        for (const auto& file : filesIn(m_content / "Resources" / "AudioClips", ".ogg"))
            if (Check* check = newCheck(file)) {
                if (!decoder)
                    decoder = engine::prepareAudioDecoding();
                check->remember = *decoder;
                // Decoding sound takes far longer a byte than inflating a picture.
                check->cost.push_back((check->stamp ? check->stamp->size : 0) * 16);
                check->work.emplace_back(file.string(), [file] { return clipProblem(file); });
            }
    }

    // Runs every check still to do, spread over the cores, and reports all of them in
    // their order, remembering what each file gave.
    void checkAll()
    {
        std::vector<std::pair<Check*, std::size_t>> jobs;
        for (Check& check : m_checks)
            for (std::size_t i = 0; i < check.work.size(); ++i)
                jobs.emplace_back(&check, i);
        std::vector<std::size_t> order(jobs.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return jobs[a].first->cost[jobs[a].second] > jobs[b].first->cost[jobs[b].second];
        });
        std::vector<std::string> answers(jobs.size());
        std::atomic<std::size_t> next {0};
        auto worker = [&] {
            for (std::size_t at; (at = next.fetch_add(1)) < order.size();) {
                const auto& [check, index] = jobs[order[at]];
                answers[order[at]] = check->work[index].second();
            }
        };
        const std::size_t threads =
            std::min<std::size_t>(jobs.size(), std::max(1u, std::thread::hardware_concurrency()));
        {
            std::vector<std::jthread> pool;
            for (std::size_t i = 1; i < threads; ++i)
                pool.emplace_back(worker);
            worker();
        }
        for (std::size_t job = 0; job < jobs.size(); ++job)
            if (!answers[job].empty())
                jobs[job].first->problems.emplace_back(jobs[job].first->work[jobs[job].second].first, answers[job]);
        for (Check& check : m_checks) {
            for (const auto& [shown, problem] : check.problems)
                error(shown, 0, problem);
            if (check.stamp && check.remember)
                m_cache.remember(check.file, *check.stamp, check.problems);
        }
    }

    void checkMovie()
    {
        const fs::path folder = m_content / "StreamingAssets";
        for (const char* extension : {".webm", ".mp4", ".ogv", ".mkv"}) {
            const fs::path movie = folder / (std::string("intro") + extension);
            std::error_code missing;
            if (!fs::is_regular_file(movie, missing))
                continue;
            // Opened here, on this thread, as the decoder logs why it cannot.
            if (Check* check = newCheck(movie)) {
                std::unique_ptr<engine::VideoDecoder> decoder;
                std::string why = logged([&] { decoder = engine::VideoDecoder::open(movie); });
                if (!decoder)
                    check->problems.emplace_back(movie.string(),
                                                 "the intro movie does not open as a movie with a video stream" +
                                                     (why.empty() ? std::string() : " (" + why + ")"));
                else if (std::string problem = movieScanProblem(movie, decoder->frameRate()); !problem.empty())
                    check->problems.emplace_back(movie.string(), problem);
                // Without a decoder at all that is no finding of the file to keep.
                check->remember = decoder || why.find("FFmpeg could not be loaded") == std::string::npos;
            }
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
        auto known = [](auto& keys, const std::string& key) {
            return std::find(keys.begin(), keys.end(), key) != keys.end();
        };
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
        // The game sends nothing to an address its request check refuses: plain http
        // anywhere but this machine, or no address it can read.
        if (auto url = doc.find("serviceUrl"); url != doc.end() && url->is_string() && !url->get<std::string>().empty())
            if (engine::UrlVerdict verdict = engine::checkRequestUrl(url->get<std::string>());
                !verdict.allowed && !startsWithHttps(url->get<std::string>()))
                error(shown, lineOfKey("serviceUrl"),
                      "\"serviceUrl\" is refused by the game: " + verdict.reason + " (use https off this machine)");
        for (const auto& [key, value] : doc.items())
            if (!known(kTexts, key) && key != "links")
                warning(shown, lineOfKey(key), "\"" + key + "\" is not a setting the game reads");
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
    std::vector<ContentFinding>& m_findings;
    const EncodingChecks* m_checked;
    MediaFindingsCache m_cache;
    std::deque<Check> m_checks; // stable addresses while they are added
};

} // namespace

std::string pngProblem(std::span<const std::byte> bytes, const std::string& shown)
{
    static constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 33 || std::memcmp(bytes.data(), kSignature.data(), kSignature.size()) != 0)
        return "not a PNG file (no PNG signature)";
    if (std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return "not a PNG file (no header chunk first)";
    const std::uint32_t width = bigEndian32(bytes, 16), height = bigEndian32(bytes, 20);
    if (width == 0 || height == 0)
        return "the PNG header gives a size of " + std::to_string(width) + "x" + std::to_string(height);
    // The game refuses a picture with a side over its bound, whatever the file's size.
    const std::uint64_t decoded = std::uint64_t(width) * height * 4;
    if (width > engine::kMaxPictureSide || height > engine::kMaxPictureSide)
        return "the picture is " + std::to_string(width) + "x" + std::to_string(height) + " (" +
            std::to_string(decoded >> 20) + " MiB decoded), over the game's bound of " +
            std::to_string(engine::kMaxPictureSide) + " pixels a side";
    // The game's decoder, in words of its own: checks run on several threads at once.
    engine::DecodedPixels pixels = engine::decodePngPixels(bytes);
    if (!pixels.error.empty())
        return "the PNG does not decode (Picture could not be decoded: " + shown + " (" + pixels.error + "))";
    if (pixels.width != int(width) || pixels.height != int(height))
        return "the PNG does not decode (Picture could not be decoded: " + shown + " (size differs from its header))";
    return {};
}

std::string clipProblem(const std::filesystem::path& file)
{
    auto text = engine::readWholeFile(file);
    if (!text)
        return "the clip cannot be read";
    auto bytes = asBytes(*text);
    if (auto structure = engine::inspectOgg(bytes); !structure)
        return "the clip is not a whole Ogg file: " + structure.error();
    auto seconds = engine::decodeAudioToEnd(bytes);
    if (!seconds)
        return "the clip does not decode to its end: " + seconds.error();
    if (*seconds <= 0)
        return "the clip decodes to no sound at all";
    return {};
}

void lintMedia(const std::filesystem::path& contentDir, std::vector<ContentFinding>& findings,
               const EncodingChecks* checked)
{
    // Findings are added after those already in the list; nothing is cleared.
    MediaLint(contentDir, findings, checked).run();
}

} // namespace novel
