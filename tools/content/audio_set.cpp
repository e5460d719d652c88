#include "audio_set.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <numbers>
#include <set>
#include <string>
#include <thread>

#include "vorbis_encoder.h"

namespace novel::content {
namespace {

constexpr int kRate = 22050;
constexpr float kMusicSeconds = 4.0f;
constexpr float kPi = std::numbers::pi_v<float>;

float noteHz(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// A soft electric-piano-like tone: a few harmonics under a gentle attack and decay.
float tone(float hz, float t, float length) {
    const float attack = std::min(1.0f, t / 0.04f);
    const float decay = std::exp(-2.2f * t / length);
    const float v = std::sin(2 * kPi * hz * t) + 0.35f * std::sin(4 * kPi * hz * t) + 0.12f * std::sin(6 * kPi * hz * t);
    return v * attack * decay;
}

// Four chords, one a second; each music id has its own key and progression, and the
// loop ends where it begins so it repeats without a click.
std::vector<float> musicLoop(int id) {
    static constexpr int kProgressions[][4] = {{0, 5, 7, 5}, {0, 9, 5, 7}, {0, 4, 9, 7}, {0, 7, 9, 5}};
    static constexpr int kMajor[] = {0, 4, 7, 12};
    static constexpr int kMinor[] = {0, 3, 7, 12};
    const int key = -21 + (id * 5) % 12;                 // around A2..G#3
    const auto& progression = kProgressions[id % 4];
    const bool tender = id == 109 || id == 111;
    const bool wistful = id == 110;
    const int frames = static_cast<int>(kMusicSeconds * kRate);
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const int chord = static_cast<int>(t) % 4;
        const float local = t - std::floor(t);
        const int root = key + progression[chord];
        const auto& shape = (wistful || chord == 1) ? kMinor : kMajor;
        float left = 0, right = 0;
        for (int n = 0; n < 4; ++n) {
            const float v = tone(noteHz(root + shape[n] + 12), local, 1.0f);
            (n % 2 ? right : left) += v * 0.6f;
            (n % 2 ? left : right) += v * 0.4f;
        }
        // A little melody on top every half second.
        const float half = t * 2 - std::floor(t * 2);
        const int step = static_cast<int>(t * 2) % 8;
        static constexpr int kMelody[] = {12, 16, 19, 16, 14, 12, 19, 24};
        const float lead = tender ? 0.0f : tone(noteHz(root + kMelody[step] + 12), half, 0.5f) * 0.5f;
        // Fade the seam of the loop over the last and first 20 ms.
        const float edge = std::min({1.0f, t / 0.02f, (kMusicSeconds - t) / 0.02f});
        out[static_cast<std::size_t>(i) * 2] = (left + lead) * 0.05f * edge;
        out[static_cast<std::size_t>(i) * 2 + 1] = (right + lead) * 0.05f * edge;
    }
    return out;
}

struct Noise {
    std::uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
};

std::vector<float> effect(int id) {
    const float seconds = id == 201 ? 2.0f : id == 206 ? 1.5f : 1.0f;
    const int frames = static_cast<int>(seconds * kRate);
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    Noise noise{static_cast<std::uint32_t>(id) * 2654435761u};
    float low = 0;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kRate;
        float v = 0;
        switch (id) {
        case 201: // waves: slow swell of filtered noise
            low += 0.02f * (noise.next() - low);
            v = low * 6.0f * std::sin(kPi * t / seconds);
            break;
        case 202: // door bell: two bright notes
            v = tone(noteHz(7 + 12), t, 0.6f) + (t > 0.18f ? tone(noteHz(3 + 12), t - 0.18f, 0.6f) : 0.0f);
            break;
        case 203: // shrine bell: low partials ringing out
            v = (std::sin(2 * kPi * 220 * t) + 0.6f * std::sin(2 * kPi * 554 * t) + 0.3f * std::sin(2 * kPi * 831 * t)) *
                std::exp(-2.0f * t);
            break;
        case 204: // page turn: a short brush of noise
            v = noise.next() * std::exp(-12.0f * t) * std::min(1.0f, t / 0.03f);
            break;
        case 205: // footsteps: three soft knocks
            for (int k = 0; k < 3; ++k) {
                const float local = t - static_cast<float>(k) * 0.3f;
                if (local > 0) v += std::sin(2 * kPi * 90 * local) * std::exp(-30.0f * local);
            }
            break;
        case 206: // fireworks far away: a thump and crackle
            v = std::sin(2 * kPi * 60 * t) * std::exp(-8.0f * t) +
                (t > 0.3f ? noise.next() * 0.4f * std::exp(-4.0f * (t - 0.3f)) : 0.0f);
            break;
        default: // wind chime
            for (int k = 0; k < 4; ++k) {
                const float local = t - static_cast<float>(k) * 0.15f;
                if (local > 0) v += tone(noteHz(24 + k * 3), local, 0.5f) * 0.5f;
            }
        }
        const float edge = std::min(1.0f, (seconds - t) / 0.02f);
        out[static_cast<std::size_t>(i) * 2] = v * 0.12f * edge;
        out[static_cast<std::size_t>(i) * 2 + 1] = v * 0.12f * edge;
    }
    return out;
}

} // namespace

AudioIds clipsNamedBy(const StorySet& story) {
    std::set<int> music, effects;
    for (const auto& chapter : story.chapters)
        for (const auto& series : chapter.series)
            for (const auto& scene : series.scenes) {
                if (scene.bckgrdMusicSoundID > 0) music.insert(scene.bckgrdMusicSoundID);
                if (scene.effectSoundID > 0) effects.insert(scene.effectSoundID);
            }
    return {{music.begin(), music.end()}, {effects.begin(), effects.end()}};
}

void writeAudio(const ContentWriter& out, const StorySet& story) {
    const AudioIds ids = clipsNamedBy(story);
    struct Clip {
        std::string name;
        std::vector<float> (*make)(int);
        int id;
    };
    std::vector<Clip> clips;
    for (int id : ids.music) clips.push_back({std::to_string(id), musicLoop, id});
    for (int id : ids.effects) clips.push_back({std::to_string(id), effect, id});
    clips.push_back({"gui", musicLoop, 112}); // the menu track: its own key, same gentle style

    out.removeMatching("Resources/AudioClips", "AudioClip", ".ogg");
    std::filesystem::create_directories(out.pathOf("Resources/AudioClips"));
    std::vector<std::future<void>> running;
    const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    for (unsigned w = 0; w < workers; ++w)
        running.push_back(std::async(std::launch::async, [&, w] {
            for (std::size_t i = w; i < clips.size(); i += workers)
                encodeVorbisFile(out.pathOf("Resources/AudioClips/AudioClip" + clips[i].name + ".ogg"),
                                 clips[i].make(clips[i].id), kRate, 2);
        }));
    for (auto& r : running) r.get();
}

} // namespace novel::content
