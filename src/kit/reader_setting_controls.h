#pragma once
// The reader's options that both settings screens show (auto pause, skipping unread
// text, reading aloud): shown from the store, and the caption reading aloud wears.
namespace engine {
class Slider;
class Toggle;
} // namespace engine

namespace novel {

struct ReaderSettingControls {
    engine::Slider* autoForwardDelay = nullptr;
    engine::Toggle* skipUnread = nullptr;
    engine::Toggle* selfVoicing = nullptr;
};

// Sets the controls to the stored values without writing them back.
void showStoredReaderSettings(const ReaderSettingControls& controls);

// What the reading-aloud toggle says once switched: whether speech can be heard at all.
const char* selfVoicingCaption(bool on);

} // namespace novel
