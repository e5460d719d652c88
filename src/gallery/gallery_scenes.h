#pragma once
// The gallery's screens: the route chooser, the six grids, the picture scenes of the
// four playable grids and the plain full-screen picture.
namespace engine {
class SceneRegistry;
}

namespace novel {

void registerGalleryScenes(engine::SceneRegistry& registry);

} // namespace novel
