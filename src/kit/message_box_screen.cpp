#include "kit/message_box_screen.h"

#include "engine/core/event_stream.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"

namespace novel {

void MessageBoxScreen::showMessage(const std::string& title, const std::string& message, float)
{
    if (!MessageBox || MessageBox->activeSelf())
        return;
    if (MessageTitle)
        MessageTitle->setText(title);
    if (MessageText)
        MessageText->setText(message);
    MessageBox->setActive(true);
    engine::EventStream::emit({{"event", "message"}, {"title", title}, {"text", message}});
    // The routine belongs to this screen, not to the box, so closing the box by hand
    // leaves it running: it may close a later message early.
    startRoutine(closeAfterTime(3));
}

engine::Task MessageBoxScreen::closeAfterTime(float time)
{
    co_await engine::waitSeconds(time);
    onCloseMessageBox();
}

void MessageBoxScreen::onCloseMessageBox()
{
    if (!MessageBox || !MessageBox->activeSelf())
        return;
    if (MessageTitle)
        MessageTitle->setText("");
    if (MessageText)
        MessageText->setText("");
    MessageBox->setActive(false);
}

} // namespace novel
