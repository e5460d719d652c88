// Text measured with the real UI font: metrics, line breaking, and text cut between
// the two halves of a character.
#include "engine/render/text_layout.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using engine::TextMeasure;

std::vector<std::string> lineTexts(const engine::TextLayout& layout)
{
    std::vector<std::string> out;
    for (auto& line : layout.lines)
        out.push_back(line.text);
    return out;
}

TEST(TextMeasure, UsesTheFontsGlyphMetrics)
{
    // DejaVu Sans: ascent plus descent is about 1.16 em; "W" is far wider than "i".
    float lineHeight = TextMeasure::lineHeight(20);
    EXPECT_GE(lineHeight, 22.f);
    EXPECT_LE(lineHeight, 25.f);
    EXPECT_GT(TextMeasure::width("WWWW", 20), 3 * TextMeasure::width("iiii", 20));
    float small = TextMeasure::width("Hello, world", 20);
    EXPECT_NEAR(TextMeasure::width("Hello, world", 40), 2 * small, 3.f);
    EXPECT_GT(small, 80.f);
    EXPECT_LT(small, 160.f);
}

TEST(TextMeasure, BreaksLinesAtSpacesToFitTheWidth)
{
    const int size = 20;
    float fitsTwoWords = TextMeasure::width("one two", size) + 1;
    struct Case {
        const char* text;
        float wrap;
        std::vector<std::string> lines;
    } cases[] = {
        {"one two three", fitsTwoWords, {"one two", "three"}},
        {"one two three", 0, {"one two three"}},
        {"one   two three", fitsTwoWords + 1000, {"one   two three"}},
        {"one two\nthree", 1000, {"one two", "three"}},
        {"one\n\ntwo\n", 1000, {"one", "", "two", ""}},
        {"one\r\ntwo", 1000, {"one", "two"}},
        {"", 100, {}},
    };
    for (auto& c : cases) {
        auto layout = TextMeasure::layout(c.text, size, c.wrap);
        EXPECT_EQ(lineTexts(layout), c.lines) << c.text;
        EXPECT_FLOAT_EQ(layout.height, float(c.lines.size()) * layout.lineHeight) << c.text;
        EXPECT_FLOAT_EQ(TextMeasure::preferredHeight(c.text, size, c.wrap), layout.height) << c.text;
        for (auto& line : layout.lines)
            EXPECT_TRUE(c.wrap <= 0 || line.width <= c.wrap) << line.text << " is wider than " << c.wrap;
    }
}

TEST(TextMeasure, AWordWiderThanTheLineIsBrokenBetweenCharacters)
{
    for (std::string word : {"abcdefghijklmnopqrstuvwxyz", "あいうえおかきくけこさしすせそ"}) {
        float wrap = TextMeasure::width(word, 20) / 3.5f;
        auto layout = TextMeasure::layout(word, 20, wrap);
        EXPECT_EQ(layout.lines.size(), 4u) << word;
        std::string joined;
        for (auto& line : layout.lines) {
            EXPECT_LE(line.width, wrap);
            EXPECT_EQ(engine::validUtf8(line.text), line.text) << "no line ends inside a character";
            joined += line.text;
        }
        EXPECT_EQ(joined, word);
    }
    // Narrower than one character: still one character a line, never an endless loop.
    EXPECT_EQ(lineTexts(TextMeasure::layout("abc", 20, 1)), (std::vector<std::string> {"a", "b", "c"}));
}

TEST(TextMeasure, TextCutBetweenTheHalvesOfACharacterDropsTheHalf)
{
    // "Hi " and U+1F600, cut after its first UTF-16 unit: as an encoded surrogate half, or
    // as the first bytes of the four-byte form. Stray bytes are dropped the same way.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"surrogate half", "Hi \xED\xA0\xBD"},
        {"cut sequence", "Hi \xF0\x9F"},
        {"stray continuation", "Hi \x98\x80"},
        {"overlong slash", "Hi \xC0\xAF"},
    };
    auto clean = TextMeasure::layout("Hi ", 20, 0);
    for (auto& c : cases) {
        EXPECT_EQ(engine::validUtf8(c.text), "Hi ") << c.what;
        auto layout = TextMeasure::layout(c.text, 20, 0);
        ASSERT_EQ(layout.lines.size(), 1u) << c.what;
        EXPECT_EQ(layout.lines[0].text, "Hi ") << c.what;
        EXPECT_FLOAT_EQ(layout.width, clean.width) << c.what;
    }
    std::string whole = "Hi \xF0\x9F\x98\x80 \xC3\xA9";
    EXPECT_EQ(engine::validUtf8(whole), whole);
}

} // namespace

