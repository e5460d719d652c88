/*
 * Once a frame this asks the content watcher and the F5 key whether to read the running story
 * again, and does so when either says yes. The outcome is kept in m_error, which decides whether
 * the error overlay is shown or hidden. The overlay is an engine object looked up by name: the
 * first failure builds it, and later calls only switch it on or off and replace its text.
 */
#include "app/live_reload.h"

#include "app/story_reload.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace novel {

namespace {
// Above every screen's own canvas.
constexpr int kOverlayOrder = 10000;
} // namespace

LiveReload::LiveReload(engine::Engine& engine, const std::filesystem::path& contentDir)
    : m_engine(engine), m_watcher(contentDir)
{
}

void LiveReload::afterFrame()
{
    const bool pressed = m_engine.input().getKeyDown(engine::Key::F5);
    ContentChanges changes = m_watcher.poll();
    // F5 reloads both parts. Otherwise a standing error turns a pictures-only change into a full
    // reload, since a pictures-only success would hide the message while the story is still
    // unread.
    if (pressed)
        reload();
    else if (changes.story || changes.pictures)
        reload(changes.story || m_error.has_value(), changes.pictures);
}

void LiveReload::reload(bool story, bool pictures)
{
    m_error = reloadRunningStory(m_engine, {story, pictures});
    if (m_error)
        showError(*m_error);
    else
        hideError();
}

void LiveReload::showError(const StoryError& error)
{
    // The lookup has to find the overlay while hideError keeps it inactive, or a later failure
    // would build another.
    engine::Object* overlay = m_engine.findObject(kOverlayName, true);
    if (!overlay) {
        overlay = &m_engine.createObject(kOverlayName);
        overlay->markPersistent();
        auto& canvas = overlay->addComponent<engine::Canvas>();
        canvas.sortingOrder = kOverlayOrder;
        overlay->addComponent<engine::RectTransform>();
        auto& panel = overlay->createChild("ReloadErrorPanel");
        panel.addComponent<engine::RectTransform>().place({0.f, 0.f}, {24, 24}, {1100, 150});
        auto& backdrop = panel.addComponent<engine::Image>();
        backdrop.color = engine::Color::rgb(90, 16, 20, 0.88f);
        backdrop.raycastTarget = false;
        auto& text = panel.createChild("ReloadErrorText");
        text.addComponent<engine::RectTransform>().fill(16);
        auto& label = text.addComponent<engine::Label>();
        label.fontSize = 28;
        label.color = engine::Color::rgb(255, 236, 236);
    }
    overlay->setActive(true);
    if (engine::Object* text = m_engine.findObject("ReloadErrorText", true))
        if (auto* label = text->getComponent<engine::Label>())
            label->setText("The story did not reload; still playing the old one.\n" + error.describe());
}

void LiveReload::hideError()
{
    if (engine::Object* overlay = m_engine.findObject(kOverlayName, true))
        overlay->setActive(false);
}

} // namespace novel
