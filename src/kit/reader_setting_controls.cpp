/*
 * Fills the reading options in from their current values, passing over a control that is null, so
 * a screen may offer only some of them.
 */
#include "kit/reader_setting_controls.h"

#include "engine/platform/speech.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "state/pref_access.h"

namespace novel {

void showStoredReaderSettings(const ReaderSettingControls& controls)
{
    if (controls.autoForwardDelay)
        controls.autoForwardDelay->setValueWithoutNotify(pref::get<PrefKey::AutoForwardDelay>());
    if (controls.skipUnread)
        controls.skipUnread->setIsOnWithoutNotify(pref::get<PrefKey::SkipUnread>() != 0);
    if (controls.selfVoicing)
        controls.selfVoicing->setIsOnWithoutNotify(engine::Speech::enabled());
}

const char* selfVoicingCaption(bool on)
{
    // The warning needs both: switched off, the caption stays the usual one even where speech is
    // unavailable.
    return on && !engine::Speech::available() ? "Speech is unavailable" : "Read text aloud";
}

} // namespace novel
