// Text measuring: UTF-8 cleaning, line breaking, glyph metrics from the UI font, a
// small cache of recent layouts (a printing line is measured every frame), and bounds
// from the UI font file that settle whether plain text fits without the font library.
#include "engine/render/text_layout.h"

#include "engine/assets/font_cache.h"
#include "engine/assets/font_file.h"
#include "engine/platform/window_library.h"
#include "engine/render/text_runs.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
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
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogate halves
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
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

// Measuring backend: the font chain, run by run as the line is drawn, or a rough
// estimate when the UI font is not available so that layouts stay usable (the font
// cache has logged why).
float measure(TTF_Font* font, int fontSize, std::string_view text)
{
    if (text.empty())
        return 0;
    if (font) {
        int width = 0;
        for (const TextRun& run : visualRuns(text, paragraphIsRightToLeft(text)))
            width += runWidth(run, fontSize);
        return float(width);
    }
    std::size_t codepoints = std::count_if(text.begin(), text.end(), [](char c) { return !isContinuation(c); });
    return float(codepoints) * fontSize * 0.55f;
}

float lineSkip(TTF_Font* font, int fontSize) { return font ? float(sdl().TTF_FontLineSkip(font)) : fontSize * 1.2f; }

std::size_t nextCodepoint(std::string_view text, std::size_t at)
{
    ++at;
    while (at < text.size() && isContinuation(text[at]))
        ++at;
    return at;
}

char32_t codepointAt(std::string_view text, std::size_t at)
{
    unsigned char lead = (unsigned char)text[at];
    std::size_t length = nextCodepoint(text, at) - at;
    if (length == 1)
        return lead;
    char32_t value = lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i)
        value = (value << 6) | ((unsigned char)text[at + i] & 0x3F);
    return value;
}

// Scripts written without spaces: a line may break after any of their characters.
bool breaksAnywhere(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
        (c >= 0x20000 && c <= 0x3FFFF);
}

// Marks that never start a line: closing brackets and stops, small kana, the length mark.
bool neverStartsLine(char32_t c)
{
    static constexpr char32_t kMarks[] = {U'\u3001', U'\u3002', U'\uFF0C', U'\uFF0E', U'\uFF01', U'\uFF1F',
                                          U'\uFF09', U'\u300D', U'\u300F', U'\u3011', U'\u3015', U'\u3009',
                                          U'\u300B', U'\u30FC', U'\u3005', U'\u30FB', U'\uFF1A', U'\uFF1B',
                                          U'!',      U'?',      U'.',      U',',      U')'};
    if (std::find(std::begin(kMarks), std::end(kMarks), c) != std::end(kMarks))
        return true;
    static constexpr char32_t kSmallKana[] = {U'\u3041', U'\u3043', U'\u3045', U'\u3047', U'\u3049', U'\u3063',
                                              U'\u3083', U'\u3085', U'\u3087', U'\u30A1', U'\u30A3', U'\u30A5',
                                              U'\u30A7', U'\u30A9', U'\u30C3', U'\u30E3', U'\u30E5', U'\u30E7'};
    return std::find(std::begin(kSmallKana), std::end(kSmallKana), c) != std::end(kSmallKana);
}

// The end of the word that starts at `at`: the next space, or the place after a
// character of a script written without spaces where the next one may start a line.
std::size_t wordEnd(std::string_view text, std::size_t at)
{
    while (at < text.size() && text[at] != ' ') {
        std::size_t next = nextCodepoint(text, at);
        // Two ASCII characters in a row never break between them: most text is that.
        if ((unsigned char)text[at] < 0x80 && (next >= text.size() || (unsigned char)text[next] < 0x80)) {
            at = next;
            continue;
        }
        if (next < text.size() && text[next] != ' ' && breaksAnywhere(codepointAt(text, at)) &&
            !neverStartsLine(codepointAt(text, next)))
            return next;
        if (next < text.size() && text[next] != ' ' && !neverStartsLine(codepointAt(text, next)) &&
            breaksAnywhere(codepointAt(text, next)))
            return next;
        at = next;
    }
    return at;
}

