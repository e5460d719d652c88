/*
 * Registers a builder under the name of each gallery scene, so that loading a scene by name can
 * create its screen.
 */
#include "gallery/gallery_scenes.h"

#include "engine/core/scene_registry.h"
#include "gallery/gallery_grid_controller.h"
#include "gallery/gallery_picture_controller.h"
#include "gallery/gallery_tables.h"
#include "gallery/main_image_choose_controller.h"

#include <string>

namespace novel {

void registerGalleryScenes(engine::SceneRegistry& registry)
{
    registry.add(std::string(kGalleryChooserScene), buildImageChooseScene);
    // The captured reference names an element of kGalleryGrids itself, which lasts as long as the
    // program.
    for (const auto& grid : kGalleryGrids)
        registry.add(std::string(grid.gridScene), [&grid](engine::Engine& e) { buildGalleryGridScene(e, grid); });
    // scene is a loop variable, so it is captured by value.
    for (std::string_view scene : kComingGalleryScenes)
        registry.add(std::string(scene), [scene](engine::Engine& e) { buildComingGalleryScene(e, scene); });
    for (const auto& picture : galleryPictures())
        registry.add(std::string(picture.scene),
                     [&picture](engine::Engine& e) { buildGalleryPictureScene(e, picture); });
    registry.add("Main_Image_Full", buildImageFullScene);
}

} // namespace novel
