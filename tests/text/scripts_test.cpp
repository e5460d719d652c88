// Names and lines in every script a story may be written in: each character has a
// glyph in some face of the font chain, drawn offscreen with no missing-glyph box; a
// right-to-left run is reordered and shaped; a printing line keeps its words in place.
#include "engine/core/engine.h"
#include "engine/render/picture.h"
#include "engine/render/sdl/offscreen_backend.h"
#include "engine/render/text_layout.h"
#include "engine/render/text_runs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::TextMeasure;

struct Sample {
    const char* script;
    const char* text;
};

const Sample kSamples[] = {
    {"Latin", "Zoë Ångström, façade"},     {"Greek", "Καλημέρα, Ζωή"},
    {"Cyrillic", "Привет, Дмитрий"},       {"Japanese", "森 健太「こんにちは、カタカナ」"},
    {"Japanese in a Latin name", "Zoë秋"}, {"Chinese", "你好，世界。龍"},
    {"Korean", "안녕하세요, 민준"},        {"Emoji", "Hi 🌸😀❤"},
    {"Arabic", "مرحبا يا صديقي"},          {"Hebrew", "שלום עולם"},
};

// Renders `text` in one label on a black 640x120 view, white at `fontSize`.
struct TextFrame {
    engine::Engine engine;
    engine::OffscreenBackend backend;

    explicit TextFrame(std::string text, int fontSize = 64)
    {
        engine.setScreenSize(640, 120);
        engine.setBackend(&backend);
        engine.scenes().add("Text", [text, fontSize](engine::Engine& e) {
            auto& canvas = e.createObject("Canvas");
            canvas.addComponent<engine::Canvas>().referenceResolution = {640, 120};
            canvas.addComponent<engine::RectTransform>();
            auto& o = canvas.createChild("Line");
            o.addComponent<engine::RectTransform>().place({0, 0}, {10, 10}, {620, 100});
            auto& label = o.addComponent<engine::Label>();
            label.text = text;
            label.fontSize = fontSize;
            label.wrap = false;
            label.color = engine::Color(1, 1, 1);
        });
        engine.startScene("Text");
        engine.step(1.0 / 60);
    }
    ~TextFrame() { engine.setBackend(nullptr); }

    // Whether each pixel is lit, row by row.
    std::vector<bool> ink()
    {
        engine::PictureRef frame = backend.capture();
        std::vector<bool> lit;
        if (!frame)
            return lit;
        for (int y = 0; y < frame->height(); ++y)
            for (int x = 0; x < frame->width(); ++x)
                lit.push_back(frame->pixel(x, y)[0] > 128);
        return lit;
    }
};

TEST(Scripts, EveryCharacterHasAGlyphAndDrawsWithNoBox)
{
    for (const Sample& s : kSamples) {
        EXPECT_TRUE(engine::missingGlyphs(s.text).empty()) << s.script;
        EXPECT_GT(TextMeasure::width(s.text, 20), 0.f) << s.script;
        TextFrame frame(s.text);
        auto lit = frame.ink();
        EXPECT_NE(std::count(lit.begin(), lit.end(), true), 0) << s.script << " draws nothing";
        EXPECT_TRUE(frame.backend.missingGlyphs().empty()) << s.script;
    }
}

TEST(Scripts, TheRendererReportsACharacterNoFontHas)
{
    const char* unassigned = "a\xF3\xB0\x80\x80"; // U+F0000, private use plane 15
    ASSERT_EQ(engine::missingGlyphs(unassigned), std::vector<char32_t> {0xF0000});
    TextFrame frame(unassigned);
    frame.ink();
    EXPECT_EQ(frame.backend.missingGlyphs(), std::vector<char32_t> {0xF0000});
}

TEST(Scripts, DistinctIdeographsDrawDistinctly)
{
    // Two missing-glyph boxes would be the same pixels.
    auto forest = TextFrame("森").ink(), grove = TextFrame("林").ink();
    ASSERT_FALSE(forest.empty());
    EXPECT_NE(std::count(forest.begin(), forest.end(), true), 0);
    EXPECT_NE(forest, grove);
}

TEST(Scripts, ArabicLettersJoinIntoOneStroke)
{
    // Four beh joined by the shaper share one baseline stroke: every column between the
    // first and last lit one has ink. Unshaped, the isolated letters stand apart.
    auto lit = TextFrame("\xD8\xA8\xD8\xA8\xD8\xA8\xD8\xA8").ink();
    ASSERT_EQ(lit.size(), 640u * 120u);
    std::vector<bool> column(640, false);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 640; ++x)
            if (lit[std::size_t(y) * 640 + x])
                column[std::size_t(x)] = true;
    auto first = std::find(column.begin(), column.end(), true);
    auto last = std::find(column.rbegin(), column.rend(), true).base();
    ASSERT_LT(first, last);
    EXPECT_EQ(std::find(first, last, false), last) << "a gap between letters";
}

