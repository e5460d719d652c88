/*
 * Turns planned story data into XML: an index of routes, stories and chapter titles, and a
 * separate document for the content of a chapter. Both public functions start a string with the
 * XML declaration, then append to it through an XmlOut, so the order of calls is the order in the
 * document. XmlOut keeps only the nesting depth; the caller must close each element it opens, in
 * reverse order and under the same name. The helpers nest as the data does: a series writes its
 * scenes and options, a scene its three portrait places.
 */
#include "story_xml_writer.h"

#include "core/markup_escape.h"

#include <charconv>
#include <string_view>

namespace novel::content {
namespace {

// Appends to a string it doesn't own, so that string must outlive it.
class XmlOut {
public:
    explicit XmlOut(std::string& out) : m_out(out) {}

    void open(std::string_view name)
    {
        indent();
        m_out += '<';
        m_out += name;
        m_out += ">\n";
        ++m_depth;
    }
    // The depth drops before the indent is written, which puts the closing tag under its opening
    // one. A close without an open would make the depth negative, and the indent width would turn
    // into a huge unsigned number.
    void close(std::string_view name)
    {
        --m_depth;
        indent();
        m_out += "</";
        m_out += name;
        m_out += ">\n";
    }
    // Only the value is escaped, so the name must already be a valid element name. The value sits
    // right between its tags with no added space or line break, and an empty one still gives both
    // tags.
    void text(std::string_view name, std::string_view value)
    {
        indent();
        m_out += '<';
        m_out += name;
        m_out += '>';
        m_out += markupEscaped(value);
        m_out += "</";
        m_out += name;
        m_out += ">\n";
    }
    void number(std::string_view name, int value)
    {
        char buffer[16];
        // to_chars writes no terminator, so the length comes from the end pointer. Sixteen bytes
        // are enough for a 32-bit int: -2147483648 takes 11.
        auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        text(name, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
    }
    void number(std::string_view name, float value)
    {
        char buffer[32];
        // Gives the shortest digits that read back as the same float, whatever the locale: 0.5f
        // becomes 0.5 and 1.0f becomes 1.
        auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        text(name, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
    }
    void flag(std::string_view name, bool value) { number(name, value ? 1 : 0); }

private:
    void indent() { m_out.append(static_cast<std::size_t>(m_depth) * 2, ' '); }

    std::string& m_out;
    int m_depth = 0;
};

// The elements of one portrait place, each named after the place. The scale element is
// named apart: the story files spell the left one "stageLeftPoScaleImage".
void writeSlot(XmlOut& xml, std::string_view place, std::string_view scaleElement, const StageSlotPlan& slot)
{
    // Joins place and field: stageLeftPos and ImageID give stageLeftPosImageID. The joined string
    // is a temporary that lasts until the call using it returns.
    const auto element = [place](std::string_view field) { return std::string(place).append(field); };
    xml.number(element("ImageID"), slot.imageID);
    xml.number(element("Opacity"), slot.opacity);
    xml.text(element("Effect"), slot.effect);
    xml.number(element("FadeOutSeconds"), slot.fadeOutSeconds);
    xml.number(element("FadeInSeconds"), slot.fadeInSeconds);
    xml.number(scaleElement, slot.scaleImage);
    xml.number(element("HorizOff"), slot.horizOff);
    xml.number(element("VerticalOff"), slot.verticalOff);
}

void writeScene(XmlOut& xml, const ScenePlan& s)
{
    xml.open("scene");
    xml.number("sceneID", s.sceneID);
    xml.number("sceneSeriesID", s.sceneSeriesID);
    xml.text("actorTalking", s.actorTalking);
    xml.text("actorDisplayName", s.actorDisplayName);
    xml.text("dialogType", s.dialogType);
    xml.flag("hideDisplayName", s.hideDisplayName);
    xml.number("dialogOpacity", s.dialogOpacity);
    xml.text("dialogText", s.dialogText);
    xml.number("dialogPrintSpeed", s.dialogPrintSpeed);
    xml.flag("autoSkipToNextDialog", s.autoSkipToNextDialog);
    xml.number("backgroundImageID", s.backgroundImageID);
    writeSlot(xml, "stageLeftPos", "stageLeftPoScaleImage", s.stageLeftPos);
    writeSlot(xml, "stageRightPos", "stageRightPosScaleImage", s.stageRightPos);
    writeSlot(xml, "stageCenterPos", "stageCenterPosScaleImage", s.stageCenterPos);
    xml.number("sceneDisplayOrder", s.sceneDisplayOrder);
    xml.number("bckgrdMusicSoundID", s.bckgrdMusicSoundID);
    xml.number("effectSoundID", s.effectSoundID);
    // These three are the same 0 in every scene and take nothing from the plan.
    xml.number("stageRightPosImageTemplateID", 0);
    xml.number("stageLeftPosImageTemplateID", 0);
    xml.number("stageCenterPosImageTemplateID", 0);
    xml.number("showCgImage", s.showCgImage);
    xml.close("scene");
}

void writeOption(XmlOut& xml, const OptionPlan& o)
{
    xml.open("option");
    xml.number("optionID", o.optionID);
    xml.text("optionName", o.optionName);
    xml.number("jumpToSceneSeriesID", o.jumpToSceneSeriesID);
    xml.number("jumpToChapterID", o.jumpToChapterID);
    xml.number("awardGamePoints", o.awardGamePoints);
    xml.number("stackOrder", o.stackOrder);
    xml.close("option");
}

void writeSeries(XmlOut& xml, const SeriesPlan& s)
{
    xml.open("sceneSeries");
    xml.number("sceneSeriesId", s.sceneSeriesId);
    xml.number("chapterId", s.chapterId);
    xml.text("transitionEffect", s.transitionEffect);
    xml.text("effectOption1", "");
    xml.text("effectOption2", "");
    xml.text("sceneTitle", s.sceneTitle);
    xml.number("backgroundImageID", s.backgroundImageID);
    xml.text("seriesType", s.seriesType);
    xml.number("gameEndSeriesPoints", 0);
    xml.number("gameEndAfterSeries", 0);
    xml.number("nextSeriesID", s.nextSeriesID);
    xml.number("nextChapterID", s.nextChapterID);
    xml.number("displayOrder", s.displayOrder);
    xml.open("scenes");
    for (const auto& scene : s.scenes)
        writeScene(xml, scene);
    xml.close("scenes");
    // An empty option list leaves out the sceneOptions element, while scenes is written even with
    // nothing in it.
    if (!s.options.empty()) {
        xml.open("sceneOptions");
        for (const auto& option : s.options)
            writeOption(xml, option);
        xml.close("sceneOptions");
    }
    xml.close("sceneSeries");
}

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

} // namespace

std::string writeStoryIndex(const StorySet& story)
{
    std::string out(kDeclaration);
    XmlOut xml(out);
    xml.open("game");
    xml.number("gameID", story.gameId);
    xml.open("routes");
    for (const auto& route : story.routes) {
        xml.open("route");
        xml.number("routeId", route.routeId);
        xml.open("stories");
        for (const auto& s : route.stories) {
            xml.open("story");
            xml.number("storyId", s.storyId);
            xml.number("routeId", s.routeId);
            xml.text("storyName", s.storyName);
            xml.number("storyType", s.storyType);
            xml.number("storyIsComingSoon", s.storyIsComingSoon);
            xml.open("chapters");
            for (int chapterId : s.chapterIds) {
                // A chapter ID that the story set can't find stays in the index with an empty
                // title.
                const ChapterPlan* chapter = story.findChapter(chapterId);
                xml.open("chapter");
                xml.number("chapterId", chapterId);
                xml.number("storyId", s.storyId);
                xml.text("chapterTitle", chapter ? chapter->chapterTitle : std::string());
                xml.close("chapter");
            }
            xml.close("chapters");
            xml.close("story");
        }
        xml.close("stories");
        xml.close("route");
    }
    xml.close("routes");
    xml.close("game");
    return out;
}

std::string writeChapterFile(const ChapterPlan& chapter)
{
    std::string out(kDeclaration);
    XmlOut xml(out);
    // The chapter's own ID and title aren't written here; each series carries a chapterId, and the
    // title is in the index.
    xml.open("chapter");
    xml.open("sceneSerieses");
    for (const auto& series : chapter.series)
        writeSeries(xml, series);
    xml.close("sceneSerieses");
    xml.close("chapter");
    return out;
}

} // namespace novel::content
