#include "engine/audio/audio_channel.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_decoding.h"
#include "engine/audio/audio_device.h"
#include "engine/core/debug_log.h"

#include "engine/audio/mixer_library.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A function-local static is built by the first player's constructor, so it also outlives players
// that are themselves static.
std::vector<AudioChannel*>& liveChannels()
{
    static std::vector<AudioChannel*> value;
    return value;
}

int mixerVolume(float volume01) { return int(std::lround(volume01 * MIX_MAX_VOLUME)); }

// What a streamed clip's channel plays, looping: silence, which its stream writes over
// as the output mixes it (a channel's effect runs before its volume is applied).
Mix_Chunk* silence()
{
    static std::int16_t samples[4096] = {};
    static Mix_Chunk chunk {0, reinterpret_cast<Uint8*>(samples), sizeof samples, MIX_MAX_VOLUME};
    return &chunk;
}

void fillFromStream(int, void* buffer, int bytes, void* stream)
{
    static_cast<AudioStream*>(stream)->fill(static_cast<std::uint8_t*>(buffer), bytes);
}

} // namespace

AudioChannel::AudioChannel() : m_channel(AudioDevice::reserveChannel()) { liveChannels().push_back(this); }

AudioChannel::~AudioChannel()
{
    std::erase(liveChannels(), this);
    // Halted first, so that the output no longer reads the stream.
    AudioDevice::releaseChannel(m_channel);
    m_stream.reset();
}

void AudioChannel::setClip(std::shared_ptr<AudioClip> clip)
{
    if (clip == m_clip)
        return;
    // Stopping before the swap keeps the rule that a playing channel has a clip of positive
    // length, which advance relies on.
    stop();
    m_clip = std::move(clip);
}

void AudioChannel::setLoop(bool loop)
{
    if (loop == m_loop)
        return;
    m_loop = loop;
    if (m_stream)
        m_stream->setLoop(loop);
    // A playing sound that stops looping ends with its current pass; one that starts
    // looping is started over by advance when its pass ends.
    if (!loop && m_playing && AudioDevice::isOpen() && m_clip) {
        double left = m_clip->lengthSeconds() - m_time;
        mixer().Mix_ExpireChannel(m_channel, std::max(1, int(left * 1000)));
    }
}

void AudioChannel::setVolume(float volume01)
{
    // Clamping leaves NaN as it is, so it is turned into silence first.
    m_volume = std::clamp(std::isnan(volume01) ? 0.f : volume01, 0.f, 1.f);
    if (AudioDevice::isOpen())
        mixer().Mix_Volume(m_channel, mixerVolume(m_volume));
}

void AudioChannel::play()
{
    stop();
    if (!m_clip || m_clip->lengthSeconds() <= 0)
        return;
    m_playing = true;
    m_time = 0;
    startOutput();
}

void AudioChannel::startOutput()
{
    if (!AudioDevice::isOpen())
        return;
    if (m_clip->streamed()) {
        endStream();
        std::string why;
        m_stream = AudioStream::open(m_clip->encoded(), AudioDevice::format(), m_loop, &why);
        if (!m_stream) {
            DebugLog::log("Audio clip could not be decoded: " + m_clip->name() + " (" + why + ")");
            return;
        }
        mixer().Mix_Volume(m_channel, mixerVolume(m_volume));
        // The silence loops for as long as the channel plays; a pass that is not to be
        // repeated ends on time.
        mixer().Mix_PlayChannel(m_channel, silence(), -1);
        mixer().Mix_RegisterEffect(m_channel, &fillFromStream, nullptr, m_stream.get());
        if (!m_loop)
            mixer().Mix_ExpireChannel(m_channel, std::max(1, int((m_clip->lengthSeconds() - m_time) * 1000)));
        return;
    }
    if (Mix_Chunk* chunk = m_clip->chunk()) {
        mixer().Mix_Volume(m_channel, mixerVolume(m_volume));
        mixer().Mix_PlayChannel(m_channel, chunk, m_loop ? -1 : 0);
    }
}

void AudioChannel::stop()
{
    if (m_playing && AudioDevice::isOpen())
        mixer().Mix_HaltChannel(m_channel);
    endStream();
    m_playing = false;
    m_time = 0;
}

void AudioChannel::endStream()
{
    if (!m_stream)
        return;
    // The halt takes the output's lock: once it returns, the stream is read no more.
    if (AudioDevice::isOpen())
        mixer().Mix_HaltChannel(m_channel);
    m_stream.reset();
}

void AudioChannel::advance(float dt)
{
    if (!m_playing || dt <= 0)
        return;
    m_time += dt;
    double length = m_clip->lengthSeconds();
    if (m_time < length)
        return;
    if (!m_loop) {
        m_playing = false;
        m_time = 0;
        return;
    }
    // The remainder carries over: a 2 s clip reaching 2.25 s goes on at 0.25 s, and a step longer
    // than several passes still lands inside the clip.
    m_time = std::fmod(m_time, length);
    // The output was told to loop unless looping was switched on during the pass.
    if (AudioDevice::isOpen() && !mixer().Mix_Playing(m_channel))
        startOutput();
}

bool AudioChannel::heard() const { return m_playing && AudioDevice::isOpen() && mixer().Mix_Playing(m_channel); }

void AudioChannel::startAllOutput()
{
    for (AudioChannel* channel : liveChannels())
        if (channel->m_playing && channel->m_clip)
            channel->startOutput();
}

void AudioChannel::advanceAll(float dt)
{
    for (AudioChannel* channel : liveChannels())
        channel->advance(dt);
}

} // namespace engine
