#pragma once
// The two objects that live for the whole run: the game controller's object and the
// music object. The host makes them once, before its first scene (src/app says what
// they carry); the screens find them by these tags.
#include <string_view>

namespace engine {
class AudioSource;
class Engine;
} // namespace engine

namespace novel {

inline constexpr std::string_view kGameControllerTag = "GameController";
inline constexpr std::string_view kMusicControllerTag = "MusicController";

// The audio player of the music object in `engine`, or null.
engine::AudioSource* findMusicPlayer(engine::Engine& engine);

} // namespace novel
