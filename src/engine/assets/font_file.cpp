// Reading the few TrueType tables the text checks need: head (units per em, loca's
// form), hhea (line metrics, how many advances hmtx holds), maxp (glyph count), hmtx
// (advances), loca and glyf (each outline's horizontal extent) and the Unicode part of
// cmap (formats 4 and 12). Every offset is checked against the file before it is read.
#include "engine/assets/font_file.h"

#include "engine/assets/mapped_file.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Numbers in the file are stored high byte first, so they are assembled byte by byte, which also
// works at odd addresses. The reads check nothing themselves: the caller must already have shown
// that the range lies in the file.
struct Reader {
    const unsigned char* bytes;
    std::size_t size;

    // The remaining size is compared, not offset + length, so a huge length from the file cannot
    // wrap round. With size 100 and offset 90, a length of 20 fails because only 10 bytes are
    // left.
    bool holds(std::size_t offset, std::size_t length) const { return offset <= size && length <= size - offset; }
    std::uint32_t u16(std::size_t at) const { return std::uint32_t(bytes[at]) << 8 | bytes[at + 1]; }
    // Narrowing to 16 bits first brings the sign back: 0xFFFE reads as -2, not 65534.
    int s16(std::size_t at) const { return int(std::int16_t(std::uint16_t(u16(at)))); }
    std::uint32_t u32(std::size_t at) const { return u16(at) << 16 | u16(at + 2); }
};

} // namespace

