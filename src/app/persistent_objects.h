#pragma once
// What the two persistent objects carry: the game controller with the account and
// cloud-save components beside it, and the music player. Installed as the maker every
// scene builder calls, so that any scene can be started on its own.
namespace engine {
class Engine;
}

namespace novel {

void makePersistentObjects(engine::Engine& engine);

// Makes makePersistentObjects the maker the scene builders call.
void installPersistentObjects();

} // namespace novel