// The breaker sums cached word widths and measures whole only near the edge: swept across
// every wrap width pixel by pixel, each line must still be exactly the longest run of
// whole words whose real measure fits, in a text full of kerned pairs and repeated words.
TEST(TextMeasure, EachLineIsTheLongestRunOfWordsWhoseWholeMeasureFits)
{
    const int size = 28;
    const std::string text =
        "AVAWAY To Ty Yo. \"Wave,\" said Av; WAVY fly off to Yvette. To Ty Yo. AVAWAY LT fi ffl Tj AV.";
    for (float wrap = 60; wrap <= 700; wrap += 1) {
        engine::TextLayout layout = TextMeasure::layout(text, size, wrap);
        ASSERT_FALSE(layout.lines.empty());
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            const auto& line = layout.lines[i];
            EXPECT_EQ(line.width, TextMeasure::width(line.text, size)) << line.text;
            if (line.text.find(' ') != std::string::npos) {
                EXPECT_LE(line.width, wrap) << "wrap " << wrap << ": " << line.text;
            }
            if (i + 1 < layout.lines.size()) {
                const std::string& next = layout.lines[i + 1].text;
                std::string grown = line.text + " " + next.substr(0, next.find(' '));
                EXPECT_GT(TextMeasure::width(grown, size), wrap) << "wrap " << wrap << ": " << grown;
            }
        }
        EXPECT_EQ(TextMeasure::preferredHeight(text, size, wrap), layout.height) << "wrap " << wrap;
    }
}

// fitsHeight settles plain text from the font file's advances and measures the rest; at
// the exact height of every layout it must still answer as the measure does, or a line
// one row too tall would pass. Texts of kerned pairs, overhanging glyphs (J, f, j, _)
// and every printable character, at the lint's largest size and smaller ones, across wrap
// widths from a few words to the widest dialogue box.
TEST(TextMeasure, FitsHeightAnswersAsTheMeasureDoesAtEveryEdge)
{
    const std::vector<std::string> words = {"AVAWAY", "To",     "Ty",   "Yo.",    "\"Wave,\"", "Jj",   "fluff",
                                            "__x__",  "WWW",    "iiii", "[Name]", "&",         "100%", "LT",
                                            "Tj",     "j/J\\f", "{~}",  "mmmm",   "a",         "Line"};
    std::string every;
    for (char c = 0x21; c < 0x7F; ++c)
        every += c;
    std::mt19937 random(7);
    std::vector<std::string> texts = {every, every + " " + every, "one\n\ntwo\n", "  lead and trail  ", ""};
    for (int i = 0; i < 120; ++i) {
        std::string text;
        std::size_t count = 1 + random() % 40;
        for (std::size_t w = 0; w < count; ++w)
            text += (w ? (random() % 9 == 0 ? "\n" : " ") : "") + words[random() % words.size()];
        texts.push_back(text);
    }
    for (int size : {60, 34, 20})
        for (const auto& text : texts)
            for (float wrap : {180.f, 523.f, 1232.f, 1712.f}) {
                float height = TextMeasure::preferredHeight(text, size, wrap);
                EXPECT_TRUE(TextMeasure::fitsHeight(text, size, wrap, height)) << size << " " << wrap << ": " << text;
                EXPECT_FALSE(TextMeasure::fitsHeight(text, size, wrap, height - 1))
                    << size << " " << wrap << ": " << text;
            }
}

// Characters outside the bounds (and words wider than the line) are measured instead.
TEST(TextMeasure, FitsHeightMeasuresWhatTheBoundsDoNotCover)
{
    const int size = 60;
    const float line = TextMeasure::lineHeight(size);
    struct Case {
        std::string text;
        float wrap;
    } cases[] = {
        {"caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D words", 300},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87", 130},
        {"Supercalifragilisticexpialidocious", 200},
        {"tab\tin the line", 200},
    };
    for (const auto& c : cases) {
        float height = TextMeasure::preferredHeight(c.text, size, c.wrap);
        EXPECT_GT(height, line) << c.text; // more than one line, so that both answers are asked
        EXPECT_TRUE(TextMeasure::fitsHeight(c.text, size, c.wrap, height)) << c.text;
        EXPECT_FALSE(TextMeasure::fitsHeight(c.text, size, c.wrap, height - line)) << c.text;
    }
}
