/*
 * Measures loudness and scales clips to a target. Both channels run through two filters in series,
 * their squared outputs are added per frame, and overlapping blocks of that power are averaged,
 * with quiet blocks left out in two passes. masterTo relies on this measurement before and after
 * each gain change.
 */
#include "loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace novel::content {
namespace {

// A second-order filter with a0 already divided out. z1 and z2 carry state between samples, so
// samples must arrive in order and each channel needs its own instance.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double run(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K-weighting curve, designed for any sample rate.
Biquad highShelf(int rate)
{
    const double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
    const double a = std::pow(10.0, gain / 40.0), w = 2 * std::numbers::pi * f0 / rate;
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w), sa = 2 * std::sqrt(a) * alpha;
    const double a0 = (a + 1) - (a - 1) * c + sa;
    return {a * ((a + 1) + (a - 1) * c + sa) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
            a * ((a + 1) + (a - 1) * c - sa) / a0, 2 * ((a - 1) - (a + 1) * c) / a0, ((a + 1) - (a - 1) * c - sa) / a0};
}

Biquad highPass(int rate)
{
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double w = 2 * std::numbers::pi * f0 / rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    const double a0 = 1 + alpha;
    return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

// The floor keeps log10 finite for digital silence, which comes out near -120.7.
double lufs(double meanSquare) { return -0.691 + 10 * std::log10(std::max(meanSquare, 1e-12)); }

} // namespace

double integratedLoudness(const std::vector<float>& samples, int rate)
{
    const std::size_t frames = samples.size() / 2;
    std::vector<double> power(frames);
    for (int ch = 0; ch < 2; ++ch) {
        Biquad shelf = highShelf(rate), pass = highPass(rate);
        for (std::size_t i = 0; i < frames; ++i) {
            const double y = pass.run(shelf.run(samples[i * 2 + static_cast<std::size_t>(ch)]));
            power[i] += y * y;
        }
    }
    // At 48000 Hz a block is 19200 frames and the step 4800, so neighbouring blocks share three
    // quarters of their frames.
    const std::size_t block = static_cast<std::size_t>(rate) * 4 / 10, step = block / 4;
    std::vector<double> blocks;
    for (std::size_t start = 0; start + block <= frames; start += step) {
        double sum = 0;
        for (std::size_t i = start; i < start + block; ++i)
            sum += power[i];
        blocks.push_back(sum / static_cast<double>(block));
    }
    auto gatedMean = [&](double gate) {
        double sum = 0;
        int n = 0;
        for (double b : blocks)
            if (lufs(b) > gate) {
                sum += b;
                ++n;
            }
        return n ? sum / n : 0.0;
    };
    // Zero means no block passed the gate, as with silence or a clip shorter than one block.
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0)
        return -70.0;
    // The second gate follows the clip: a first mean of -20 keeps only blocks above -30.
    return lufs(gatedMean(lufs(absolute) - 10.0));
}

void masterTo(std::vector<float>& samples, int rate, double targetLufs)
{
    // The knee takes some loudness away from peaks, so one gain may fall short; up to three rounds
    // close the gap.
    for (int pass = 0; pass < 3; ++pass) {
        const double now = integratedLoudness(samples, rate);
        // Near silence, the gain would only blow up noise, so the samples are left as they are.
        if (now <= -69.0)
            return;
        // Decibels to amplitude: going from -26 to -20 multiplies by about 2.
        const float gain = static_cast<float>(std::pow(10.0, (targetLufs - now) / 20.0));
        for (float& s : samples) {
            const float v = s * gain;
            // Above the knee the level bends smoothly towards 1 instead of clipping.
            const float a = std::abs(v);
            // The curve joins the straight part at 0.95 with the same slope. A scaled sample of
            // 1.0 becomes about 0.988, and copysign restores the sign.
            s = a <= 0.95f ? v : std::copysign(0.95f + 0.05f * std::tanh((a - 0.95f) / 0.05f), v);
        }
        if (std::abs(integratedLoudness(samples, rate) - targetLufs) < 0.2)
            return;
    }
}

} // namespace novel::content
