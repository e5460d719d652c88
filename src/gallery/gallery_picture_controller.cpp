/*
 * Shows one gallery picture over the whole view, with a notice in its place when the picture
 * cannot be had. The scene builder creates the image, the hidden notice and a button over the
 * view, and gives the controller pointers to the first two; start() then fetches the picture. A
 * tap or a key leads back to the picture's grid. A second, simpler scene shows the gallery
 * background with a back button.
 */
#include "gallery/gallery_picture_controller.h"

#include "core/story_services.h"
#include "engine/assets/picture_resource.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "kit/menu_back_button.h"
#include "kit/menu_builder.h"

namespace novel {

void GalleryPictureController::start()
{
    auto* controller = StoryServices::find(engine());
    if (Picture && controller && m_picture.backgroundImageId != 0)
        Picture->setPicture(controller->getBackgroundSprite(std::to_string(m_picture.backgroundImageId)));
    // Reached for a background id of 0, a missing story controller or a fetch that gave no
    // picture. The image is made clear so that no blank block shows with the notice.
    if (Picture && !Picture->picture) {
        Picture->color = engine::Color::clear();
        if (Missing)
            Missing->setActive(true);
    }
}

void GalleryPictureController::update()
{
    auto& input = engine().input();
    // A pad's A or B leaves as Space and Escape do.
    if (input.getKey(engine::Key::Escape) || input.getKey(engine::Key::Space) || input.getKeyDown(engine::Key::PadA) ||
        input.getKeyDown(engine::Key::PadB))
        OnScreenClick();
}

// Loads the grid directly instead of going through goBack: opening the picture pushed nothing, so
// the back stack stays as the grid left it.
void GalleryPictureController::OnScreenClick() { engine().loadScene(std::string(m_picture.grid->gridScene)); }

void Main_Image_FullController::onBackClick() { goBack(engine()); }

void buildGalleryPictureScene(engine::Engine& e, const GalleryPicture& picture)
{
    auto& canvas = menu::buildScreen(e, {});
    std::string controllerName = "Gallery_Controller_" + std::string(picture.grid->keyPrefix);
    auto& c = menu::controllerObject(e, controllerName).addComponent<GalleryPictureController>(picture);

    auto& view = canvas.createChild("Picture");
    view.addComponent<engine::RectTransform>().fill();
    auto& image = view.addComponent<engine::Image>();
    image.preserveAspect = true;
    // Keeps the picture from taking taps meant for the button over the view.
    image.raycastTarget = false;
    c.Picture = &image;
    auto& missing = menu::label(canvas, "PictureMissing", "This picture is not available.", {0.5f, 0.5f}, {0, 0},
                                {1200, 80}, 44, engine::TextAlign::Center, menu_style::kSubtleText);
    missing.object().setActive(false);
    c.Missing = &missing.object();
    // The whole view is the control that goes back.
    menu::button(
        canvas, "OnScreenClick", "", {0.5f, 0.5f}, {0, 0}, [&c] { c.OnScreenClick(); }, {4000, 1080}, 36,
        engine::Color::clear());
}

void buildImageFullScene(engine::Engine& e)
{
    auto& canvas = menu::buildScreen(e, {});
    auto& c = menu::controllerObject(e, "Main_Image_FullController").addComponent<Main_Image_FullController>();
    auto& image = menu::coverImage(canvas, "gallery_background");
    image.preserveAspect = true;
    menu::backButton(canvas, [&c] { c.onBackClick(); });
}

} // namespace novel
