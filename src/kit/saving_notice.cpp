/*
 * Compares the store's reason for not saving with the one last shown and switches a panel to
 * match; an empty reason means that saving works. The component sits on a holder above the panel,
 * so hiding the panel leaves the object that does the checking active.
 */
#include "kit/saving_notice.h"

#include "engine/core/object.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "kit/tall_layout.h"

namespace novel {

std::string SavingNotice::noticeText(const std::string& reason) { return "Progress is not being saved: " + reason; }

void SavingNotice::refresh()
{
    const std::string& reason = engine::Prefs::notSavingReason();
    // The panel's state is checked besides the reason, so a panel switched from elsewhere is put
    // right at the next refresh.
    if (reason == m_shown && panel && panel->activeSelf() == !reason.empty())
        return;
    m_shown = reason;
    if (text)
        text->setText(reason.empty() ? std::string() : noticeText(reason));
    if (panel)
        panel->setActive(!reason.empty());
}

SavingNotice& addSavingNotice(engine::Object& canvas, float top)
{
    auto& holder = canvas.createChild(SavingNotice::kName);
    holder.addComponent<engine::RectTransform>().fill();
    auto& notice = holder.addComponent<SavingNotice>();

    auto& panel = holder.createChild("SavingNoticePanel");
    panel.addComponent<engine::RectTransform>().place({0.5f, 0.f}, {0, top}, {1000, 52});
    // Upright, its text is raised to the tall views' smallest size: room for two lines.
    placeTall(panel, {0.5f, 0.f}, {0, top}, {1000, 100});
    auto& backdrop = panel.addComponent<engine::Image>();
    backdrop.color = engine::Color {0.45f, 0.08f, 0.08f, 0.85f};
    // A notice, not a control: taps go through to what is under it.
    backdrop.raycastTarget = false;

    auto& textObject = panel.createChild("SavingNoticeText");
    textObject.addComponent<engine::RectTransform>().fill(8);
    auto& label = textObject.addComponent<engine::Label>();
    label.fontSize = 26;
    label.alignment = engine::TextAlign::Center;
    label.color = engine::Color {1.f, 1.f, 1.f, 1.f};
    label.raycastTarget = false;

    // refresh works through these two pointers and skips whichever is null.
    notice.panel = &panel;
    notice.text = &label;
    // Hidden agrees with the empty reason the component starts from, so while saving works the
    // first refresh changes nothing.
    panel.setActive(false);
    return notice;
}

} // namespace novel
