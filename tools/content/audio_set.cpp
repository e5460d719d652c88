/*
 * Collects the distinct sound ids a story names, then synthesises and encodes one clip for each,
 * plus the menu track. The list of clips is complete before the workers start and is only read
 * afterwards, so they share it without a lock. Old clips are removed before new ones are written.
 */
#include "audio_set.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <numbers>
#include <set>
#include <string>
#include <thread>

#include "music.h"
#include "vorbis_encoder.h"

namespace novel::content {
namespace {

// These two give both generators one plain signature, so a Clip can hold either as a function
// pointer.
std::vector<float> musicOf(int id) { return musicTrack(id); }
std::vector<float> effectOf(int id) { return soundEffect(id); }

} // namespace

AudioIds clipsNamedBy(const StorySet& story)
{
    // Sets drop repeated ids and give the lists a rising order.
    std::set<int> music, effects;
    for (const auto& chapter : story.chapters)
        for (const auto& series : chapter.series)
            for (const auto& scene : series.scenes) {
                // An id of zero or less names no sound.
                if (scene.bckgrdMusicSoundID > 0)
                    music.insert(scene.bckgrdMusicSoundID);
                if (scene.effectSoundID > 0)
                    effects.insert(scene.effectSoundID);
            }
    return {{music.begin(), music.end()}, {effects.begin(), effects.end()}};
}

void writeAudio(const ContentWriter& out, const StorySet& story)
{
    const AudioIds ids = clipsNamedBy(story);
    struct Clip {
        std::string name;
        std::vector<float> (*make)(int);
        int id;
    };
    std::vector<Clip> clips;
    for (int id : ids.music)
        clips.push_back({std::to_string(id), musicOf, id});
    for (int id : ids.effects)
        clips.push_back({std::to_string(id), effectOf, id});
    clips.push_back({"gui", musicOf, 112}); // the menu track

    out.removeMatching("Resources/AudioClips", "AudioClip", ".ogg");
    std::filesystem::create_directories(out.pathOf("Resources/AudioClips"));
    std::vector<std::future<void>> running;
    // hardware_concurrency may return 0, hence the lower bound of 1.
    const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    // Worker w takes every workers-th clip: with 8 workers, number 2 makes clips 2, 10, 18 and so
    // on.
    for (unsigned w = 0; w < workers; ++w)
        running.push_back(std::async(std::launch::async, [&, w] {
            for (std::size_t i = w; i < clips.size(); i += workers)
                encodeVorbisFile(out.pathOf("Resources/AudioClips/AudioClip" + clips[i].name + ".ogg"),
                                 clips[i].make(clips[i].id), kAudioRate, 2);
        }));
    // get() waits, and rethrows here what a worker threw.
    for (auto& r : running)
        r.get();
}

} // namespace novel::content
