/*
 * Shrinks in two passes per output row: source rows are summed downwards into one float row, which
 * is then summed across into the new pixels. The constructor works out the coverage weights for
 * both directions once, and rows() only reads them. Bands may be asked for in any order, since the
 * row buffer is refilled for each output row. The source is held by reference and must outlive the
 * shrinker.
 */
#include "engine/render/picture_shrinking.h"

#include "engine/core/check.h"
#include "engine/render/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

PictureShrinker::PictureShrinker(const Picture& source, int width, int height)
    : m_source(source), m_width(width), m_height(height)
{
    NOVEL_CHECK(width >= 1 && height >= 1 && width <= source.width() && height <= source.height(),
                "PictureShrinker: the new size must be at least 1x1 and no larger than the picture");
    m_across = taps(source.width(), width);
    m_down = taps(source.height(), height);
    m_row.resize(std::size_t(source.width()) * 4);
}

PictureShrinker::Taps PictureShrinker::taps(int from, int to)
{
    Taps t;
    const double scale = double(from) / to;
    for (int i = 0; i < to; ++i) {
        // Going from 3 to 2, scale is 1.5: pixel 0 covers 0 to 1.5 and takes source pixels 0 and 1
        // with weights 0.667 and 0.333; pixel 1 takes 1 and 2 with 0.333 and 0.667.
        double start = i * scale, end = (i + 1) * scale;
        int first = int(std::floor(start));
        // The cap keeps rounding in `end` from reaching past the last source pixel.
        int last = std::min(from - 1, int(std::ceil(end)) - 1);
        t.first.push_back(first);
        t.count.push_back(last - first + 1);
        t.offset.push_back(t.weight.size());
        for (int j = first; j <= last; ++j)
            t.weight.push_back(float((std::min(end, double(j + 1)) - std::max(start, double(j))) / scale));
    }
    return t;
}

void PictureShrinker::rows(int first, int count, std::uint8_t* out)
{
    const int sourceWidth = m_source.width();
    for (int y = first; y < first + count; ++y) {
        // Down: the source rows this row covers, each colour weighted by its alpha.
        std::fill(m_row.begin(), m_row.end(), 0.f);
        for (int k = 0; k < m_down.count[y]; ++k) {
            const float w = m_down.weight[m_down.offset[y] + k];
            const std::uint8_t* p = m_source.pixel(0, m_down.first[y] + k);
            float* s = m_row.data();
            for (int x = 0; x < sourceWidth; ++x) {
                const float a = w * float(p[4 * x + 3]);
                s[4 * x + 0] += a * float(p[4 * x + 0]);
                s[4 * x + 1] += a * float(p[4 * x + 1]);
                s[4 * x + 2] += a * float(p[4 * x + 2]);
                s[4 * x + 3] += a;
            }
        }
        // Across: the new pixels from those sums.
        std::uint8_t* o = out + std::size_t(y - first) * m_width * 4;
        for (int x = 0; x < m_width; ++x, o += 4) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int k = 0; k < m_across.count[x]; ++k) {
                const float w = m_across.weight[m_across.offset[x] + k];
                const float* s = &m_row[std::size_t(m_across.first[x] + k) * 4];
                r += w * s[0];
                g += w * s[1];
                b += w * s[2];
                a += w * s[3];
            }
            // Sums are never negative: adding a half and cutting off rounds them.
            auto channel = [](float v) { return std::uint8_t(std::min(v, 255.f) + 0.5f); };
            // Divides the alpha weight back out. Opaque red averaged equally with a clear pixel
            // gives r = 32512.5 and a = 127.5, so red stays 255 and alpha becomes 128; zero alpha
            // gives black instead of dividing by zero.
            const float unweight = a > 0 ? 1.f / a : 0.f;
            o[0] = channel(r * unweight);
            o[1] = channel(g * unweight);
            o[2] = channel(b * unweight);
            o[3] = channel(a);
        }
    }
}

} // namespace engine
