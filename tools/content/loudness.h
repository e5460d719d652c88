// Programme loudness of generated clips, measured the broadcast way (K-weighted,
// 400 ms blocks, absolute and relative gates), so every track can be mastered to the
// same level before it is encoded.
#pragma once

#include <vector>

namespace novel::content {

// Integrated loudness in LUFS of interleaved stereo `samples` at `rate`; -70 for silence.
double integratedLoudness(const std::vector<float>& samples, int rate);

// Scales `samples` to `targetLufs`, then eases any peak above 0.95 back under it with a
// soft knee, so loud attacks do not clip.
void masterTo(std::vector<float>& samples, int rate, double targetLufs);

} // namespace novel::content
