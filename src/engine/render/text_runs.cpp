// Itemizing a line: characters decoded, bidirectional levels from fribidi, scripts
// from the shaper's Unicode tables, a face of the font chain for each character; runs
// cut where any of them changes, then reordered for drawing.
#include "engine/render/text_runs.h"

#include "engine/assets/font_cache.h"
#include "engine/platform/text_library.h"

#include <SDL_ttf.h>
#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

struct Codepoint {
    char32_t value;
    std::size_t begin, end; // bytes in the line
};

std::vector<Codepoint> decode(std::string_view text)
{
    std::vector<Codepoint> out;
    for (std::size_t at = 0; at < text.size();) {
        unsigned char lead = (unsigned char)text[at];
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (at + length > text.size())
            length = 1;
        char32_t value = length == 1 ? (lead < 0x80 ? lead : 0xFFFD) : lead & (0xFF >> (length + 1));
        for (std::size_t i = 1; i < length; ++i)
            value = (value << 6) | ((unsigned char)text[at + i] & 0x3F);
        out.push_back({value, at, at + length});
        at += length;
    }
    return out;
}

// Characters that are drawn with no glyph of their own: they join the run around them.
bool needsNoGlyph(char32_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
        (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || (c >= 0xE0000 && c <= 0xE01EF);
}

hb_script_t scriptOf(char32_t c)
{
    return textLibrary().hb_unicode_script(textLibrary().hb_unicode_funcs_get_default(), hb_codepoint_t(c));
}

// Punctuation, spaces, digits and combining marks belong to the script around them.
bool sharedScript(hb_script_t s) { return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN; }

struct Item {
    std::size_t begin, end;
    int face;
    int level;
    hb_script_t script; // HB_SCRIPT_COMMON while only shared characters are in it
};

std::vector<int> embeddingLevels(const std::vector<Codepoint>& cps, bool rightToLeft)
{
    std::vector<FriBidiChar> chars;
    chars.reserve(cps.size());
    for (auto& c : cps)
        chars.push_back(FriBidiChar(c.value));
    auto length = FriBidiStrIndex(chars.size());
    std::vector<FriBidiCharType> types(chars.size());
    std::vector<FriBidiBracketType> brackets(chars.size());
    std::vector<FriBidiLevel> levels(chars.size());
    textLibrary().fribidi_get_bidi_types(chars.data(), length, types.data());
    textLibrary().fribidi_get_bracket_types(chars.data(), length, types.data(), brackets.data());
    FriBidiParType direction = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    std::vector<int> out(cps.size(), 0);
    if (textLibrary().fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                                          levels.data()) == 0)
        return out;
    for (std::size_t i = 0; i < cps.size(); ++i)
        out[i] = levels[i];
    return out;
}

std::vector<Item> itemize(const std::vector<Codepoint>& cps, bool rightToLeft)
{
    std::vector<int> levels = embeddingLevels(cps, rightToLeft);
    std::vector<Item> items;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i].value;
        hb_script_t script = scriptOf(c);
        bool shared = sharedScript(script) || needsNoGlyph(c);
        Item* current = items.empty() ? nullptr : &items.back();
        int face;
        // Shared characters stay in the face of the run they are in when it has them,
        // so a space or a comma does not cut a line of another script in three.
        if (current && (needsNoGlyph(c) || (shared && FontCache::provides(current->face, c))))
            face = current->face;
        else {
            face = FontCache::faceFor(c);
            if (face < 0) // drawn as the UI font's missing-glyph box
                face = current ? current->face : 0;
        }
        bool sameRun = current && current->face == face && current->level == levels[i] &&
            (shared || sharedScript(current->script) || current->script == script);
        if (sameRun) {
            current->end = cps[i].end;
            if (!shared && sharedScript(current->script))
                current->script = script;
            continue;
        }
        items.push_back({cps[i].begin, cps[i].end, face, levels[i], shared ? HB_SCRIPT_COMMON : script});
    }
    return items;
}

// Reverses every stretch of items at or above each level, from the highest level down
// to the lowest odd one, which puts them in drawing order.
void reorder(std::vector<Item>& items)
{
    if (items.empty())
        return;
    int highest = 0, lowestOdd = 1 << 30;
    for (auto& item : items) {
        highest = std::max(highest, item.level);
        if (item.level % 2 == 1)
            lowestOdd = std::min(lowestOdd, item.level);
    }
    for (int level = highest; level >= lowestOdd; --level)
        for (std::size_t i = 0; i < items.size();) {
            if (items[i].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < items.size() && items[j].level >= level)
                ++j;
            std::reverse(items.begin() + std::ptrdiff_t(i), items.begin() + std::ptrdiff_t(j));
            i = j;
        }
}

} // namespace

bool paragraphIsRightToLeft(std::string_view utf8)
{
    for (auto& c : decode(utf8)) {
        FriBidiCharType type = textLibrary().fribidi_get_bidi_type(FriBidiChar(c.value));
        if (FRIBIDI_IS_LETTER(type))
            return FRIBIDI_IS_RTL(type);
    }
    return false;
}

std::vector<TextRun> visualRuns(std::string_view utf8, bool rightToLeft)
{
    // Plain ASCII in a left-to-right paragraph is one run of the UI font: most lines are,
    // and they are measured often while lines are broken.
    if (!rightToLeft && std::all_of(utf8.begin(), utf8.end(), [](char c) { return (unsigned char)c < 0x80; })) {
        TextRun run;
        run.text = std::string(utf8);
        std::memcpy(run.script, "Latn", 5);
        return {run};
    }
    std::vector<Codepoint> cps = decode(utf8);
    std::vector<Item> items = itemize(cps, rightToLeft);
    reorder(items);
    std::vector<TextRun> runs;
    runs.reserve(items.size());
    for (auto& item : items) {
        TextRun run;
        run.text = std::string(utf8.substr(item.begin, item.end - item.begin));
        run.face = item.face;
        run.rightToLeft = item.level % 2 == 1;
        textLibrary().hb_tag_to_string(textLibrary().hb_script_to_iso15924_tag(item.script), run.script);
        run.script[4] = 0;
        runs.push_back(std::move(run));
    }
    return runs;
}

TTF_Font* runFont(const TextRun& run, int pixelSize)
{
    TTF_Font* font = FontCache::font(run.face, pixelSize);
    if (!font)
        return nullptr;
    sdl().TTF_SetFontDirection(font, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    sdl().TTF_SetFontScriptName(font, run.script);
    return font;
}

int runWidth(const TextRun& run, int pixelSize)
{
    TTF_Font* font = runFont(run, pixelSize);
    int w = 0, h = 0;
    if (!font || run.text.empty() || sdl().TTF_SizeUTF8(font, run.text.c_str(), &w, &h) != 0)
        return 0;
    return w;
}

std::vector<char32_t> missingGlyphs(std::string_view utf8)
{
    std::vector<char32_t> missing;
    for (auto& c : decode(utf8)) {
        if (needsNoGlyph(c.value) || c.value == ' ' || c.value == 0xA0)
            continue;
        if (FontCache::faceFor(c.value) < 0 && std::find(missing.begin(), missing.end(), c.value) == missing.end())
            missing.push_back(c.value);
    }
    return missing;
}

} // namespace engine