struct StringViewHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// Widths of words and of word pairs at one text size. Stories repeat their words far more
// than their lines, so a line is broken from these instead of re-measuring each prefix.
class PieceWidths {
public:
    PieceWidths(TTF_Font* font, int fontSize) : m_font(font), m_fontSize(fontSize) {}

    float operator()(std::string_view piece)
    {
        if (auto found = m_widths.find(piece); found != m_widths.end())
            return found->second;
        if (m_widths.size() >= 1 << 16)
            m_widths.clear();
        float width = measure(m_font, m_fontSize, piece);
        m_widths.emplace(std::string(piece), width);
        return width;
    }

    static PieceWidths& forSize(TTF_Font* font, int fontSize)
    {
        static std::unordered_map<int, PieceWidths> bySize;
        auto found = bySize.find(fontSize);
        if (found == bySize.end() || found->second.m_font != font)
            found = bySize.insert_or_assign(fontSize, PieceWidths(font, fontSize)).first;
        return found->second;
    }

private:
    TTF_Font* m_font;
    int m_fontSize;
    std::unordered_map<std::string, float, StringViewHash, std::equal_to<>> m_widths;
};

// An upper bound on the measure of printable ASCII at one size, from the UI font file's
// own advances: a line is never wider than the sum of its characters' whole-pixel
// advances (each rounded up, and a pixel more for the hinter's rounding), plus what
// the widest outlines may overhang the first and the last pen position. Kerning
// between these characters only narrows a line in the UI font (the text tests hold
// these bounds to the real measure at the edge of every layout). Line breaking with
// these widths is never ahead of breaking with the real ones, so it gives at least as
// many lines: when that count fits, the text fits.
class WidthBound {
public:
    static const WidthBound* forSize(int fontSize)
    {
        static std::unordered_map<int, std::optional<WidthBound>> bySize;
        auto found = bySize.find(fontSize);
        if (found == bySize.end())
            found = bySize.emplace(fontSize, make(fontSize)).first;
        return found->second ? &*found->second : nullptr;
    }

    // The prefix sums of the characters' bounds in whole pixels, one more than the text's
    // bytes; false when a character has no bound. Printable ASCII the font draws has
    // one, and newlines, which the breaker handles itself.
    bool prefixSums(std::string_view text, std::vector<int>& sums) const
    {
        sums.resize(text.size() + 1);
        sums[0] = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            int advance = m_advance[(unsigned char)text[i] & 0x7F];
            if (advance < 0 || (unsigned char)text[i] >= 0x80)
                return false;
            sums[i + 1] = sums[i] + advance;
        }
        return true;
    }

    float overhang() const { return m_overhang; }
    // The most the font library's line skip can be at this size.
    float lineSkipAtMost() const { return m_lineSkipAtMost; }

private:
    static std::optional<WidthBound> make(int fontSize)
    {
        const FontFile* font = FontCache::uiFontFile();
        if (!font || font->ascender() <= 0 || font->descender() > 0)
            return std::nullopt;
        const double scale = double(std::clamp(fontSize, 1, 512)) / font->unitsPerEm();
        WidthBound bound;
        bound.m_advance.fill(-1);
        bound.m_advance['\n'] = 0;
        int left = 0, right = 0; // font units past the pen, before and after a glyph
        for (char32_t c = 0x20; c < 0x7F; ++c) {
            auto glyph = font->glyph(c);
            if (!glyph)
                continue; // drawn as the missing-glyph box: measured for real
            bound.m_advance[c] = int(std::ceil(glyph->advance * scale)) + 1;
            if (glyph->xMax > glyph->xMin) {
                left = std::max(left, -glyph->xMin);
                right = std::max(right, glyph->xMax - glyph->advance);
            }
        }
        // A pixel each side for where the outline's edges land on the pixel grid.
        bound.m_overhang = float(std::ceil(left * scale) + std::ceil(right * scale) + 2);
        // The library rounds the line height of the scaled metrics, and the hinter may
        // round each of them first.
        bound.m_lineSkipAtMost = float(std::ceil((font->ascender() - font->descender() + font->lineGap()) * scale) + 1);
        return bound;
    }

    std::array<int, 0x80> m_advance {}; // by ASCII code; -1: no bound for that character
    float m_overhang = 0;
    float m_lineSkipAtMost = 0;
};

