/*
 * Walks an Ogg file page by page, checking bounds before each read and the checksum before a
 * page's fields are used, and stops at the first error. Along the way it notes which streams have
 * ended and the last sample position of the first stream, from which the length follows.
 */
#include "engine/audio/ogg_integrity.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>

namespace engine {

namespace {

// The page checksum: CRC-32 with polynomial 0x04C11DB7, not reflected, starting at 0.
constexpr std::array<std::uint32_t, 256> crcTable = [] {
    // Each entry is the effect of one top byte pushed through eight shifts, so pageCrc can take a
    // whole byte per step. It is computed at compile time.
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
        table[i] = r;
    }
    return table;
}();

std::uint32_t pageCrc(const std::uint8_t* page, std::size_t size)
{
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        std::uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i]; // the checksum field counts as zero
        crc = (crc << 8) ^ crcTable[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

std::uint32_t readLe32(const std::uint8_t* at)
{
    // Built from single bytes, so neither alignment nor the byte order of the machine matters.
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

constexpr std::size_t headerSize = 27;
constexpr std::uint8_t endOfStream = 0x04;

} // namespace

bool looksLikeOgg(std::span<const std::byte> bytes)
{
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

Result<OggSummary, std::string> inspectOgg(std::span<const std::byte> bytes)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::map<std::uint32_t, bool> ended; // serial -> end-of-stream page seen
    bool first = true;
    std::uint32_t firstSerial = 0, vorbisRate = 0;
    std::int64_t lastPosition = -1;
    std::size_t at = 0;
    while (at < bytes.size()) {
        auto where = " at byte " + std::to_string(at);
        // Written as a subtraction because `at` is below the size here and the difference cannot
        // wrap.
        if (bytes.size() - at < headerSize)
            return fail("cut short in a page header" + where);
        if (std::memcmp(data + at, "OggS", 4) != 0 || data[at + 4] != 0)
            return fail("no page" + where);
        std::size_t segments = data[at + 26];
        if (bytes.size() - at < headerSize + segments)
            return fail("cut short in a page header" + where);
        // The segment table holds one length byte per segment. Two segments of 255 and 10 give a
        // body of 265 and a page of 27 + 2 + 265 = 294 bytes.
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i)
            body += data[at + headerSize + i];
        std::size_t pageSize = headerSize + segments + body;
        if (bytes.size() - at < pageSize)
            return fail("cut short in a page" + where);
        if (pageCrc(data + at, pageSize) != readLe32(data + at + 22))
            return fail("damaged page" + where);
        std::uint32_t serial = readLe32(data + at + 14);
        const std::uint8_t* payload = data + at + headerSize + segments;
        if (first) {
            firstSerial = serial;
            // The Vorbis identification packet: type 1, "vorbis", version, channels, rate.
            if (body >= 16 && std::memcmp(payload, "\x01vorbis", 7) == 0)
                vorbisRate = readLe32(payload + 12);
            first = false;
        }
        // Read as signed, so a position of all one bits, used for a page on which no packet ends,
        // becomes -1 and leaves lastPosition alone.
        std::int64_t position =
            std::int64_t(std::uint64_t(readLe32(data + at + 6)) | std::uint64_t(readLe32(data + at + 10)) << 32);
        if (serial == firstSerial && position >= 0)
            lastPosition = position;
        // Once set, the mark stays, whatever later pages of the same stream carry.
        ended[serial] = ended[serial] || (data[at + 5] & endOfStream);
        at += pageSize;
    }
    if (ended.empty())
        return fail(std::string("no pages"));
    for (auto& [serial, done] : ended)
        if (!done)
            return fail(std::string("cut short: a stream has no end page"));
    OggSummary summary;
    // A last position of 441000 at a rate of 44100 gives 10 seconds. Without a Vorbis rate or a
    // positive position the length stays 0.
    if (vorbisRate > 0 && lastPosition > 0)
        summary.vorbisSeconds = double(lastPosition) / vorbisRate;
    return summary;
}

} // namespace engine
