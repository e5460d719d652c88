/*
 * Defines which child elements fill which members of the series, scene and option records, and
 * prints a chapter's records as text from the same definitions. A table pairs an element name with
 * a member and a conversion; the chapter reader looks names up in it to assign values, and
 * describe() walks it to print them. A field added to a table is thus printed as well as read.
 */
#include "core/chapter_records.h"

#include <cstdio>

namespace novel {

const FieldTable<SceneSeriesModel>& seriesFields()
{
    using T = FieldTable<SceneSeriesModel>;
    using S = SceneSeriesModel;
    // sceneSeriesId has to stay first, as the chapter reader takes the table's first field for the
    // series id when it logs. The table is a function-local static: it is built once, on the first
    // call, even if threads race for it, and the returned reference lasts to the end of the
    // program.
    static const T table {
        T::integer("sceneSeriesId", &S::sceneSeriesId),
        T::integer("chapterId", &S::chapterId),
        T::text("transitionEffect", &S::transitionEffect),
        T::text("effectOption1", &S::effectOption1),
        T::text("effectOption2", &S::effectOption2),
        T::text("sceneTitle", &S::sceneTitle),
        T::integer("backgroundImageID", &S::backgroundImageID),
        T::text("seriesType", &S::seriesType),
        T::integer("gameEndSeriesPoints", &S::gameEndSeriesPoints),
        T::integer("gameEndAfterSeries", &S::gameEndAfterSeries),
        T::integer("nextSeriesID", &S::nextSeriesID),
        T::integer("nextChapterID", &S::nextChapterID),
        T::integer("displayOrder", &S::displayOrder),
    };
    return table;
}

const FieldTable<SceneModel>& sceneFields()
{
    using T = FieldTable<SceneModel>;
    using S = SceneModel;
    // The quoted names are matched against element names as they are spelt, so changing a string
    // such as stageLeftPoScaleImage changes which element fills the member. chapterID has no entry
    // because it comes from the chapter being read and not from the scene's element.
    static const T table {
        T::integer("sceneID", &S::sceneID),
        T::integer("sceneSeriesID", &S::sceneSeriesID),
        T::text("actorTalking", &S::actorTalking),
        T::text("actorDisplayName", &S::actorDisplayName),
        T::text("dialogType", &S::dialogType),
        T::flag("hideDisplayName", &S::hideDisplayName),
        T::real("dialogOpacity", &S::dialogOpacity),
        T::text("dialogText", &S::dialogText),
        T::wholeNumber("dialogPrintSpeed", &S::dialogPrintSpeed),
        T::flag("autoSkipToNextDialog", &S::autoSkipToNextDialog),
        T::integer("backgroundImageID", &S::backgroundImageID),
        T::integer("stageLeftPosImageID", &S::stageLeftPosImageID),
        T::real("stageLeftPosOpacity", &S::stageLeftPosOpacity),
        T::text("stageLeftPosEffect", &S::stageLeftPosEffect),
        T::integer("stageLeftPosFadeOutSeconds", &S::stageLeftPosFadeOutSeconds),
        T::integer("stageLeftPosFadeInSeconds", &S::stageLeftPosFadeInSeconds),
        T::real("stageLeftPoScaleImage", &S::stageLeftPoScaleImage),
        T::real("stageLeftPosHorizOff", &S::stageLeftPosHorizOff),
        T::real("stageLeftPosVerticalOff", &S::stageLeftPosVerticalOff),
        T::integer("stageRightPosImageID", &S::stageRightPosImageID),
        T::real("stageRightPosOpacity", &S::stageRightPosOpacity),
        T::text("stageRightPosEffect", &S::stageRightPosEffect),
        T::integer("stageRightPosFadeOutSeconds", &S::stageRightPosFadeOutSeconds),
        T::integer("stageRightPosFadeInSeconds", &S::stageRightPosFadeInSeconds),
        T::real("stageRightPosScaleImage", &S::stageRightPosScaleImage),
        T::real("stageRightPosHorizOff", &S::stageRightPosHorizOff),
        T::real("stageRightPosVerticalOff", &S::stageRightPosVerticalOff),
        T::integer("stageCenterPosImageID", &S::stageCenterPosImageID),
        T::real("stageCenterPosOpacity", &S::stageCenterPosOpacity),
        T::text("stageCenterPosEffect", &S::stageCenterPosEffect),
        T::integer("stageCenterPosFadeOutSeconds", &S::stageCenterPosFadeOutSeconds),
        T::integer("stageCenterPosFadeInSeconds", &S::stageCenterPosFadeInSeconds),
        T::real("stageCenterPosScaleImage", &S::stageCenterPosScaleImage),
        T::real("stageCenterPosHorizOff", &S::stageCenterPosHorizOff),
        T::real("stageCenterPosVerticalOff", &S::stageCenterPosVerticalOff),
        T::integer("sceneDisplayOrder", &S::sceneDisplayOrder),
        T::integer("bckgrdMusicSoundID", &S::bckgrdMusicSoundID),
        T::integer("effectSoundID", &S::effectSoundID),
        T::integer("stageRightPosImageTemplateID", &S::stageRightPosImageTemplateID),
        T::integer("stageLeftPosImageTemplateID", &S::stageLeftPosImageTemplateID),
        T::integer("stageCenterPosImageTemplateID", &S::stageCenterPosImageTemplateID),
        T::integer("showCgImage", &S::showCgImage),
    };
    return table;
}

const FieldTable<OptionsModel>& optionFields()
{
    using T = FieldTable<OptionsModel>;
    using S = OptionsModel;
    static const T table {
        T::integer("optionID", &S::optionID),
        T::text("optionName", &S::optionName),
        T::integer("jumpToSceneSeriesID", &S::jumpToSceneSeriesID),
        T::integer("jumpToChapterID", &S::jumpToChapterID),
        T::integer("awardGamePoints", &S::awardGamePoints),
        T::integer("stackOrder", &S::stackOrder),
    };
    return table;
}

namespace {

template<typename Record>
void describe(const char* kind, const FieldTable<Record>& table, const Record& record, std::string& out)
{
    out += kind;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& field = table[i];
        out += ' ';
        out += field.name;
        out += '=';
        // Large enough for both formats: %d needs at most 11 characters, as in -2147483648, and %a
        // of a double about 24.
        char number[32];
        // The conversion tells which of the field's member pointers is the one to follow; the
        // others must not be read through.
        switch (field.conversion) {
        case Conversion::Text:
            // Empty text prints as a pair of quotes, so it can be told from absent text. The
            // continue then moves on to the next field, because number has not been filled for
            // text.
            out += (record.*(field.text)) ? "\"" + *(record.*(field.text)) + "\"" : "<absent>";
            continue;
        case Conversion::Integer:
            std::snprintf(number, sizeof number, "%d", record.*(field.integer));
            break;
        case Conversion::Flag:
            std::snprintf(number, sizeof number, "%d", record.*(field.flag) ? 1 : 0);
            break;
        case Conversion::Float:
        case Conversion::WholeNumberFloat:
            // %a writes the exact value in hexadecimal, 0.5 as 0x1p-1, so two values that differ
            // in their last bit print differently, which a rounded decimal could hide. Widening a
            // float to double changes nothing.
            std::snprintf(number, sizeof number, "%a", static_cast<double>(record.*(field.real)));
            break;
        }
        out += number;
    }
}

} // namespace

// Gives one line per record, with scenes and options indented under their series. A series with
// one scene and no option list gives three lines: the series, the scene and a note that the list
// is missing.
std::string describeChapterRecords(const ChapterModel& chapter)
{
    std::string out;
    if (!chapter._sceneSeries)
        return out;
    for (const auto& series : *chapter._sceneSeries) {
        describe("series", seriesFields(), *series, out);
        // A scene list that was never made is marked, while an empty one just has no lines below;
        // the option list is treated the same way.
        out += series->_scenes ? "\n" : " (no scene list)\n";
        if (series->_scenes)
            for (const auto& scene : *series->_scenes) {
                describe("  scene", sceneFields(), *scene, out);
                out += " chapterID=" + std::to_string(scene->chapterID) + "\n";
            }
        if (series->_options) {
            for (const auto& option : *series->_options) {
                describe("  option", optionFields(), *option, out);
                out += '\n';
            }
        } else {
            out += "  (no option list)\n";
        }
    }
    return out;
}

} // namespace novel
