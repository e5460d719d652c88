// Decoding in the browser build: OGG Vorbis only (the game's clips and the movie's
// sound track are OGG Vorbis), with the Vorbis decoder SDL_mixer carries, and the
// window library's converter for the device's rate and channels. The same structural
// check as on the desktop runs first, so a damaged file fails the same way.
#include "engine/audio/audio_decoding.h"

#include "engine/audio/ogg_integrity.h"

#include <SDL.h>

#include <iterator>
#include <memory>
#include <vector>

// The declarations only: the decoder itself is SDL_mixer's, built into its library with
// these settings, reading through the window library's streams.
#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_SDL 1
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_CRT
#include <stb_vorbis.h>

namespace engine {

Result<DecodedAudio, std::string> decodeAudio(std::span<const std::byte> bytes, const AudioFormat* target)
{
    if (bytes.empty())
        return fail(std::string("empty file"));
    if (!looksLikeOgg(bytes))
        return fail(std::string("not an OGG Vorbis file (the only kind this build plays)"));
    auto summary = inspectOgg(bytes);
    if (!summary)
        return fail(summary.error());
    if (!target && summary->vorbisSeconds > 0)
        return DecodedAudio {summary->vorbisSeconds, {}};

    // The stream outlives the decoder, which is told not to close it.
    std::unique_ptr<SDL_RWops, decltype(&SDL_RWclose)> stream(SDL_RWFromConstMem(bytes.data(), int(bytes.size())),
                                                              &SDL_RWclose);
    int error = 0;
    stb_vorbis* vorbis = stream ? stb_vorbis_open_rwops(stream.get(), 0, &error, nullptr) : nullptr;
    if (!vorbis)
        return fail("damaged audio: the Vorbis decoder refused it (error " + std::to_string(error) + ")");
    std::unique_ptr<stb_vorbis, decltype(&stb_vorbis_close)> reader(vorbis, &stb_vorbis_close);
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    const int channels = info.channels;
    const int rate = int(info.sample_rate);
    if (channels <= 0 || rate <= 0)
        return fail(std::string("damaged audio: no channels or no rate"));
    std::vector<short> decodedSamples;
    short buffer[4096];
    for (;;) {
        int got = stb_vorbis_get_samples_short_interleaved(vorbis, channels, buffer, int(std::size(buffer)));
        if (got <= 0)
            break;
        decodedSamples.insert(decodedSamples.end(), buffer, buffer + std::size_t(got) * std::size_t(channels));
    }
    const int frames = int(decodedSamples.size() / std::size_t(channels));
    const short* decoded = decodedSamples.data();
    if (frames == 0)
        return fail(std::string("no sound in it"));
    DecodedAudio out;
    out.seconds = double(frames) / rate;
    if (!target)
        return out;

    std::unique_ptr<SDL_AudioStream, decltype(&SDL_FreeAudioStream)> converter(
        SDL_NewAudioStream(AUDIO_S16SYS, Uint8(channels), rate, AUDIO_S16SYS, Uint8(target->channels), target->rate),
        &SDL_FreeAudioStream);
    if (!converter)
        return fail(std::string("cannot convert its samples: ") + SDL_GetError());
    if (SDL_AudioStreamPut(converter.get(), decoded, frames * channels * int(sizeof(short))) != 0 ||
        SDL_AudioStreamFlush(converter.get()) != 0)
        return fail(std::string("cannot convert its samples: ") + SDL_GetError());
    out.samples.resize(std::size_t(SDL_AudioStreamAvailable(converter.get())) / sizeof(std::int16_t));
    int got = SDL_AudioStreamGet(converter.get(), out.samples.data(), int(out.samples.size() * sizeof(std::int16_t)));
    if (got < 0)
        return fail(std::string("cannot convert its samples: ") + SDL_GetError());
    out.samples.resize(std::size_t(got) / sizeof(std::int16_t));
    return out;
}

bool prepareAudioDecoding() { return true; }

Result<double, std::string> decodeAudioToEnd(std::span<const std::byte> bytes)
{
    const AudioFormat format;
    auto decoded = decodeAudio(bytes, &format);
    if (!decoded)
        return fail(decoded.error());
    return decoded->seconds;
}

// The page has no thread to decode on as it plays: a clip is decoded whole when it
// starts, and served from memory.
struct AudioStream::State {
    std::vector<std::int16_t> samples;
    bool served = false;
};

AudioStream::AudioStream(std::shared_ptr<const std::vector<std::byte>> bytes, const AudioFormat& format, bool loop)
    : m_bytes(std::move(bytes)), m_format(format), m_loop(loop)
{
}

AudioStream::~AudioStream() = default;

std::unique_ptr<AudioStream> AudioStream::open(std::shared_ptr<const std::vector<std::byte>> bytes,
                                               const AudioFormat& format, bool loop, std::string* error)
{
    if (!bytes || bytes->empty()) {
        if (error)
            *error = "empty file";
        return nullptr;
    }
    std::unique_ptr<AudioStream> stream(new AudioStream(std::move(bytes), format, loop));
    if (!stream->restart(error))
        return nullptr;
    return stream;
}

bool AudioStream::restart(std::string* error)
{
    if (m_state) {
        m_state->served = false;
        return true;
    }
    auto decoded = decodeAudio(*m_bytes, &m_format);
    if (!decoded) {
        if (error)
            *error = decoded.error();
        return false;
    }
    m_state = std::make_unique<State>();
    m_state->samples = std::move(decoded->samples);
    return true;
}

bool AudioStream::decodeMore()
{
    m_pending.clear();
    m_at = 0;
    if (!m_state || m_state->served)
        return false;
    m_pending = m_state->samples;
    m_state->served = true;
    return !m_pending.empty();
}

} // namespace engine
