/*
 * Builds one XML document in memory and hands out the same string on every call. chapterBytes()
 * appends to a single growing buffer, with element() writing each leaf tag on its own line and
 * nested loops writing the series, their scenes and their options. Ids come from counters and the
 * rest from fixed text or the loop index, so each run produces identical bytes and timings can be
 * compared. Nothing here touches the disk; a benchmark that needs a file writes the string out
 * itself.
 */
#pragma once
// A chapter file of about 10 MB: a few hundred series, each with a dozen scenes
// carrying every element and a choice of three options, as authoring tools write them.
// Shared by the benchmarks that read or lint a large chapter.
#include <string>

namespace {

// 10 << 20 is 10,485,760 bytes. It is a lower bound: the finished text runs past it by up to one
// series plus the closing tags.
constexpr std::size_t kTargetBytes = 10u << 20;

// The value is copied in without escaping, so callers must pass text that is already valid XML. An
// empty value still gives an opening and a closing tag, as in <effectOption2></effectOption2>.
inline void element(std::string& out, const char* name, const std::string& value)
{
    out += '<';
    out += name;
    out += '>';
    out += value;
    out += "</";
    out += name;
    out += ">\n";
}

// A chapter of a few hundred series, each with a dozen scenes carrying every element
// and a choice of three options, as authoring tools write them.
inline const std::string& chapterBytes()
{
    // The lambda runs once, on the first call, and the string then lives until the program ends,
    // so the returned reference stays valid. Make that first call outside a timed loop, or the
    // loop pays for the building.
    static const std::string bytes = [] {
        std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<chapter>\n<sceneSerieses>\n";
        // Declared outside the series loop so that scene ids never repeat: series 1 takes 100000
        // to 100011 and series 2 starts at 100012.
        int sceneId = 100000;
        // The size is tested only between series, so the last one is complete and the document
        // stays well formed.
        for (int series = 1; out.size() < kTargetBytes; ++series) {
            const std::string sid = std::to_string(series);
            out += "<sceneSeries>\n";
            element(out, "sceneSeriesId", sid);
            element(out, "chapterId", "44");
            element(out, "transitionEffect", "Fade");
            element(out, "effectOption1", "0.5");
            element(out, "effectOption2", "");
            element(out, "sceneTitle", "Series " + sid);
            element(out, "backgroundImageID", "2001");
            element(out, "seriesType", "story");
            element(out, "gameEndSeriesPoints", "0");
            element(out, "gameEndAfterSeries", "0");
            element(out, "nextSeriesID", std::to_string(series + 1));
            element(out, "nextChapterID", "0");
            element(out, "displayOrder", sid);
            out += "<scenes>\n";
            for (int i = 0; i < 12; ++i, ++sceneId) {
                const std::string id = std::to_string(sceneId);
                out += "<scene>\n";
                element(out, "sceneID", id);
                element(out, "sceneSeriesID", sid);
                element(out, "actorTalking", "Sorei");
                element(out, "actorDisplayName", i % 3 ? "Sorei" : "PlayerName");
                element(out, "dialogType", i % 2 ? "speech" : "thought");
                element(out, "hideDisplayName", "0");
                element(out, "dialogOpacity", "0.85");
                // The ampersand is escaped here because element() does not do it; the scene id
                // makes each line of text different.
                element(out, "dialogText",
                        "The lanterns along the river came on one by one, and [MC_FirstName] counted them &amp; "
                        "smiled. Line " +
                            id + ".");
                element(out, "dialogPrintSpeed", "30");
                element(out, "autoSkipToNextDialog", "0");
                element(out, "backgroundImageID", "2001");
                for (const char* slot : {"Left", "Right", "Center"}) {
                    std::string s = slot;
                    // The joined name is a temporary that lives until the call returns, which is
                    // long enough for its c_str().
                    element(out, ("stage" + s + "PosImageID").c_str(), "2521");
                    element(out, ("stage" + s + "PosOpacity").c_str(), "1");
                    element(out, ("stage" + s + "PosEffect").c_str(), i == 0 ? "Fade-In" : "");
                    element(out, ("stage" + s + "PosFadeOutSeconds").c_str(), "1");
                    element(out, ("stage" + s + "PosFadeInSeconds").c_str(), "1");
                    // The left slot's tag has no "s" after "Po", unlike stageRightPosScaleImage,
                    // so it cannot come from the shared pattern.
                    element(out, (s == "Left" ? "stageLeftPoScaleImage" : ("stage" + s + "PosScaleImage")).c_str(),
                            "1.05");
                    element(out, ("stage" + s + "PosHorizOff").c_str(), "-0.25");
                    element(out, ("stage" + s + "PosVerticalOff").c_str(), "0.125");
                    element(out, ("stage" + s + "PosImageTemplateID").c_str(), "0");
                }
                element(out, "sceneDisplayOrder", std::to_string(i + 1));
                element(out, "bckgrdMusicSoundID", "301");
                element(out, "effectSoundID", i == 5 ? "402" : "0");
                element(out, "showCgImage", "0");
                out += "</scene>\n";
            }
            out += "</scenes>\n<sceneOptions>\n";
            for (int o = 1; o <= 3; ++o) {
                out += "<sceneOption>\n";
                // Unique across the file because o stays below 10: series 7 gives 71, 72 and 73.
                element(out, "optionID", std::to_string(series * 10 + o));
                element(out, "optionName", "Choice " + std::to_string(o));
                element(out, "jumpToSceneSeriesID", std::to_string(series + 1));
                element(out, "jumpToChapterID", "0");
                // Gives -1, 0 and 1, so a negative, a zero and a positive award all occur.
                element(out, "awardGamePoints", std::to_string(o - 2));
                element(out, "stackOrder", std::to_string(o));
                out += "</sceneOption>\n";
            }
            out += "</sceneOptions>\n</sceneSeries>\n";
        }
        out += "</sceneSerieses>\n</chapter>\n";
        return out;
    }();
    return bytes;
}

} // namespace