std::optional<FontFile> FontFile::read(const std::filesystem::path& path)
{
    // Mapped rather than read: the checks touch a few pages of it.
    auto file = MappedFile::open(path);
    if (!file)
        return std::nullopt;
    const Reader f {file->bytes(), file->size()};
    // An empty file maps to a null pointer with size 0 and is turned away here, before any read.
    if (!f.holds(0, 12))
        return std::nullopt;
    // TrueType outlines only: 'OTTO' (CFF) and 'ttcf' (a collection) are left to the
    // font library.
    const std::uint32_t version = f.u32(0);
    if (version != 0x00010000 && version != 0x74727565) // 'true'
        return std::nullopt;
    const std::uint32_t tableCount = f.u16(4);
    // The whole table directory, 16 bytes a record after the 12-byte header, is checked once so
    // that the search below can read records freely.
    if (!f.holds(12, std::size_t(tableCount) * 16))
        return std::nullopt;
    // Finds a table by its four-letter tag. One that runs past the end of the file counts as
    // absent, so any table returned lies wholly inside the file.
    auto table = [&](const char* tag) -> std::optional<Table> {
        for (std::uint32_t i = 0; i < tableCount; ++i) {
            std::size_t record = 12 + std::size_t(i) * 16;
            if (std::memcmp(f.bytes + record, tag, 4) != 0)
                continue;
            Table found {f.u32(record + 8), f.u32(record + 12)};
            if (!f.holds(found.offset, found.length))
                return std::nullopt;
            return found;
        }
        return std::nullopt;
    };
    auto head = table("head"), hhea = table("hhea"), maxp = table("maxp"), hmtx = table("hmtx"), loca = table("loca"),
         glyf = table("glyf"), cmap = table("cmap");
    // The least lengths cover the furthest field read from each table below: hhea, for example, is
    // read at 34 for two bytes, hence 36.
    if (!head || !hhea || !maxp || !hmtx || !loca || !glyf || !cmap || head->length < 54 || hhea->length < 36 ||
        maxp->length < 6 || cmap->length < 4)
        return std::nullopt;

    FontFile font;
    font.m_unitsPerEm = int(f.u16(head->offset + 18));
    font.m_longOffsets = f.s16(head->offset + 50) == 1;
    font.m_ascender = f.s16(hhea->offset + 4);
    font.m_descender = f.s16(hhea->offset + 6);
    font.m_lineGap = f.s16(hhea->offset + 8);
    font.m_horizontalMetrics = f.u16(hhea->offset + 34);
    font.m_glyphCount = f.u16(maxp->offset + 4);
    // These checks are what glyphMetrics relies on. A metric count of zero would make its "count -
    // 1" wrap, and loca needs one entry more than there are glyphs because a glyph ends where the
    // next begins: 3 glyphs with short offsets take 8 bytes.
    if (font.m_unitsPerEm < 16 || font.m_horizontalMetrics == 0 || font.m_horizontalMetrics > font.m_glyphCount ||
        hmtx->length < std::size_t(font.m_horizontalMetrics) * 4 ||
        loca->length < (std::size_t(font.m_glyphCount) + 1) * (font.m_longOffsets ? 4 : 2))
        return std::nullopt;
    font.m_hmtx = *hmtx;
    font.m_loca = *loca;
    font.m_glyf = *glyf;

    // The Unicode character map the font library picks: a full-range one (Windows
    // UCS-4 or Unicode 2.0 full) if any, else any Unicode one, the later one of a kind.
    const std::uint32_t mapCount = f.u16(cmap->offset + 2);
    if (cmap->length < 4 + std::size_t(mapCount) * 8)
        return std::nullopt;
    auto isFullRange = [](std::uint32_t platform, std::uint32_t encoding) {
        return (platform == 3 && encoding == 10) || (platform == 0 && (encoding == 4 || encoding == 6));
    };
    auto isUnicode = [](std::uint32_t platform, std::uint32_t encoding) {
        return (platform == 3 && (encoding == 1 || encoding == 10)) || (platform == 0 && encoding != 5);
    };
    std::optional<std::size_t> chosen;
    // The second pass, which accepts any Unicode map, finds something only when the first left
    // nothing chosen. Counting down is what makes the later record win.
    for (bool fullRangeOnly : {true, false})
        for (std::uint32_t i = mapCount; i-- > 0 && !chosen;) {
            std::size_t record = cmap->offset + 4 + std::size_t(i) * 8;
            std::uint32_t platform = f.u16(record), encoding = f.u16(record + 2);
            if (fullRangeOnly ? isFullRange(platform, encoding) : isUnicode(platform, encoding))
                chosen = cmap->offset + std::size_t(f.u32(record + 4));
        }
    // The subtable's offset comes from the file and has not been checked yet, so its first four
    // bytes are tested before the format is read.
    if (!chosen || !f.holds(*chosen, 4))
        return std::nullopt;
    font.m_charMapFormat = int(f.u16(*chosen));
    if (font.m_charMapFormat == 4) {
        std::size_t length = f.u16(*chosen + 2);
        if (length < 16 || !f.holds(*chosen, length))
            return std::nullopt;
        std::size_t segments = f.u16(*chosen + 6) / 2;
        // Format 4 has 14 bytes of header, four arrays of two bytes per segment and two bytes of
        // padding after the first array: 2 segments need 32 bytes.
        if (16 + segments * 8 > length)
            return std::nullopt;
        font.m_charMap = {*chosen, length};
    } else if (font.m_charMapFormat == 12) {
        if (!f.holds(*chosen, 16))
            return std::nullopt;
        std::size_t length = f.u32(*chosen + 4);
        std::size_t groups = f.u32(*chosen + 12);
        // Dividing the room left avoids multiplying a group count that may be huge: a length of 40
        // leaves 24 bytes, so at most 2 groups.
        if (length < 16 || !f.holds(*chosen, length) || groups > (length - 16) / 12)
            return std::nullopt;
        font.m_charMap = {*chosen, length};
    } else
        return std::nullopt;
    // Copies of the font share this one mapping, which lasts until the last of them is gone.
    font.m_file = std::make_shared<const MappedFile>(std::move(*file));
    return font;
}

