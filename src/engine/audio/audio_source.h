#pragma once
// AudioSource: an audio player as a component. It owns one AudioChannel and moves the
// channel's game-time clock in its update, so a clip that runs out stops on its own.
#include "engine/audio/audio_channel.h"
#include "engine/core/component.h"

#include <memory>

namespace engine {

class AudioClip;

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    // Giving a player another clip stops it.
    void setClip(std::shared_ptr<AudioClip> clip) { m_channel->setClip(std::move(clip)); }
    const std::shared_ptr<AudioClip>& clip() const { return m_channel->clip(); }
    void setLoop(bool loop) { m_channel->setLoop(loop); }
    bool loop() const { return m_channel->loop(); }
    // Clamped to 0..1.
    void setVolume(float volume01) { m_channel->setVolume(volume01); }
    float volume() const { return m_channel->volume(); }

    void play() { m_channel->play(); }
    void stop() { m_channel->stop(); }
    bool isPlaying() const { return m_channel->isPlaying(); }

    void update() override;
    void describe(nlohmann::ordered_json& out) const override;

private:
    std::unique_ptr<AudioChannel> m_channel;
};

} // namespace engine
