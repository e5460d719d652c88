// The UI font's tables read straight from its file: they must agree with the font
// library on which characters it draws, and a damaged file must give nothing.
#include "support/test_world.h"

#include "engine/assets/font_cache.h"
#include "engine/assets/font_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

namespace {

using engine::FontFile;

std::string uiFontBytes()
{
    std::ifstream in(NOVEL_FONT_PATH, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FontFile, DrawsWhatTheFontLibrarySaysTheUiFontDraws)
{
    auto font = FontFile::read(NOVEL_FONT_PATH);
    ASSERT_TRUE(font);
    // ASCII, Latin-1, punctuation, Greek, Cyrillic, arrows (both character-map forms
    // reach these), then what the UI font leaves to other fonts: kana, ideographs,
    // private use and a character past the basic plane.
    std::vector<char32_t> probes = {U'\u00E9', U'\u00FF', U'\u2019',     U'\u201C',    U'\u2026',
                                    U'\u03A9', U'\u0416', U'\u2192',     U'\u3042',    U'\u65E5',
                                    U'\uE000', U'\uFFFD', U'\U0001F600', U'\U000F0000'};
    for (char32_t c = 0x20; c < 0x7F; ++c)
        probes.push_back(c);
    for (char32_t c : probes)
        EXPECT_EQ(font->provides(c), engine::FontCache::provides(0, c)) << "U+" << std::hex << unsigned(c);
    EXPECT_FALSE(font->glyph(U'\U000F0000'));

    auto wide = font->glyph(U'W'), narrow = font->glyph(U'i'), space = font->glyph(U' ');
    ASSERT_TRUE(wide && narrow && space);
    EXPECT_GT(wide->advance, 2 * narrow->advance);
    EXPECT_LT(wide->xMin, wide->xMax);
    EXPECT_EQ(space->xMin, space->xMax); // no outline
    EXPECT_GT(font->ascender(), 0);
    EXPECT_LT(font->descender(), 0);
    EXPECT_GT(font->unitsPerEm(), 0);
    EXPECT_NE(engine::FontCache::uiFontFile(), nullptr);
}

TEST(FontFile, ADamagedOrForeignFileGivesNothing)
{
    const std::string whole = uiFontBytes();
    ASSERT_GT(whole.size(), 4096u);
    // The character map's table record pointing past the end of the file.
    std::string tableOutside = whole;
    for (std::size_t record = 12; record + 16 <= 12 + 16 * 64; record += 16)
        if (tableOutside.compare(record, 4, "cmap") == 0)
            tableOutside[record + 8] = char(0x7F);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "not a font at all, just some words"},
        {"the table directory cut", whole.substr(0, 40)},
        {"cut after the directory", whole.substr(0, 4096)},
        {"cut in half", whole.substr(0, whole.size() / 2)},
        {"CFF outlines", "OTTO" + whole.substr(4)},
        {"a font collection", "ttcf" + whole.substr(4)},
        {"a table outside the file", tableOutside},
    };
    novel::testing::TempFolder folder;
    for (const auto& c : cases) {
        auto path = folder.write(std::string(c.what) + ".ttf", c.bytes);
        EXPECT_FALSE(FontFile::read(path)) << c.what;
    }
    EXPECT_FALSE(FontFile::read(folder.path() / "absent.ttf"));
    EXPECT_FALSE(FontFile::read(folder.path()));
}

// Whatever a damaged file reads as, asking it about characters stays inside the file:
// cut at many lengths, and with bytes of its tables' heads changed at random.
TEST(FontFile, QuestionsToADamagedFileStayInsideIt)
{
    const std::string whole = uiFontBytes();
    std::vector<std::string> damaged;
    for (std::size_t length = 0; length < whole.size(); length += whole.size() / 97 + 1)
        damaged.push_back(whole.substr(0, length));
    std::mt19937 random(3);
    for (int i = 0; i < 100; ++i) {
        std::string bytes = whole;
        for (int flips = 0; flips < 4; ++flips)
            bytes[random() % 4096] = char(random());
        damaged.push_back(std::move(bytes));
    }
    novel::testing::TempFolder folder;
    int readable = 0;
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        auto font = FontFile::read(folder.write("font" + std::to_string(i) + ".ttf", damaged[i]));
        if (!font)
            continue;
        ++readable;
        for (char32_t c : {U' ', U'A', U'W', U'~', U'\u00E9', U'\u2019', U'\u65E5', U'\U0001F600'}) {
            auto glyph = font->glyph(c);
            EXPECT_TRUE(!glyph || font->provides(c));
        }
    }
    EXPECT_GT(readable, 0); // some damage leaves the tables it reads whole
}

} // namespace
