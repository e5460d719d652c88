/*
 * Builds zip archives as byte strings in memory, with members stored as they are or with a single
 * deflated member. Both builders write a member's local header and data to one string and its
 * central directory record to a second, then append the directory and the end record that tells
 * where it starts. Readers find the fields by position, so no put16 or put32 may be dropped or
 * moved, zeros included. Two small helpers turn bytes into text and back for the tests.
 */
#pragma once
// A zip archive built in memory (stored entries), for bundle tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include <zlib.h>

namespace novel::testing {

// The CRC-32 that zip headers carry, worked out bit by bit without a table. Empty data gives 0,
// the complement of the untouched start value. Inside this namespace a plain crc32 means this
// function, so zlib's has to be called as ::crc32.
inline std::uint32_t crc32(const std::vector<std::byte>& data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::byte b : data) {
        crc ^= std::uint32_t(b);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only when a one is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string zipArchive(const std::vector<std::pair<std::string, std::vector<std::byte>>>& entries)
{
    std::string out, directory;
    // Zip numbers are little-endian: 0x1234 goes out as 34 12. put32 builds on this by writing its
    // low half first.
    auto put16 = [](std::string& s, std::uint16_t v) {
        s += char(v & 0xFF);
        s += char(v >> 8);
    };
    auto put32 = [&](std::string& s, std::uint32_t v) {
        put16(s, std::uint16_t(v & 0xFFFF));
        put16(s, std::uint16_t(v >> 16));
    };
    for (auto& [name, data] : entries) {
        // The offset is taken before anything of this entry is written, so it is where the local
        // header begins: 0 for the first entry. The directory record repeats it below.
        std::uint32_t offset = std::uint32_t(out.size()), crc = crc32(data), size = std::uint32_t(data.size());
        put32(out, 0x04034b50);
        put16(out, 10);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, crc);
        // Packed and unpacked size are the same number, because the data is stored uncompressed.
        put32(out, size);
        put32(out, size);
        // The length has 16 bits, so a name must stay below 65536 bytes.
        put16(out, std::uint16_t(name.size()));
        put16(out, 0);
        out += name;
        out.append(reinterpret_cast<const char*>(data.data()), data.size());
        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 10);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, std::uint16_t(name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += name;
    }
    // Taken before the directory is appended; afterwards out.size() would point behind it.
    std::uint32_t directoryOffset = std::uint32_t(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The count of entries on this disk, then the count in all, equal for an archive in one piece.
    // Both have 16 bits, so at most 65535 entries fit.
    put16(out, std::uint16_t(entries.size()));
    put16(out, std::uint16_t(entries.size()));
    put32(out, std::uint32_t(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

// A zip of one deflated member: `size` bytes that repeat `head`'s first byte after
// `head`, so that a few kilobytes of archive inflate to a member of any size (a bomb).
inline std::string zipBomb(const std::string& name, const std::vector<std::byte>& head, std::uint32_t size)
{
    std::vector<std::byte> data = head;
    // Fills up with zero bytes to exactly `size`; a head longer than `size` is cut.
    data.resize(size, std::byte {0});
    z_stream z {};
    // Negative window bits make a raw deflate stream without zlib's header and trailer, which is
    // the form a zip member holds.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the packed data can take, so one deflate call with
    // Z_FINISH has room for everything. It needs the initialised stream, since the bound depends
    // on its settings.
    std::string packed(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = uInt(packed.size());
    deflate(&z, Z_FINISH);
    // Cuts the buffer from the bound to what was really written; otherwise the spare zeros would
    // count as member data.
    packed.resize(z.total_out);
    deflateEnd(&z);
    // The checksum covers the unpacked bytes, not the packed ones, as a reader compares it after
    // inflating.
    std::uint32_t crc = std::uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));

    std::string out, directory;
    auto put16 = [](std::string& s, std::uint16_t v) {
        s += char(v & 0xFF);
        s += char(v >> 8);
    };
    auto put32 = [&](std::string& s, std::uint32_t v) {
        put16(s, std::uint16_t(v & 0xFFFF));
        put16(s, std::uint16_t(v >> 16));
    };
    auto packedSize = std::uint32_t(packed.size());
    put32(out, 0x04034b50);
    put16(out, 20);
    put16(out, 0);
    put16(out, 8);
    put16(out, 0);
    put16(out, 0x21);
    put32(out, crc);
    // Here the two sizes differ: packed first, then unpacked.
    put32(out, packedSize);
    put32(out, size);
    put16(out, std::uint16_t(name.size()));
    put16(out, 0);
    out += name;
    out += packed;
    put32(directory, 0x02014b50);
    put16(directory, 20);
    put16(directory, 20);
    put16(directory, 0);
    put16(directory, 8);
    put16(directory, 0);
    put16(directory, 0x21);
    put32(directory, crc);
    put32(directory, packedSize);
    put32(directory, size);
    put16(directory, std::uint16_t(name.size()));
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, 0);
    // The only member begins the archive, so its local header is at offset 0.
    put32(directory, 0);
    directory += name;
    std::uint32_t directoryOffset = std::uint32_t(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, 1);
    put16(out, 1);
    put32(out, std::uint32_t(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

inline std::string asText(const std::vector<std::byte>& bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Copies the characters, so the result doesn't depend on the text staying alive. A plain literal
// ends at its first zero byte, as the view is made from a C string.
inline std::vector<std::byte> asBytes(std::string_view text)
{
    auto* first = reinterpret_cast<const std::byte*>(text.data());
    return std::vector<std::byte>(first, first + text.size());
}

} // namespace novel::testing
