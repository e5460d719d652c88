#pragma once
// A TrueType font file's own tables, read directly from the mapped file: which
// characters it has glyphs for, and each glyph's advance and horizontal extent in font
// units. This is what a check over many lines needs to settle most of them without
// starting the font library (which brings the windowing libraries with it); the
// library's own measure stays the truth wherever these figures cannot settle a case.
// Fonts with CFF outlines and font collections are not read (read() gives nothing).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace engine {

class MappedFile;

class FontFile {
public:
    struct Glyph {
        int advance = 0; // font units
        int xMin = 0;    // of the outline, font units; 0 and 0 for a glyph drawn with none
        int xMax = 0;
    };

    // The font at `path`, or nothing when it cannot be read or is not a TrueType font
    // whose tables are whole.
    static std::optional<FontFile> read(const std::filesystem::path& path);

    int unitsPerEm() const { return m_unitsPerEm; }
    // From the horizontal header: baseline to top, baseline to bottom (negative), and
    // the gap between lines, font units.
    int ascender() const { return m_ascender; }
    int descender() const { return m_descender; }
    int lineGap() const { return m_lineGap; }

    // The glyph the character map gives `codepoint`; 0 (the missing-glyph box) when it
    // has none.
    std::uint32_t glyphIndex(char32_t codepoint) const;
    bool provides(char32_t codepoint) const { return glyphIndex(codepoint) != 0; }
    // The metrics of the character's glyph, or nothing when the font has no glyph for it.
    std::optional<Glyph> glyph(char32_t codepoint) const;

private:
    struct Table {
        std::size_t offset = 0, length = 0;
    };

    std::optional<Glyph> glyphMetrics(std::uint32_t glyph) const;
    std::uint32_t lookUpFormat4(char32_t codepoint) const;
    std::uint32_t lookUpFormat12(char32_t codepoint) const;

    std::shared_ptr<const MappedFile> m_file;
    int m_unitsPerEm = 0;
    int m_ascender = 0, m_descender = 0, m_lineGap = 0;
    std::uint32_t m_glyphCount = 0;
    std::uint32_t m_horizontalMetrics = 0; // entries of hmtx with an advance of their own
    bool m_longOffsets = false;            // loca holds 32-bit offsets
    Table m_hmtx, m_loca, m_glyf;
    Table m_charMap; // the Unicode subtable of cmap in use
    int m_charMapFormat = 0;
};

} // namespace engine