// Relies on read() having checked that the segment arrays fit; only the glyph array, reached
// through offsets in the file, is checked here.
std::uint32_t FontFile::lookUpFormat4(char32_t codepoint) const
{
    if (codepoint > 0xFFFF)
        return 0;
    const Reader f {m_file->bytes(), m_file->size()};
    const std::size_t base = m_charMap.offset;
    const std::size_t segments = f.u16(base + 6) / 2;
    const std::size_t ends = base + 14, starts = ends + segments * 2 + 2, deltas = starts + segments * 2,
                      rangeOffsets = deltas + segments * 2;
    // The first segment that ends at or after the character.
    std::size_t low = 0, high = segments;
    // Segments before low end before the character, and those from high on do not. With ends 0x7E,
    // 0xFF and 0xFFFF, 0xE9 settles on segment 1.
    while (low < high) {
        std::size_t mid = (low + high) / 2;
        if (f.u16(ends + mid * 2) < codepoint)
            low = mid + 1;
        else
            high = mid;
    }
    if (low == segments)
        return 0;
    const std::uint32_t start = f.u16(starts + low * 2);
    // The character falls in the gap before this segment, so the font does not map it.
    if (codepoint < start)
        return 0;
    const std::uint32_t delta = f.u16(deltas + low * 2);
    const std::size_t rangeAt = rangeOffsets + low * 2;
    const std::uint32_t rangeOffset = f.u16(rangeAt);
    // The sum wraps at 16 bits, which lets a delta act as a negative number: 0x41 + 0xFFE3 gives
    // glyph 0x24.
    if (rangeOffset == 0)
        return (codepoint + delta) & 0xFFFF;
    // The offset counts bytes from its own entry, not from the start of the table. An entry at 100
    // holding 8 puts the segment's third character at 100 + 8 + 4 = 112.
    const std::size_t at = rangeAt + rangeOffset + (codepoint - start) * 2;
    if (at + 2 > m_charMap.offset + m_charMap.length)
        return 0;
    const std::uint32_t glyph = f.u16(at);
    // A stored 0 means no glyph and must skip the delta, or a missing character would turn into
    // some other glyph.
    return glyph == 0 ? 0 : (glyph + delta) & 0xFFFF;
}

// Groups are 12 bytes: first character, last character, glyph of the first. The search finds the
// first group ending at or after the character; in a group from 0x1F600 with glyph 500, 0x1F603
// gives 503.
std::uint32_t FontFile::lookUpFormat12(char32_t codepoint) const
{
    const Reader f {m_file->bytes(), m_file->size()};
    const std::size_t groups = f.u32(m_charMap.offset + 12), first = m_charMap.offset + 16;
    std::size_t low = 0, high = groups;
    while (low < high) {
        std::size_t mid = (low + high) / 2;
        if (f.u32(first + mid * 12 + 4) < codepoint)
            low = mid + 1;
        else
            high = mid;
    }
    if (low == groups)
        return 0;
    const std::size_t group = first + low * 12;
    const std::uint32_t start = f.u32(group);
    return codepoint < start ? 0 : f.u32(group + 8) + (codepoint - start);
}

std::uint32_t FontFile::glyphIndex(char32_t codepoint) const
{
    // read() accepts formats 4 and 12 only, so anything but 4 is 12 here.
    std::uint32_t glyph = m_charMapFormat == 4 ? lookUpFormat4(codepoint) : lookUpFormat12(codepoint);
    // An index past the font's glyphs draws nothing of its own.
    return glyph < m_glyphCount ? glyph : 0;
}

std::optional<FontFile::Glyph> FontFile::glyph(char32_t codepoint) const
{
    std::uint32_t index = glyphIndex(codepoint);
    if (index == 0)
        return std::nullopt;
    return glyphMetrics(index);
}

// The glyph must be below m_glyphCount, since loca is read at glyph + 1 too; glyphIndex ensures
// that for glyph().
std::optional<FontFile::Glyph> FontFile::glyphMetrics(std::uint32_t glyph) const
{
    const Reader f {m_file->bytes(), m_file->size()};
    Glyph out;
    // Glyphs past the last full metric share its advance: with 3 metrics, glyph 7 uses entry 2.
    out.advance = int(f.u16(m_hmtx.offset + std::size_t(std::min(glyph, m_horizontalMetrics - 1)) * 4));
    // Short offsets are stored halved, so a stored 50 means byte 100 of glyf.
    auto offset = [&](std::uint32_t i) -> std::size_t {
        return m_longOffsets ? f.u32(m_loca.offset + std::size_t(i) * 4)
                             : f.u16(m_loca.offset + std::size_t(i) * 2) * 2;
    };
    const std::size_t begin = offset(glyph), end = offset(glyph + 1);
    if (end <= begin)
        return out; // no outline: a space
    // An outline starts with a 10-byte header holding the extents read below. One too short for
    // it, or reaching past glyf, gives no metrics at all rather than wrong ones.
    if (end - begin < 10 || end > m_glyf.length)
        return std::nullopt;
    out.xMin = f.s16(m_glyf.offset + begin + 2);
    out.xMax = f.s16(m_glyf.offset + begin + 6);
    return out;
}

} // namespace engine
