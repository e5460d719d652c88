#pragma once
// The two objects every scene holds so that any scene can be started on its own: the
// game controller's object and the music object. What they carry is the composition's
// business (src/app installs the maker); the screens only ask for them by tag. Later
// copies remove themselves, so only the first of each lives on.
#include <functional>
#include <string_view>

namespace engine {
class AudioSource;
class Engine;
}

namespace novel {

inline constexpr std::string_view kGameControllerTag = "GameController";
inline constexpr std::string_view kMusicControllerTag = "MusicController";

using PersistentObjectsMaker = std::function<void(engine::Engine&)>;
void setPersistentObjectsMaker(PersistentObjectsMaker maker);

// Every scene builder calls this first.
void addPersistentObjects(engine::Engine& engine);

// The audio player of the music object in `engine`, or null.
engine::AudioSource* findMusicPlayer(engine::Engine& engine);

} // namespace novel
