/*
 * Moves its channel's clock by the frame's game time on each update, which happens only while the
 * component is enabled and active, and reports the player's state as JSON, with a null clip when
 * none is set.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"

#include <nlohmann/json.hpp>

namespace engine {

AudioSource::AudioSource() : m_channel(std::make_unique<AudioChannel>()) {}
AudioSource::~AudioSource() = default;

void AudioSource::update() { m_channel->advance(float(engine().clock().deltaTime())); }

void AudioSource::describe(nlohmann::ordered_json& out) const
{
    out["clip"] = clip() ? nlohmann::ordered_json(clip()->name()) : nlohmann::ordered_json(nullptr);
    out["volume"] = volume();
    out["loop"] = loop();
    out["playing"] = isPlaying();
}

} // namespace engine
