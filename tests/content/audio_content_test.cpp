// The music as a listener meets it, measured with FFmpeg's own tools on the generated
// files: every track a minute or more, mastered to the same loudness, and looping
// without a jump where its end meets its start; and the intro movie's soundtrack.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>

#include "generated_content.h"

namespace content_test {
namespace {

constexpr double kTargetLufs = -18.0;

std::string output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer {};
        std::size_t n = 0;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            text.append(buffer.data(), n);
        ::pclose(pipe);
    }
    return text;
}

bool haveFfmpeg() { return !output("command -v ffmpeg").empty() && !output("command -v ffprobe").empty(); }

std::vector<std::filesystem::path> musicClips()
{
    std::vector<std::filesystem::path> clips;
    for (const auto& entry : std::filesystem::directory_iterator(generatedContent().first / "Resources/AudioClips")) {
        const std::string name = entry.path().stem().string();
        if (name == "AudioClipgui" || (name.size() == 12 && name.compare(9, 1, "1") == 0))
            clips.push_back(entry.path());
    }
    std::sort(clips.begin(), clips.end());
    return clips;
}

TEST(AudioContent, EveryMusicTrackRunsAMinuteAtTheSameLoudness)
{
    ASSERT_TRUE(haveFfmpeg()) << "ffmpeg and ffprobe measure the music (scripts/bootstrap installs them)";
    const auto clips = musicClips();
    ASSERT_GE(clips.size(), 6u);
    for (const auto& clip : clips) {
        const double seconds = std::stod(
            "0" + output("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + clip.string() + "'"));
        EXPECT_GE(seconds, 60.0) << clip.filename();
        const std::string report =
            output("ffmpeg -hide_banner -nostats -i '" + clip.string() + "' -af ebur128 -f null - 2>&1");
        // The running values come first; the summary at the end holds the integrated one.
        const std::string summary = report.substr(std::min(report.rfind("Summary:"), report.size()));
        std::smatch integrated;
        ASSERT_TRUE(std::regex_search(summary, integrated, std::regex(R"(I:\s+(-?[0-9.]+) LUFS)"))) << clip.filename();
        EXPECT_NEAR(std::stod(integrated[1]), kTargetLufs, 2.0) << clip.filename();
    }
}

TEST(AudioContent, MusicLoopsWithoutAJumpAtTheSeam)
{
    ASSERT_TRUE(haveFfmpeg());
    for (const auto& clip : musicClips()) {
        const std::string raw = output("ffmpeg -v error -i '" + clip.string() + "' -ac 1 -f f32le -");
        ASSERT_GE(raw.size(), 4000u) << clip.filename();
        std::vector<float> s(raw.size() / 4);
        std::memcpy(s.data(), raw.data(), s.size() * 4);
        // The step from the last sample back to the first must look like any other step
        // of the music, not like a cut.
        std::vector<float> steps;
        for (std::size_t i = 1; i < s.size(); i += 7)
            steps.push_back(std::abs(s[i] - s[i - 1]));
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000), steps.end());
        const float large = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::abs(s.front() - s.back()), std::max(large, 0.01f)) << clip.filename();
    }
}

TEST(AudioContent, TheIntroMovieHasASoundtrack)
{
    ASSERT_TRUE(haveFfmpeg());
    const auto movie = generatedContent().first / "StreamingAssets/intro.webm";
    const std::string streams =
        output("ffprobe -v error -show_entries stream=codec_type -of csv=p=0 '" + movie.string() + "'");
    EXPECT_NE(streams.find("video"), std::string::npos) << streams;
    EXPECT_NE(streams.find("audio"), std::string::npos) << streams;
    const std::string report =
        output("ffmpeg -hide_banner -nostats -i '" + movie.string() + "' -vn -af ebur128 -f null - 2>&1");
    std::smatch integrated;
    const std::string summary = report.substr(std::min(report.rfind("Summary:"), report.size()));
    ASSERT_TRUE(std::regex_search(summary, integrated, std::regex(R"(I:\s+(-?[0-9.]+) LUFS)")));
    EXPECT_GT(std::stod(integrated[1]), -30.0) << "the soundtrack is all but silent";
}

} // namespace
} // namespace content_test
