/*
 * Builds the archive in memory. finish goes over the entries once, appending each header and its
 * data to the output while collecting the matching directory record in a second string, which
 * follows the last entry. It leaves the entries as they are, so it can be called again, also after
 * more have been added.
 */
#include "zip_writer.h"

#include <cstdint>
#include <stdexcept>

#include <zlib.h>

namespace novel::content {
namespace {

// Low byte first on any machine: 0x1234 is written as 34 12.
void put16(std::string& out, std::uint32_t v)
{
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}
void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// 1 January 2020, 00:00, in the archive's date and time fields.
constexpr std::uint32_t kDosTime = 0;
// Years since 1980 sit from bit 9, the month from bit 5, the day below: 40, 1 and 1 give 0x5021.
constexpr std::uint32_t kDosDate = ((2020 - 1980) << 9) | (1 << 5) | 1;

} // namespace

void ZipWriter::add(std::string name, std::string data)
{
    // Checked before the moves, since the message still needs the name. The limits come from the
    // 32-bit size and 16-bit name length fields.
    if (data.size() >= 0xffffffffu || name.size() >= 0xffff)
        throw std::invalid_argument("zip entry too large: " + name);
    m_entries.push_back({std::move(name), std::move(data)});
}

std::string ZipWriter::finish() const
{
    std::string out;
    std::string directory;
    for (const auto& entry : m_entries) {
        const auto crc = static_cast<std::uint32_t>(
            crc32(0L, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size())));
        const auto size = static_cast<std::uint32_t>(entry.data.size());
        const auto nameLength = static_cast<std::uint32_t>(entry.name.size());
        // Taken before the header is appended, so it points at the entry's start; the directory
        // record stores it.
        const auto offset = static_cast<std::uint32_t>(out.size());
        // 30 is the length of the local header without the name.
        if (out.size() + 30 + entry.name.size() + entry.data.size() >= 0xffffffffu)
            throw std::runtime_error("zip archive too large");

        put32(out, 0x04034b50);
        put16(out, 10); // version needed
        put16(out, 0);  // flags
        put16(out, 0);  // stored
        put16(out, kDosTime);
        put16(out, kDosDate);
        put32(out, crc);
        put32(out, size);
        put32(out, size);
        put16(out, nameLength);
        put16(out, 0); // extra field
        out += entry.name;
        out += entry.data;

        put32(directory, 0x02014b50);
        put16(directory, 20); // made by
        put16(directory, 10); // version needed
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, kDosTime);
        put16(directory, kDosDate);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, nameLength);
        put16(directory, 0); // extra
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += entry.name;
    }
    // Must be read before the directory is appended, as it marks where that begins.
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(m_entries.size()));
    put16(out, static_cast<std::uint32_t>(m_entries.size()));
    put32(out, static_cast<std::uint32_t>(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

} // namespace novel::content
