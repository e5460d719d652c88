#pragma once
// Shrinks a picture to a smaller size by averaging the area of it each new pixel covers,
// weighted by alpha so that fully transparent pixels lend no colour to their
// neighbours. Rows come out a band at a time, so a shrunk picture on its way into a
// texture needs no buffer of its whole size.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Picture;

class PictureShrinker {
public:
    // `width` and `height` are at least 1 and at most the picture's own.
    PictureShrinker(const Picture& source, int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Writes rows [first, first + count) as RGBA, `width` * 4 bytes a row, into `out`.
    void rows(int first, int count, std::uint8_t* out);

private:
    // Which source pixels a new pixel covers along one side, and how much of each.
    struct Taps {
        std::vector<int> first, count;
        std::vector<float> weight; // count[i] entries from the running offset, summing to 1
        std::vector<std::size_t> offset;
    };
    static Taps taps(int from, int to);

    const Picture& m_source;
    int m_width, m_height;
    Taps m_across, m_down;
    std::vector<float> m_row; // one source-wide row of alpha-weighted sums
};

} // namespace engine
