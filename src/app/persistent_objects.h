#pragma once
// What the two persistent objects carry: the game controller with the account and
// cloud-save components beside it, and the music player. The host makes them once,
// before its first scene, and every scene after finds them there.
namespace engine {
class Engine;
}

namespace novel {

void makePersistentObjects(engine::Engine& engine);

} // namespace novel
