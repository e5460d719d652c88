// Text measuring: UTF-8 cleaning, line breaking, glyph metrics from the UI font, and a
// small cache of recent layouts (a printing line is measured every frame).
#include "engine/render/text_layout.h"

#include "engine/assets/font_cache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed sequence at `at`, or 0 when none starts there.
std::size_t sequenceLength(std::string_view text, std::size_t at)
{
    auto byte = [&](std::size_t i) { return i < text.size() ? (unsigned char)text[i] : 0u; };
    unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // no overlong forms
        if (lead == 0xED) high = 0x9F; // no surrogate halves
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else
        return 0;
    unsigned char second = byte(at + 1);
    if (second < low || second > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!isContinuation(byte(at + i)))
            return 0;
    return length;
}

// Measuring backend: the real font, or a rough estimate when it is not available so
// that layouts stay usable (the font cache has logged why).
float measure(TTF_Font* font, int fontSize, std::string_view text)
{
    if (text.empty())
        return 0;
    if (font) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h) == 0)
            return float(w);
    }
    std::size_t codepoints = std::count_if(text.begin(), text.end(), [](char c) { return !isContinuation(c); });
    return float(codepoints) * fontSize * 0.55f;
}

float lineSkip(TTF_Font* font, int fontSize) { return font ? float(TTF_FontLineSkip(font)) : fontSize * 1.2f; }

std::size_t nextCodepoint(std::string_view text, std::size_t at)
{
    ++at;
    while (at < text.size() && isContinuation(text[at]))
        ++at;
    return at;
}

class LineBreaker {
public:
    LineBreaker(TTF_Font* font, int fontSize, float wrapWidth, TextLayout& out)
        : m_font(font), m_fontSize(fontSize), m_wrapWidth(wrapWidth), m_out(out) {}

    void paragraph(std::string_view text)
    {
        if (m_wrapWidth <= 0 || !std::isfinite(m_wrapWidth)) {
            emit(text);
            return;
        }
        std::size_t start = 0;
        while (true) {
            std::size_t end = fittingEnd(text, start);
            emit(trimEnd(text.substr(start, end - start)));
            start = end;
            while (start < text.size() && text[start] == ' ')
                ++start;
            if (start >= text.size())
                return;
        }
    }

private:
    // The end of the longest run from `start` that fits: whole words where one fits,
    // otherwise as many characters of the first word as fit (at least one).
    std::size_t fittingEnd(std::string_view text, std::size_t start)
    {
        std::size_t fitted = std::string_view::npos;
        for (std::size_t at = start; at < text.size();) {
            std::size_t wordEnd = std::min(text.find(' ', at), text.size());
            if (!fits(text.substr(start, wordEnd - start)))
                break;
            fitted = wordEnd;
            at = wordEnd;
            while (at < text.size() && text[at] == ' ')
                ++at;
            if (at >= text.size())
                return text.size();
        }
        if (fitted != std::string_view::npos)
            return fitted;
        std::size_t cut = nextCodepoint(text, start);
        while (cut < text.size() && text[cut] != ' ') {
            std::size_t next = nextCodepoint(text, cut);
            if (!fits(text.substr(start, next - start)))
                break;
            cut = next;
        }
        return cut;
    }

    bool fits(std::string_view run) { return measure(m_font, m_fontSize, run) <= m_wrapWidth; }

    static std::string_view trimEnd(std::string_view run)
    {
        while (!run.empty() && run.back() == ' ')
            run.remove_suffix(1);
        return run;
    }

    void emit(std::string_view run)
    {
        float width = measure(m_font, m_fontSize, run);
        m_out.lines.push_back({std::string(run), width});
        m_out.width = std::max(m_out.width, width);
    }

    TTF_Font* m_font;
    int m_fontSize;
    float m_wrapWidth;
    TextLayout& m_out;
};

TextLayout computeLayout(std::string_view utf8, int fontSize, float wrapWidth)
{
    TTF_Font* font = FontCache::font(fontSize);
    TextLayout out;
    out.lineHeight = lineSkip(font, fontSize);
    std::string text = validUtf8(utf8);
    std::erase(text, '\r');
    if (!text.empty()) {
        LineBreaker breaker(font, fontSize, wrapWidth, out);
        std::string_view rest = text;
        while (true) {
            std::size_t newline = rest.find('\n');
            breaker.paragraph(rest.substr(0, newline));
            if (newline == std::string_view::npos)
                break;
            rest.remove_prefix(newline + 1);
        }
    }
    out.height = float(out.lines.size()) * out.lineHeight;
    return out;
}

struct LayoutKey {
    std::string text;
    int fontSize;
    float wrapWidth;
    bool operator==(const LayoutKey&) const = default;
};

struct LayoutKeyHash {
    std::size_t operator()(const LayoutKey& key) const
    {
        return std::hash<std::string>()(key.text) ^ (std::hash<int>()(key.fontSize) * 31)
             ^ (std::hash<float>()(key.wrapWidth) * 131);
    }
};

} // namespace

std::string validUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = sequenceLength(text, at);
        if (length == 0) {
            ++at;
            continue;
        }
        out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

TextLayout TextMeasure::layout(std::string_view utf8, int fontSize, float wrapWidth)
{
    // Recent layouts are kept: labels ask every frame while a line prints, and the
    // window draws from the same layout it measured.
    static std::unordered_map<LayoutKey, TextLayout, LayoutKeyHash> recent;
    LayoutKey key {std::string(utf8), fontSize, wrapWidth};
    if (auto found = recent.find(key); found != recent.end())
        return found->second;
    if (recent.size() >= 512)
        recent.clear();
    TextLayout result = computeLayout(utf8, fontSize, wrapWidth);
    recent.emplace(std::move(key), result);
    return result;
}

float TextMeasure::preferredHeight(std::string_view utf8, int fontSize, float wrapWidth)
{
    return layout(utf8, fontSize, wrapWidth).height;
}

float TextMeasure::lineHeight(int fontSize) { return lineSkip(FontCache::font(fontSize), fontSize); }

float TextMeasure::width(std::string_view utf8, int fontSize)
{
    return measure(FontCache::font(fontSize), fontSize, validUtf8(utf8));
}

} // namespace engine
