#pragma once
// MusicController: the component of the persistent music object (tagged
// "MusicController") whose audio player carries the menu music across screens and
// becomes the play screen's first music player. It also holds the two fade routines
// the play screen's cross-fade runs. A later copy of its object removes itself.
#include "core/persistent_objects.h"
#include "engine/core/component.h"
#include "engine/core/task.h"

#include <string>
#include <string_view>

namespace engine {
class AudioSource;
}

namespace novel {

class MusicController : public engine::Component {
public:
    static constexpr std::string_view kTag = kMusicControllerTag;

    static MusicController* instance;

    void awake() override;
    void onDestroy() override;

    // Starts the player at volume 0 and raises it by frame time / FadeTime each frame
    // until it reaches target_volume (the last step may pass it).
    static engine::Task FadeIn(engine::AudioSource* player, float FadeTime, float target_volume);
    // Lowers the player linearly from its present volume to silence in half of
    // FadeTimePrimary, then stops it.
    static engine::Task FadeOut(engine::AudioSource* player, float FadeTimePrimary);
};

} // namespace novel