TEST(Scripts, RightToLeftRunsAreDrawnInReadingOrderFromTheRight)
{
    struct Case {
        const char* text;
        std::vector<std::string> drawn; // runs left to right
        std::vector<bool> rightToLeft;
    } cases[] = {
        {"abc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D def",
         {"abc ", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", " def"},
         {false, true, false}},
        // A Hebrew line: its Latin word stays left to right, at the line's end on the left.
        {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc", {"abc", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D "}, {false, true}},
    };
    for (auto& c : cases) {
        auto runs = engine::visualRuns(c.text, engine::paragraphIsRightToLeft(c.text));
        std::vector<std::string> drawn;
        std::vector<bool> rtl;
        for (auto& r : runs) {
            drawn.push_back(r.text);
            rtl.push_back(r.rightToLeft);
        }
        EXPECT_EQ(drawn, c.drawn) << c.text;
        EXPECT_EQ(rtl, c.rightToLeft) << c.text;
    }
}

TEST(Scripts, ARightToLeftParagraphStartsAtTheRightAndKeepsItsDirectionOnEveryLine)
{
    // Hebrew, then a Latin word that a narrow line may start with.
    std::string paragraph =
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D Umikaze \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
    float wrap = TextMeasure::width("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D", 20) + 2;
    auto layout = TextMeasure::layout(paragraph, 20, wrap);
    ASSERT_GE(layout.lines.size(), 2u);
    for (auto& line : layout.lines)
        EXPECT_TRUE(line.rightToLeft) << line.text;
    // "Umikaze שלום" on a line of its own still reads right to left: the Hebrew word first, at the right.
    auto runs = engine::visualRuns("Umikaze \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", true);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].rightToLeft);
    EXPECT_EQ(runs[1].text, "Umikaze");
    EXPECT_FALSE(TextMeasure::layout("abc \xD7\xA9", 20, 0).lines[0].rightToLeft);

    // Drawn in a start-aligned label, the line ends at the label's right edge.
    TextFrame frame(paragraph, 20);
    auto lit = frame.ink();
    ASSERT_EQ(lit.size(), 640u * 120u);
    int rightmost = 0, leftmost = 640;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 640; ++x)
            if (lit[std::size_t(y) * 640 + x]) {
                rightmost = std::max(rightmost, x);
                leftmost = std::min(leftmost, x);
            }
    EXPECT_GT(rightmost, 600);
    EXPECT_GT(leftmost, 200);
}

TEST(Scripts, RunsChangeFaceOnlyWhereTheFontMust)
{
    // The Japanese name and line, their spaces and brackets in one fallback face; the Latin name in the UI font.
    auto runs = engine::visualRuns("Zoë 森 健太「こんにちは」");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "Zoë ");
    EXPECT_EQ(runs[0].face, 0);
    // One face for the rest; the shaper still gets ideographs and kana as their own scripts.
    EXPECT_EQ(runs[1].text, "森 健太「");
    EXPECT_STREQ(runs[1].script, "Hani");
    EXPECT_STREQ(runs[2].script, "Hira");
    EXPECT_NE(runs[1].face, 0);
    EXPECT_EQ(runs[2].face, runs[1].face);
}

TEST(Scripts, PrintingTextKeepsEveryWordWhereTheWholeLinePutsIt)
{
    std::string whole = "one two three four five six";
    float wrap = TextMeasure::width("one two three fo", 20) + 1;
    auto full = TextMeasure::layout(whole, 20, wrap);
    ASSERT_GE(full.lines.size(), 2u);
    // Shown up to the start of "four", which alone would fit on the first line.
    std::string shown = whole.substr(0, whole.find("four") + 2);
    auto alone = TextMeasure::layout(shown, 20, wrap);
    auto revealed = TextMeasure::reveal(whole, shown, 20, wrap);
    ASSERT_EQ(revealed.lines.size(), full.lines.size());
    EXPECT_EQ(revealed.lines[0].text, full.lines[0].text);
    EXPECT_EQ(revealed.lines[1].text, "fo");
    EXPECT_FLOAT_EQ(revealed.height, full.height);
    EXPECT_NE(alone.lines[0].text, full.lines[0].text) << "the case shows no jump";
    // Not the start of the whole: laid out on its own.
    EXPECT_EQ(TextMeasure::reveal(whole, "other", 20, wrap).lines[0].text, "other");
}

TEST(Scripts, IdeographicTextBreaksBetweenCharactersButNotBeforeAStop)
{
    std::string text = "森の中で、健太は歌った。";
    float wrap = TextMeasure::width("森の中で", 20) + 1;
    auto layout = TextMeasure::layout(text, 20, wrap);
    ASSERT_GE(layout.lines.size(), 3u);
    std::string joined;
    for (auto& line : layout.lines) {
        EXPECT_LE(line.width, wrap) << line.text;
        EXPECT_FALSE(line.text.starts_with("、") || line.text.starts_with("。")) << line.text;
        joined += line.text;
    }
    EXPECT_EQ(joined, text);
}

} // namespace
