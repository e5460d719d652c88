/*
 * Turns a pixel buffer into the bytes of a PNG held in a string. Each row is replaced by a filter
 * number and its differences from neighbouring pixels, zlib packs all rows into one stream, and
 * that stream is framed as a chunk behind the signature. Chunk order matters: IHDR has to lead,
 * because a reader needs the sizes first, and IEND closes the file.
 */
#include "png_writer.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <zlib.h>

namespace novel::content {
namespace {

// PNG puts the highest byte first whatever the host's byte order, hence the shifts: 300 becomes 0,
// 0, 1, 44.
void appendBigEndian(std::string& out, std::uint32_t value)
{
    out += static_cast<char>((value >> 24) & 0xff);
    out += static_cast<char>((value >> 16) & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
    out += static_cast<char>(value & 0xff);
}

void appendChunk(std::string& out, const char type[4], const std::string& data)
{
    // The length counts the data alone, while the checksum below also covers the four type
    // letters. For the empty IEND the length is 0 and the checksum covers just the type.
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

// Picks whichever of left, up and upper left lies nearest to a + b - c. With 50, 60 and 52 the
// estimate is 58, the distances are 8, 2 and 6, so 60 wins. Ties go to a, then b, because decoders
// repeat the same choice.
int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Filters every row with the filter that leaves the smallest sum of magnitudes, the
// usual heuristic; gradients then mostly become runs of small numbers.
std::vector<std::uint8_t> filterRows(int width, int height, int channels, std::span<const std::uint8_t> px)
{
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    std::vector<std::uint8_t> out;
    out.reserve((stride + 1) * static_cast<std::size_t>(height));
    std::vector<std::uint8_t> candidate(stride);
    std::vector<std::uint8_t> best(stride);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = px.data() + static_cast<std::size_t>(y) * stride;
        const std::uint8_t* up = y > 0 ? row - stride : nullptr;
        long bestScore = -1;
        std::uint8_t bestType = 0;
        for (std::uint8_t type = 0; type <= 4; ++type) {
            long score = 0;
            for (std::size_t i = 0; i < stride; ++i) {
                // Neighbours are read from the unfiltered picture one whole pixel back, so red is
                // compared with red; outside the picture they count as 0.
                const int a = i >= static_cast<std::size_t>(channels) ? row[i - static_cast<std::size_t>(channels)] : 0;
                const int b = up ? up[i] : 0;
                const int c =
                    (up && i >= static_cast<std::size_t>(channels)) ? up[i - static_cast<std::size_t>(channels)] : 0;
                int predicted = 0;
                switch (type) {
                case 1:
                    predicted = a;
                    break;
                case 2:
                    predicted = b;
                    break;
                case 3:
                    predicted = (a + b) / 2;
                    break;
                case 4:
                    predicted = paeth(a, b, c);
                    break;
                default:
                    break;
                }
                const auto value = static_cast<std::uint8_t>(row[i] - predicted);
                candidate[i] = value;
                // A byte stands for a difference modulo 256, so 250 means -6 and adds 6.
                score += value < 128 ? value : 256 - value;
            }
            // Ties keep the lower filter number. After the swap, candidate holds the old best row,
            // which the next type overwrites in full.
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                bestType = type;
                best.swap(candidate);
            }
        }
        out.push_back(bestType);
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}

} // namespace

std::string encodePng(int width, int height, int channels, std::span<const std::uint8_t> pixels)
{
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
        pixels.size() !=
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(channels))
        throw std::invalid_argument("encodePng: pixel buffer does not match the picture size");

    const std::vector<std::uint8_t> filtered = filterRows(width, height, channels, pixels);
    // compressBound gives the worst-case size; compress2 then stores the real size in packedSize,
    // and the resize below drops the unused tail.
    uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, filtered.data(),
                  static_cast<uLong>(filtered.size()), 6) != Z_OK)
        throw std::runtime_error("encodePng: zlib failed");
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    header += static_cast<char>(8);                     // bit depth
    header += static_cast<char>(channels == 4 ? 6 : 2); // RGBA or RGB
    header += std::string(3, '\0');                     // deflate, adaptive filter, no interlace
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", std::string());
    return png;
}

} // namespace novel::content
