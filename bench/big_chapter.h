#pragma once
// Chapter files of about 10 MB: a few hundred series, each with a dozen scenes carrying
// every element and a choice of three options. Two shapes: as authoring tools write
// them (an element a line, the same few pictures and clips throughout), and the whole
// file on one line, every scene with pictures and clips of its own that the content
// does not have. Shared by the benchmarks that read or lint
// a large chapter.
#include <string>

namespace {

// 10 << 20 is 10,485,760 bytes. It is a lower bound: the finished text runs past it by up to one
// series plus the closing tags.
constexpr std::size_t kTargetBytes = 10u << 20;

enum class ChapterShape { Tools, OneLine };

inline std::string makeChapter(ChapterShape shape)
{
    const bool oneLine = shape == ChapterShape::OneLine;
    const std::string newline = oneLine ? "" : "\n";
    std::string out;
    auto element = [&](const std::string& name, const std::string& value) {
        out += '<' + name + '>' + value + "</" + name + '>' + newline;
    };
    auto open = [&](const char* name) { out += std::string("<") + name + '>' + newline; };
    auto close = [&](const char* name) { out += std::string("</") + name + '>' + newline; };
    out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + newline;
    open("chapter");
    open("sceneSerieses");
    int sceneId = 100000;
    for (int series = 1; out.size() < kTargetBytes; ++series) {
        const std::string sid = std::to_string(series);
        open("sceneSeries");
        element("sceneSeriesId", sid);
        element("chapterId", "44");
        element("transitionEffect", "Fade");
        element("effectOption1", "0.5");
        element("effectOption2", "");
        element("sceneTitle", "Series " + sid);
        element("backgroundImageID", "2001");
        element("seriesType", "story");
        element("gameEndSeriesPoints", "0");
        element("gameEndAfterSeries", "0");
        element("nextSeriesID", std::to_string(series + 1));
        element("nextChapterID", "0");
        element("displayOrder", sid);
        open("scenes");
        for (int i = 0; i < 12; ++i, ++sceneId) {
            const std::string id = std::to_string(sceneId);
            // Pictures and clips of the scene's own in the one-line shape, none of them there.
            auto own = [&](int base, const char* shared) { return oneLine ? std::to_string(base + sceneId) : shared; };
            open("scene");
            element("sceneID", id);
            element("sceneSeriesID", sid);
            element("actorTalking", "Sorei");
            element("actorDisplayName", i % 3 ? "Sorei" : "PlayerName");
            element("dialogType", i % 2 ? "speech" : "thought");
            element("hideDisplayName", "0");
            element("dialogOpacity", "0.85");
            element("dialogText",
                    "The lanterns along the river came on one by one, and [MC_FirstName] counted them &amp; smiled. "
                    "Line " +
                        id + ".");
            element("dialogPrintSpeed", "30");
            element("autoSkipToNextDialog", "0");
            element("backgroundImageID", own(1'000'000, "2001"));
            for (const std::string slot : {"Left", "Right", "Center"}) {
                element("stage" + slot + "PosImageID", own(slot == "Left" ? 2'000'000 : 3'000'000, "2521"));
                element("stage" + slot + "PosOpacity", "1");
                element("stage" + slot + "PosEffect", i == 0 ? "Fade-In" : "");
                element("stage" + slot + "PosFadeOutSeconds", "1");
                element("stage" + slot + "PosFadeInSeconds", "1");
                element(slot == "Left" ? "stageLeftPoScaleImage" : "stage" + slot + "PosScaleImage", "1.05");
                element("stage" + slot + "PosHorizOff", "-0.25");
                element("stage" + slot + "PosVerticalOff", "0.125");
                element("stage" + slot + "PosImageTemplateID", "0");
            }
            element("sceneDisplayOrder", std::to_string(i + 1));
            element("bckgrdMusicSoundID", own(4'000'000, "301"));
            element("effectSoundID", oneLine ? own(5'000'000, "") : i == 5 ? "402" : "0");
            element("showCgImage", "0");
            close("scene");
        }
        close("scenes");
        open("sceneOptions");
        for (int o = 1; o <= 3; ++o) {
            open("sceneOption");
            element("optionID", std::to_string(series * 10 + o));
            element("optionName", "Choice " + std::to_string(o));
            element("jumpToSceneSeriesID", std::to_string(series + 1));
            element("jumpToChapterID", "0");
            element("awardGamePoints", std::to_string(o - 2));
            element("stackOrder", std::to_string(o));
            close("sceneOption");
        }
        close("sceneOptions");
        close("sceneSeries");
    }
    close("sceneSerieses");
    close("chapter");
    if (!oneLine)
        return out;
    return out + "\n";
}

// The shape authoring tools write.
inline const std::string& chapterBytes()
{
    static const std::string bytes = makeChapter(ChapterShape::Tools);
    return bytes;
}

// The whole file on one line, with pictures and clips that are not there.
inline const std::string& oneLineChapterBytes()
{
    static const std::string bytes = makeChapter(ChapterShape::OneLine);
    return bytes;
}

} // namespace
