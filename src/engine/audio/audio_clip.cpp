#include "engine/audio/audio_clip.h"

#include "engine/assets/resources.h"
#include "engine/audio/audio_decoding.h"
#include "engine/audio/audio_device.h"
#include "engine/core/debug_log.h"

#include "engine/audio/mixer_library.h"

#include <ctime>
#include <list>
#include <map>

namespace engine {

namespace {

// The encoded bytes of the clips read last, so that music changing back to a clip nobody
// holds any more costs neither a read nor a page check. Only encoded bytes are kept:
// the samples decoded for an output are many times larger and are made again.
struct RecentClip {
    std::string key;
    FileLayer::Stamp stamp;
    std::int64_t checkedAt = 0; // when the bytes were last known to be the file's
    std::string name;
    std::shared_ptr<const std::vector<std::byte>> encoded;
    double seconds = 0;
};

constexpr std::size_t kRecentClipBytes = std::size_t(8) << 20;

// Most recently used first.
std::list<RecentClip>& recentClips()
{
    static std::list<RecentClip> clips;
    return clips;
}

void remember(RecentClip clip)
{
    auto& clips = recentClips();
    std::erase_if(clips, [&](const RecentClip& old) { return old.key == clip.key; });
    if (clip.encoded->size() > kRecentClipBytes)
        return;
    clips.push_front(std::move(clip));
    std::size_t total = 0;
    for (auto it = clips.begin(); it != clips.end();) {
        total += it->encoded->size();
        it = total > kRecentClipBytes ? clips.erase(it) : std::next(it);
    }
}

// A file's timestamp has whole seconds, so a change made in the second the bytes were
// read, or just before, can leave size and timestamp as they were. Only a file last
// changed well before its bytes were read is taken as unchanged on its stamp alone;
// otherwise its bytes are read and compared.
bool stampProvesUnchanged(const RecentClip& clip, const FileLayer::Stamp& now)
{
    return clip.stamp == now && clip.stamp.modified < clip.checkedAt - 1;
}

std::shared_ptr<AudioClip> fromRecent(RecentClip& clip)
{
    auto& clips = recentClips();
    for (auto it = clips.begin(); it != clips.end(); ++it)
        if (&*it == &clip) {
            clips.splice(clips.begin(), clips, it);
            break;
        }
    return std::make_shared<AudioClip>(clip.name, clip.encoded, clip.seconds);
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::load(std::string_view resourcePath)
{
    // Clips stay shared while some player holds them; a clip nobody holds is made again,
    // from the recent bytes while its file is unchanged.
    static std::map<std::string, std::weak_ptr<AudioClip>, std::less<>> loaded;
    std::string key = Resources::resourcesFolder().string() + '\n' + std::string(resourcePath);
    if (auto found = loaded.find(key); found != loaded.end())
        if (auto clip = found->second.lock())
            return clip;

    auto stamp = Resources::stamp(resourcePath, {".ogg", ".wav"});
    RecentClip* recent = nullptr;
    for (auto& clip : recentClips())
        if (clip.key == key)
            recent = &clip;
    if (recent && stamp && stampProvesUnchanged(*recent, *stamp)) {
        auto clip = fromRecent(*recent);
        loaded[key] = clip;
        return clip;
    }

    std::int64_t readAt = std::int64_t(std::time(nullptr));
    auto file = Resources::loadBytes(resourcePath, {".ogg", ".wav"});
    if (!file) {
        DebugLog::log("Audio clip not found: " + std::string(resourcePath));
        return nullptr;
    }
    if (recent && stamp && *recent->encoded == file->bytes) {
        recent->stamp = *stamp;
        recent->checkedAt = readAt;
        auto clip = fromRecent(*recent);
        loaded[key] = clip;
        return clip;
    }
    auto decoded = decodeAudio(file->bytes, nullptr);
    if (!decoded) {
        DebugLog::log("Audio clip could not be decoded: " + file->name + " (" + decoded.error() + ")");
        std::erase_if(recentClips(), [&](const RecentClip& old) { return old.key == key; });
        return nullptr;
    }
    std::string_view name = resourcePath.substr(resourcePath.find_last_of('/') + 1);
    auto encoded = std::make_shared<const std::vector<std::byte>>(std::move(file->bytes));
    if (stamp)
        remember({key, *stamp, readAt, std::string(name), encoded, decoded->seconds});
    auto clip = std::make_shared<AudioClip>(std::string(name), std::move(encoded), decoded->seconds);
    loaded[key] = clip;
    return clip;
}

AudioClip::AudioClip(std::string name, std::vector<std::byte> encoded, double seconds)
    : AudioClip(std::move(name), std::make_shared<const std::vector<std::byte>>(std::move(encoded)), seconds)
{
}

AudioClip::AudioClip(std::string name, std::shared_ptr<const std::vector<std::byte>> encoded, double seconds)
    : m_name(std::move(name)), m_encoded(std::move(encoded)), m_seconds(seconds)
{
}

AudioClip::~AudioClip() { releaseChunk(); }

void AudioClip::releaseChunk()
{
    if (!m_chunk)
        return;
    if (m_generation == AudioDevice::generation()) {
        // A channel still playing this sound would read freed samples.
        for (int channel = 0, count = mixer().Mix_AllocateChannels(-1); channel < count; ++channel)
            if (mixer().Mix_GetChunk(channel) == m_chunk)
                mixer().Mix_HaltChannel(channel);
    }
    mixer().Mix_FreeChunk(m_chunk);
    m_chunk = nullptr;
    m_samples.clear();
    m_samples.shrink_to_fit();
}

Mix_Chunk* AudioClip::chunk()
{
    if (!AudioDevice::isOpen())
        return nullptr;
    if (m_generation == AudioDevice::generation())
        return m_chunk;
    releaseChunk();
    m_generation = AudioDevice::generation();
    auto decoded = decodeAudio(*m_encoded, &AudioDevice::format());
    if (!decoded || decoded->samples.empty()) {
        DebugLog::log("Audio clip could not be decoded: " + m_name);
        return nullptr;
    }
    m_samples = std::move(decoded->samples);
    m_chunk = mixer().Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(m_samples.data()),
                                        Uint32(m_samples.size() * sizeof(std::int16_t)));
    return m_chunk;
}

} // namespace engine
