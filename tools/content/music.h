// The demo's music and sound effects, synthesised note by note. Every music id has its
// own key, tempo, melody and instruments (the routes' themes, the festival, the tender,
// wistful and evening moods, the town and the menu); a track is a whole number of bars,
// at least a minute long, and its last notes ring on into its first bar so it loops
// without a seam.
#pragma once

#include <vector>

namespace novel::content {

constexpr int kAudioRate = 22050;
constexpr double kMusicLoudness = -18.0; // LUFS, integrated
constexpr double kEffectLoudness = -20.0;

// Interleaved stereo at kAudioRate, mastered to kMusicLoudness. Unknown ids get the
// town's track in a key of their own.
std::vector<float> musicTrack(int id);
// Interleaved stereo at kAudioRate, mastered to kEffectLoudness: waves (201), shop
// bell (202), shrine bell (203), page (204), steps (205), fireworks (206), wind chime
// (207); any other id a soft chime.
std::vector<float> soundEffect(int id);
// The intro movie's sound: the sea, then bells rising with the lanterns, fading out at
// `seconds`; mastered to kMusicLoudness.
std::vector<float> introSoundtrack(double seconds);

} // namespace novel::content
