#pragma once
// A full-screen gallery picture: the picture fitted to the view; a tap, Escape or the
// space bar returns to the route's grid without touching the back stack.
#include "engine/core/component.h"
#include "gallery/gallery_pictures.h"

namespace engine {
class Engine;
class Image;
} // namespace engine

namespace novel {

class GalleryPictureController : public engine::Component {
public:
    explicit GalleryPictureController(const GalleryPicture& picture) : m_picture(picture) {}

    engine::Image* Picture = nullptr;
    engine::Object* Missing = nullptr; // shown instead when the picture cannot be had

    void start() override;
    void update() override;
    void OnScreenClick();

private:
    const GalleryPicture& m_picture;
};

// A full-screen picture with a back control only.
class Main_Image_FullController : public engine::Component {
public:
    void onBackClick();
};

void buildGalleryPictureScene(engine::Engine& e, const GalleryPicture& picture);
void buildImageFullScene(engine::Engine& e);

} // namespace novel