class LineBreaker {
public:
    LineBreaker(TTF_Font* font, int fontSize, float wrapWidth, TextLayout& out, bool measureLines = true)
        : m_font(font), m_fontSize(fontSize), m_wrapWidth(wrapWidth), m_out(out), m_measureLines(measureLines)
    {
    }

    // Breaks with the upper bounds of `bound` (prefix sums over the whole text) instead of
    // the font; a word that fits on no line of its own leaves the count unsettled.
    void useBounds(const WidthBound& bound, const std::vector<int>& prefixSums)
    {
        m_bound = &bound;
        m_prefixSums = &prefixSums;
    }
    bool unsettled() const { return m_unsettled; }

    void paragraph(std::string_view text)
    {
        // Text with bounds is ASCII, which has no right-to-left letters.
        m_rightToLeft = !m_bound && paragraphIsRightToLeft(text);
        if (m_wrapWidth <= 0 || !std::isfinite(m_wrapWidth)) {
            emit(text, 0);
            return;
        }
        std::size_t start = 0;
        while (true) {
            std::size_t end = fittingEnd(text, start);
            emit(trimEnd(text.substr(start, end - start)), start);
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
        PrefixEstimate estimate(m_font ? &PieceWidths::forSize(m_font, m_fontSize) : nullptr, text, start);
        for (std::size_t at = start; at < text.size();) {
            // Text with bounds is ASCII, whose words end only at spaces.
            std::size_t end = m_bound ? std::min(text.find(' ', at), text.size()) : wordEnd(text, at);
            if (!prefixFits(estimate, text, start, at, end))
                break;
            fitted = end;
            at = end;
            while (at < text.size() && text[at] == ' ')
                ++at;
            if (at >= text.size())
                return text.size();
        }
        if (fitted != std::string_view::npos)
            return fitted;
        if (m_bound) {
            m_unsettled = true;
            return text.size();
        }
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

    // The width of the prefix that ends with the word [at, end), kept up word by word: the
    // previous prefix, plus the previous word with the gap and this word, less the previous
    // word alone. Glyph pairs interact only across the junction, so the sum matches the
    // whole prefix's measure to within the rounding of each piece to whole pixels.
    struct PrefixEstimate {
        PrefixEstimate(PieceWidths* widths, std::string_view text, std::size_t start)
            : widths(widths), text(text), start(start)
        {
        }
        PieceWidths* widths;
        std::string_view text;
        std::size_t start;
        std::size_t wordStart = std::string_view::npos, wordEnd = 0;
        float width = 0;
        float slack = 0; // pixels of rounding the sum may be off by

        void add(std::size_t at, std::size_t end)
        {
            if (wordStart == std::string_view::npos)
                width = (*widths)(text.substr(at, end - at));
            else
                width += (*widths)(text.substr(wordStart, end - wordStart)) -
                    (*widths)(text.substr(wordStart, wordEnd - wordStart));
            slack += 2;
            wordStart = at;
            wordEnd = end;
        }
    };

    // Whether the prefix [start, end) fits. The estimate settles it when it is clear of the
    // wrap width by more than its rounding; only a prefix that ends near the edge is measured
    // whole. Right-to-left paragraphs are reordered as a whole, so they are always measured.
    bool prefixFits(PrefixEstimate& estimate, std::string_view text, std::size_t start, std::size_t at, std::size_t end)
    {
        if (m_bound)
            return float((*m_prefixSums)[m_paragraphStart + end] - (*m_prefixSums)[m_paragraphStart + start]) +
                m_bound->overhang() <=
                m_wrapWidth;
        if (!estimate.widths || m_rightToLeft)
            return fits(text.substr(start, end - start));
        estimate.add(at, end);
        if (estimate.width + estimate.slack <= m_wrapWidth)
            return true;
        if (estimate.width - estimate.slack > m_wrapWidth)
            return false;
        // The whole measure also anchors the sum: later words add only their own rounding.
        // Lines often open alike, so the prefix is remembered with the pieces.
        estimate.width = (*estimate.widths)(text.substr(start, end - start));
        estimate.slack = 1;
        return estimate.width <= m_wrapWidth;
    }

    static std::string_view trimEnd(std::string_view run)
    {
        while (!run.empty() && run.back() == ' ')
            run.remove_suffix(1);
        return run;
    }

    void emit(std::string_view run, std::size_t start)
    {
        if (!m_measureLines) {
            m_out.lines.push_back({std::string(), 0, m_paragraphStart + start, m_rightToLeft});
            return;
        }
        float width = measure(m_font, m_fontSize, run);
        m_out.lines.push_back({std::string(run), width, m_paragraphStart + start, m_rightToLeft});
        m_out.width = std::max(m_out.width, width);
    }

public:
    std::size_t m_paragraphStart = 0; // of the paragraph in the whole text

private:
    bool m_rightToLeft = false;
    TTF_Font* m_font;
    int m_fontSize;
    float m_wrapWidth;
    TextLayout& m_out;
    bool m_measureLines;
    const WidthBound* m_bound = nullptr;
    const std::vector<int>* m_prefixSums = nullptr;
    bool m_unsettled = false;
};

// `measureLines` false breaks the lines without keeping their text or width, for callers
// that only need how many lines there are.
TextLayout computeLayout(std::string_view utf8, int fontSize, float wrapWidth, bool measureLines = true)
{
    TTF_Font* font = FontCache::font(fontSize);
    TextLayout out;
    out.lineHeight = lineSkip(font, fontSize);
    std::string text = validUtf8(utf8);
    std::erase(text, '\r');
    if (!text.empty()) {
        LineBreaker breaker(font, fontSize, wrapWidth, out, measureLines);
        std::string_view rest = text;
        while (true) {
            std::size_t newline = rest.find('\n');
            breaker.m_paragraphStart = std::size_t(rest.data() - text.data());
            breaker.paragraph(rest.substr(0, newline));
            if (newline == std::string_view::npos)
                break;
            rest.remove_prefix(newline + 1);
        }
    }
    out.height = float(out.lines.size()) * out.lineHeight;
    return out;
}

// At least as many lines as the layout of `text` has, counted with the bounds of the
// UI font file and no font library; nothing when the bounds cannot settle it (a
// character outside them, a word wider than the line).
std::optional<std::size_t> mostLines(std::string_view text, const WidthBound& bound, float wrapWidth)
{
    // Kept between calls: a story check asks this of thousands of lines, each at two
    // widths one after the other, so the sums of the last text are kept with it.
    static std::vector<int> sums;
    static std::string summed;
    static const WidthBound* summedWith = nullptr;
    static TextLayout out;
    if (summedWith != &bound || text != summed) {
        // Text the bounds cover is printable ASCII and newlines, which cleaning leaves as it is.
        summedWith = nullptr;
        if (!bound.prefixSums(text, sums))
            return std::nullopt;
        summed.assign(text);
        summedWith = &bound;
    }
    if (text.empty())
        return 0;
    out.lines.clear();
    LineBreaker breaker(nullptr, 0, wrapWidth, out, false);
    breaker.useBounds(bound, sums);
    std::string_view rest = text;
    while (true) {
        std::size_t newline = rest.find('\n');
        breaker.m_paragraphStart = std::size_t(rest.data() - text.data());
        breaker.paragraph(rest.substr(0, newline));
        if (breaker.unsettled())
            return std::nullopt;
        if (newline == std::string_view::npos)
            break;
        rest.remove_prefix(newline + 1);
    }
    return out.lines.size();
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
        return std::hash<std::string>()(key.text) ^ (std::hash<int>()(key.fontSize) * 31) ^
            (std::hash<float>()(key.wrapWidth) * 131);
    }
};

// Recent answers by text, size and width: screens are built anew at every visit and
// measure the same titles and captions each time.
template<class Value>
class RecentAnswers {
public:
    template<class Compute>
    Value get(std::string_view utf8, int fontSize, float wrapWidth, Compute compute)
    {
        LayoutKey key {std::string(utf8), fontSize, wrapWidth};
        if (auto found = m_answers.find(key); found != m_answers.end())
            return found->second;
        if (m_answers.size() >= 512)
            m_answers.clear();
        Value value = compute();
        m_answers.emplace(std::move(key), value);
        return value;
    }

private:
    std::unordered_map<LayoutKey, Value, LayoutKeyHash> m_answers;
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

std::string replacedInvalidUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = sequenceLength(text, at);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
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
    static RecentAnswers<TextLayout> recent;
    return recent.get(utf8, fontSize, wrapWidth, [&] { return computeLayout(utf8, fontSize, wrapWidth); });
}

TextLayout TextMeasure::reveal(std::string_view wholeUtf8, std::string_view shownUtf8, int fontSize, float wrapWidth)
{
    std::string whole = validUtf8(wholeUtf8), shown = validUtf8(shownUtf8);
    std::erase(whole, '\r');
    std::erase(shown, '\r');
    if (!whole.starts_with(shown))
        return layout(shownUtf8, fontSize, wrapWidth);
    TextLayout out = layout(wholeUtf8, fontSize, wrapWidth);
    TTF_Font* font = FontCache::font(fontSize);
    std::size_t shownEnd = shown.size();
    out.width = 0;
    for (TextLine& line : out.lines) {
        std::size_t lineEnd = line.begin + line.text.size();
        if (shownEnd < lineEnd) {
            line.text.resize(shownEnd > line.begin ? shownEnd - line.begin : 0);
            line.width = measure(font, fontSize, line.text);
        }
        out.width = std::max(out.width, line.width);
    }
    return out;
}

float TextMeasure::preferredHeight(std::string_view utf8, int fontSize, float wrapWidth)
{
    // Only the line count matters here; a story check asks this of every line once, so
    // the lines are broken without measuring each one whole.
    static RecentAnswers<float> recent;
    return recent.get(utf8, fontSize, wrapWidth,
                      [&] { return computeLayout(utf8, fontSize, wrapWidth, false).height; });
}

bool TextMeasure::fitsHeight(std::string_view utf8, int fontSize, float wrapWidth, float maxHeight)
{
    if (const WidthBound* bound = WidthBound::forSize(fontSize))
        if (auto lines = mostLines(utf8, *bound, wrapWidth); lines && *lines * bound->lineSkipAtMost() <= maxHeight)
            return true;
    return preferredHeight(utf8, fontSize, wrapWidth) <= maxHeight;
}

float TextMeasure::lineHeight(int fontSize) { return lineSkip(FontCache::font(fontSize), fontSize); }

std::string TextMeasure::fittingStart(std::string_view utf8, int fontSize, float wrapWidth, float maxHeight,
                                      std::string_view ellipsis)
{
    auto fits = [&](std::size_t length) {
        std::string candidate(utf8.substr(0, length));
        candidate += ellipsis;
        return preferredHeight(candidate, fontSize, wrapWidth) <= maxHeight;
    };
    auto boundaryAtOrBefore = [&](std::size_t at) {
        while (at > 0 && at < utf8.size() && isContinuation((unsigned char)utf8[at]))
            --at;
        return at;
    };
    // No character is narrower than a sixth of the size (nor a line shorter), so the box
    // holds at most this many bytes of any text: the search lays out no more than that.
    const float lines = std::max(1.f, std::floor(maxHeight / std::max(1.f, lineHeight(fontSize))));
    const double perLine = std::isfinite(wrapWidth) ? wrapWidth / std::max(1.0, fontSize / 6.0) + 1 : 1e9;
    const std::size_t room = std::size_t(std::min<double>(double(utf8.size()), lines * perLine * 4 + 4));
    if (room >= utf8.size() && fitsHeight(utf8, fontSize, wrapWidth, maxHeight))
        return std::string(utf8);
    std::size_t low = 0, high = boundaryAtOrBefore(room);
    while (low < high) {
        std::size_t middle = boundaryAtOrBefore(low + (high - low + 1) / 2);
        if (middle <= low) {
            // Between low and high there is no other boundary: try high itself.
            if (fits(high))
                low = high;
            break;
        }
        if (fits(middle))
            low = middle;
        else
            high = boundaryAtOrBefore(middle - 1);
    }
    // Cut at the last space within the part that fits, when there is one near its end.
    std::size_t cut = low;
    if (std::size_t space = utf8.substr(0, low).find_last_of(' '); space != std::string_view::npos && space + 24 >= low)
        cut = space;
    std::string out(utf8.substr(0, cut));
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    out += ellipsis;
    return out;
}

int TextMeasure::fittedSize(std::string_view utf8, int fontSize, int minFontSize, float width, float height, bool wrap)
{
    if (minFontSize >= fontSize)
        return fontSize;
    const float wrapWidth = wrap ? width : std::numeric_limits<float>::infinity();
    auto fits = [&](int size) {
        TextLayout fitted = layout(utf8, size, wrapWidth);
        return fitted.height <= height && fitted.width <= width;
    };
    if (fits(fontSize))
        return fontSize;
    // A smaller size never takes more room, so the largest size that fits is halved
    // for: a few layouts rather than one a size (a long line is laid out whole each time).
    int fitting = minFontSize, tooLarge = fontSize;
    while (tooLarge - fitting > 1) {
        const int size = fitting + (tooLarge - fitting) / 2;
        (fits(size) ? fitting : tooLarge) = size;
    }
    return fitting;
}

std::vector<char32_t> TextMeasure::missingGlyphs(std::string_view utf8)
{
    // Text the UI font draws whole is settled from its file's character map, without
    // the font library or the system's font list; ASCII needs no cleaning.
    const FontFile* font = FontCache::uiFontFile();
    // Which ASCII characters the UI font draws, asked of its character map once.
    static const std::array<bool, 0x100> asciiDrawn = [&] {
        std::array<bool, 0x100> drawn {}; // false past ASCII: those take the longer way
        for (char32_t c = 0; font && c < 0x80; ++c)
            drawn[c] = c < 0x20 || c == 0x7F || font->provides(c);
        return drawn;
    }();
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return asciiDrawn[(unsigned char)c]; }))
        return {};
    const std::string text = validUtf8(utf8);
    if (font) {
        bool whole = true;
        for (std::size_t at = 0; at < text.size() && whole; at = nextCodepoint(text, at)) {
            char32_t c = codepointAt(text, at);
            whole = c < 0x20 || c == 0x7F || font->provides(c);
        }
        if (whole)
            return {};
    }
    return engine::missingGlyphs(text);
}

float TextMeasure::width(std::string_view utf8, int fontSize)
{
    static RecentAnswers<float> recent;
    return recent.get(utf8, fontSize, 0, [&] { return measure(FontCache::font(fontSize), fontSize, validUtf8(utf8)); });
}

} // namespace engine
