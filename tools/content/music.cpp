// Index:
//   Mix             a stereo buffer that wraps notes round its end
//   instruments     flute, marimba, pluck, bell, electric piano, pad, bass, drum, shaker
//   TrackPlan       key, scale, tempo, progression and instruments of each music id
//   composing       melody by phrases (A A' B A''), chords, bass, percussion
//   effects         one recipe per effect id
#include "music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>

#include "loudness.h"

namespace novel::content {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRate = kAudioRate;

struct Dice {
    std::uint32_t state;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
    }
    int below(int n) { return static_cast<int>(next() * n) % n; }
    double noise() { return next() * 2 - 1; }
};

double hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// --- Mix ---------------------------------------------------------------------------------

// A stereo buffer; a note that runs past the end carries on at the start, so the last
// bar rings into the first and the loop has no seam.
class Mix {
public:
    explicit Mix(std::size_t frames, bool wraps) : m_frames(frames), m_wraps(wraps), m_data(frames * 2) {}
    std::size_t frames() const { return m_frames; }
    void add(std::size_t frame, double value, double pan)
    {
        if (!m_wraps && frame >= m_frames)
            return;
        const std::size_t at = (frame % m_frames) * 2;
        m_data[at] += static_cast<float>(value * std::sqrt(0.5 * (1 - pan)));
        m_data[at + 1] += static_cast<float>(value * std::sqrt(0.5 * (1 + pan)));
    }
    std::vector<float> take() { return std::move(m_data); }

private:
    std::size_t m_frames;
    bool m_wraps;
    std::vector<float> m_data;
};

// --- instruments -------------------------------------------------------------------------

enum class Voice { Flute, Marimba, Pluck, Bell, Piano, Pad, Bass, Koto };

double envelope(double t, double length, double attack, double release)
{
    if (t < attack)
        return t / attack;
    if (t > length)
        return std::max(0.0, 1 - (t - length) / release);
    return 1;
}

// Plays one note of `voice` starting at `start` seconds for `length` seconds.
void play(Mix& mix, Voice voice, double start, double length, int midi, double level, double pan, std::uint32_t seed)
{
    const double f = hz(midi);
    Dice d {seed};
    double tail = 0.4;
    switch (voice) {
    case Voice::Marimba:
    case Voice::Bell:
    case Voice::Piano:
    case Voice::Koto:
    case Voice::Pluck:
        tail = 1.6;
        break;
    case Voice::Pad:
        tail = 1.2;
        break;
    case Voice::Flute:
        tail = 0.25;
        break;
    case Voice::Bass:
        tail = 0.6;
        break;
    }
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    const std::size_t count = static_cast<std::size_t>((length + tail) * kRate);
    // A plucked string: a burst of noise round a delay line that softens as it goes.
    std::vector<double> string;
    std::size_t head = 0;
    if (voice == Voice::Pluck || voice == Voice::Koto) {
        string.resize(std::max<std::size_t>(2, static_cast<std::size_t>(kRate / f)));
        for (auto& s : string)
            s = d.noise();
    }
    double breath = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        switch (voice) {
        case Voice::Flute: {
            const double vib = 0.004 * std::sin(2 * kPi * 5.2 * t) * std::min(1.0, t / 0.3);
            const double phase = 2 * kPi * f * t * (1 + vib);
            breath += 0.08 * (d.noise() - breath);
            v = (std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.08 * std::sin(3 * phase) + 0.6 * breath) *
                envelope(t, length, 0.07, 0.2);
            break;
        }
        case Voice::Marimba:
            v = (std::sin(2 * kPi * f * t) * std::exp(-t * 5) +
                 0.35 * std::sin(2 * kPi * f * 4 * t) * std::exp(-t * 25)) *
                std::min(1.0, t / 0.003);
            break;
        case Voice::Bell: {
            const double index = 2.2 * std::exp(-t * 3);
            v = std::sin(2 * kPi * f * t + index * std::sin(2 * kPi * f * 3.5 * t)) * std::exp(-t * 1.8) *
                std::min(1.0, t / 0.002);
            break;
        }
        case Voice::Piano: {
            const double tine = 0.8 * std::exp(-t * 6);
            v = (std::sin(2 * kPi * f * t + tine * std::sin(2 * kPi * f * t)) +
                 0.3 * std::sin(4 * kPi * f * t) * std::exp(-t * 4)) *
                std::exp(-t * 1.6) * std::min(1.0, t / 0.004) * (t > length ? std::exp(-(t - length) * 6) : 1);
            break;
        }
        case Voice::Pad: {
            for (int det = -1; det <= 1; ++det)
                for (int h = 1; h <= 5; ++h)
                    v += std::sin(2 * kPi * f * (1 + 0.003 * det) * h * t + det) / (h * 2.2);
            v *= envelope(t, length, 0.6, 1.0) * 0.35;
            break;
        }
        case Voice::Bass:
            v = (std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t)) * std::exp(-t * 2.2) *
                envelope(t, length, 0.01, 0.3);
            break;
        case Voice::Pluck:
        case Voice::Koto: {
            const std::size_t next = (head + 1) % string.size();
            const double damping = voice == Voice::Koto ? 0.996 : 0.992;
            v = string[head];
            string[head] = damping * 0.5 * (string[head] + string[next]);
            head = next;
            if (t > length + 0.05)
                v *= std::exp(-(t - length) * 5);
            break;
        }
        }
        mix.add(first + i, v * level, pan);
    }
}

// A drum: a falling low tone under a short burst of noise (taiko when `low`, a small
// hand drum otherwise).
void drum(Mix& mix, double start, double level, bool low, std::uint32_t seed)
{
    Dice d {seed};
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    double phase = 0, lp = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.6 * kRate); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = low ? 55 + 90 * std::exp(-t * 18) : 160 + 200 * std::exp(-t * 30);
        phase += 2 * kPi * f / kRate;
        lp += 0.2 * (d.noise() - lp);
        const double v = std::sin(phase) * std::exp(-t * (low ? 7 : 14)) + lp * 0.6 * std::exp(-t * 40);
        mix.add(first + i, v * level, low ? 0.0 : 0.3);
    }
}

void shaker(Mix& mix, double start, double level, std::uint32_t seed)
{
    Dice d {seed};
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    double lp = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.08 * kRate); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double n = d.noise();
        lp += 0.5 * (n - lp);
        mix.add(first + i, (n - lp) * std::exp(-t * 60) * std::min(1.0, t / 0.005) * level, -0.4);
    }
}

// --- TrackPlan ---------------------------------------------------------------------------

enum class Drums { None, Shaker, Hand, Festival };

struct TrackPlan {
    int id;
    int tonic;                // midi note of the key
    std::array<int, 7> scale; // semitones of the scale's degrees
    int bpm;
    std::array<int, 8> chords; // scale degree (0..6) of each bar's chord, repeated
    Voice lead;
    Voice comp; // what plays the chords
    Drums drums;
    int notesPerBar; // the melody's usual density
};

constexpr std::array<int, 7> kMajor {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor {0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> kDorian {0, 2, 3, 5, 7, 9, 10};
constexpr std::array<int, 7> kLydian {0, 2, 4, 6, 7, 9, 11};
// The hill's five-note scale, laid over seven degrees (the 2nd and 6th doubled).
constexpr std::array<int, 7> kYo {0, 2, 5, 7, 9, 12, 14};

const TrackPlan& planFor(int id)
{
    static const std::array<TrackPlan, 12> plans {{
        {101, 60, kMajor, 96, {0, 4, 5, 3, 0, 3, 4, 0}, Voice::Marimba, Voice::Pad, Drums::Shaker, 4},
        {102, 62, kDorian, 72, {0, 6, 3, 4, 0, 5, 3, 6}, Voice::Flute, Voice::Pad, Drums::None, 3},
        {103, 65, kMajor, 116, {0, 3, 4, 0, 5, 3, 1, 4}, Voice::Pluck, Voice::Piano, Drums::Shaker, 6},
        {104, 57, kMinor, 80, {0, 5, 2, 6, 0, 3, 4, 0}, Voice::Bell, Voice::Piano, Drums::None, 4},
        {105, 62, kYo, 66, {0, 3, 4, 0, 2, 3, 4, 0}, Voice::Koto, Voice::Pad, Drums::Hand, 3},
        {106, 55, kMajor, 60, {0, 3, 0, 4, 5, 3, 1, 4}, Voice::Piano, Voice::Pad, Drums::None, 2},
        {107, 64, kDorian, 100, {0, 3, 6, 0, 5, 3, 6, 4}, Voice::Bell, Voice::Pad, Drums::Shaker, 4},
        {108, 62, kYo, 120, {0, 0, 3, 4, 0, 0, 3, 4}, Voice::Flute, Voice::Koto, Drums::Festival, 6},
        {109, 63, kMajor, 64, {0, 5, 3, 4, 0, 5, 1, 4}, Voice::Piano, Voice::Pad, Drums::None, 3},
        {110, 59, kMinor, 60, {0, 5, 3, 4, 0, 3, 6, 4}, Voice::Piano, Voice::Pad, Drums::None, 2},
        {111, 56, kMajor, 70, {0, 3, 5, 4, 0, 3, 1, 4}, Voice::Piano, Voice::Pad, Drums::None, 3},
        {112, 60, kLydian, 84, {0, 1, 0, 4, 0, 1, 5, 4}, Voice::Bell, Voice::Pad, Drums::None, 3},
    }};
    for (const auto& p : plans)
        if (p.id == id)
            return p;
    return plans[0];
}

// --- composing ---------------------------------------------------------------------------

struct Note {
    double beat; // from the start of its phrase
    double length;
    int degree; // scale degree, may pass the octave
};

int pitchOf(const TrackPlan& plan, int degree)
{
    const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    const int step = degree - octave * 7;
    return plan.tonic + octave * 12 + plan.scale[static_cast<std::size_t>(step)];
}

// Two bars of melody: a rhythm from the track's density and a line that moves mostly by
// step, landing on a tone of the bar's chord on each downbeat.
std::vector<Note> motif(const TrackPlan& plan, Dice& d, int firstBar, int endDegree)
{
    std::vector<Note> notes;
    int degree = plan.chords[static_cast<std::size_t>(firstBar % 8)] + 7;
    for (int bar = 0; bar < 2; ++bar) {
        const int chord = plan.chords[static_cast<std::size_t>((firstBar + bar) % 8)];
        double beat = 0;
        while (beat < 4 - 1e-6) {
            const double unit = 4.0 / plan.notesPerBar;
            const double length = d.next() < 0.25 && beat + unit * 2 <= 4 ? unit * 2
                : d.next() < 0.2 && plan.notesPerBar >= 4                 ? unit / 2
                                                                          : unit;
            if (beat < 1e-6) {
                const int tones[] = {chord + 7, chord + 9, chord + 11};
                int best = tones[0];
                for (int t : tones)
                    if (std::abs(t - degree) < std::abs(best - degree))
                        best = t;
                degree = best;
            } else {
                const int move = d.below(6);
                degree += move < 2 ? 1 : move < 4 ? -1 : move == 4 ? 2 : -2;
                degree = std::clamp(degree, 4, 14);
            }
            if (d.next() > 0.12 || beat < 1e-6)
                notes.push_back({bar * 4 + beat, length * 0.9, degree});
            beat += length;
        }
    }
    if (endDegree >= 0 && !notes.empty())
        notes.back().degree = endDegree;
    return notes;
}

void addDrums(Mix& mix, const TrackPlan& plan, double barStart, double beat, int bar, std::uint32_t seed)
{
    switch (plan.drums) {
    case Drums::None:
        break;
    case Drums::Shaker:
        for (int k = 0; k < 8; ++k)
            shaker(mix, barStart + k * beat / 2, k % 2 ? 0.06 : 0.1, seed + static_cast<std::uint32_t>(k));
        break;
    case Drums::Hand:
        drum(mix, barStart, 0.25, true, seed);
        if (bar % 2)
            drum(mix, barStart + 2.5 * beat, 0.2, false, seed + 1);
        break;
    case Drums::Festival:
        // The festival drums: a taiko on one and three, small drums between, and a roll
        // every fourth bar.
        drum(mix, barStart, 0.5, true, seed);
        drum(mix, barStart + 2 * beat, 0.4, true, seed + 1);
        drum(mix, barStart + 1.5 * beat, 0.22, false, seed + 2);
        drum(mix, barStart + 3.5 * beat, 0.22, false, seed + 3);
        if (bar % 4 == 3)
            for (int k = 0; k < 4; ++k)
                drum(mix, barStart + 3 * beat + k * beat / 4, 0.18, false, seed + 10 + static_cast<std::uint32_t>(k));
        for (int k = 0; k < 8; ++k)
            shaker(mix, barStart + k * beat / 2, 0.07, seed + 20 + static_cast<std::uint32_t>(k));
        break;
    }
}

} // namespace

std::vector<float> musicTrack(int id)
{
    const TrackPlan& plan = planFor(id);
    const double beat = 60.0 / plan.bpm, bar = 4 * beat;
    // A whole number of eight-bar sections, at least a minute.
    const int sections = static_cast<int>(std::ceil(60.0 / (8 * bar)));
    const int bars = sections * 8;
    Mix mix(static_cast<std::size_t>(std::llround(bars * bar * kRate)), true);
    Dice d {static_cast<std::uint32_t>(id) * 2654435761u};
    const int transpose = id == plan.id ? 0 : (id % 5) - 2;

    // The tune: A, A' (ends elsewhere), B, A'' (ends at home), over eight bars; each
    // section plays it again, the odd ones an octave lower and softer, for variety.
    const std::vector<Note> a = motif(plan, d, 0, -1);
    std::vector<Note> a2 = a;
    if (!a2.empty())
        a2.back().degree = plan.chords[3] + 8;
    const std::vector<Note> b = motif(plan, d, 4, -1);
    std::vector<Note> a3 = a;
    if (!a3.empty())
        a3.back().degree = 7;
    const std::vector<Note>* phrases[] = {&a, &a2, &b, &a3};
    for (int s = 0; s < sections; ++s)
        for (int p = 0; p < 4; ++p) {
            const double phraseStart = (s * 8 + p * 2) * bar;
            const bool quiet = s % 2 == 1;
            for (const Note& n : *phrases[p]) {
                const int midi = pitchOf(plan, n.degree) + transpose - (quiet && plan.lead != Voice::Flute ? 12 : 0);
                play(mix, plan.lead, phraseStart + n.beat * beat, n.length * beat, midi, quiet ? 0.18 : 0.26, -0.15,
                     d.state + static_cast<std::uint32_t>(n.beat * 8));
            }
        }

    // Chords, bass and drums under every bar.
    for (int i = 0; i < bars; ++i) {
        const double start = i * bar;
        const int chord = plan.chords[static_cast<std::size_t>(i % 8)];
        const int root = pitchOf(plan, chord) + transpose;
        if (plan.comp == Voice::Pad) {
            for (int k : {0, 2, 4})
                play(mix, Voice::Pad, start, bar * 0.95, pitchOf(plan, chord + k) + transpose - 12, 0.05, 0.3, 7);
        } else {
            // Broken chords on the off-beats.
            for (int k = 0; k < 4; ++k)
                play(mix, plan.comp, start + (k + 0.5) * beat, beat * 0.4,
                     pitchOf(plan, chord + (k % 3) * 2) + transpose - 12, 0.09, 0.35,
                     static_cast<std::uint32_t>(i * 4 + k));
        }
        play(mix, Voice::Bass, start, beat * 1.8, root - 24, 0.3, 0.0, 3);
        play(mix, Voice::Bass, start + 2 * beat, beat * 1.5,
             (i % 2 ? pitchOf(plan, chord + 4) : root) + transpose * 0 - 24, 0.22, 0.0, 4);
        addDrums(mix, plan, start, beat, i, static_cast<std::uint32_t>(id * 1000 + i * 31));
    }
    std::vector<float> out = mix.take();
    masterTo(out, kAudioRate, kMusicLoudness);
    return out;
}

// --- effects -----------------------------------------------------------------------------

namespace {

// A struck metal bell: inharmonic partials that fade at their own rates.
void strike(Mix& mix, double start, double f, double level, double decay, std::span<const double> partials, double pan)
{
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    const std::size_t count = static_cast<std::size_t>(std::min(decay * 2.5, 6.0) * kRate);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (std::size_t k = 0; k < partials.size(); ++k)
            v += std::sin(2 * kPi * f * partials[k] * t) * std::exp(-t * (1 + k * 0.8) / decay) / (1 + k * 0.6);
        mix.add(first + i, v * level * std::min(1.0, t / 0.002), pan);
    }
}

} // namespace

std::vector<float> soundEffect(int id)
{
    const double seconds = id == 201 ? 4.0
        : id == 203                  ? 4.5
        : id == 206                  ? 3.0
        : id == 204                  ? 0.8
        : id == 205                  ? 2.0
                                     : 2.5;
    Mix mix(static_cast<std::size_t>(seconds * kRate), false);
    Dice d {static_cast<std::uint32_t>(id) * 2246822519u};
    const std::size_t frames = mix.frames();
    switch (id) {
    case 201: { // waves: two swells of deep surf, each breaking into a hiss as it runs up
        double low = 0, mid = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double n = d.noise();
            low += 0.015 * (n - low);
            mid += 0.12 * (n - mid);
            const double swell = std::pow(std::sin(kPi * std::fmod(t, 2.0) / 2.0), 2);
            const double hiss = std::max(0.0, std::sin(kPi * (std::fmod(t, 2.0) - 0.6) / 1.4));
            mix.add(i,
                    (low * 6 * swell + (n - mid) * 0.3 * hiss * hiss) * std::min({1.0, t / 0.3, (seconds - t) / 0.5}),
                    std::sin(t));
        }
        break;
    }
    case 202: { // the shop door's bell: a small brass bell, struck twice as the door swings
        static const double partials[] = {1.0, 2.76, 5.4, 8.93};
        strike(mix, 0.0, 1320, 0.25, 0.35, partials, -0.2);
        strike(mix, 0.16, 1390, 0.18, 0.3, partials, 0.2);
        strike(mix, 0.42, 1350, 0.1, 0.25, partials, 0.0);
        break;
    }
    case 203: { // the shrine bell: a big bronze bell struck with a wooden beam
        static const double partials[] = {0.5, 1.0, 1.19, 1.56, 2.0, 2.51, 3.01};
        strike(mix, 0.0, 196, 0.3, 1.8, partials, 0.0);
        double lp = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.05 * kRate); ++i) {
            lp += 0.3 * (d.noise() - lp);
            mix.add(i, lp * 0.5 * std::exp(-static_cast<double>(i) / kRate * 60), 0.0);
        }
        break;
    }
    case 204: { // a page turning: a rising and falling rustle with the paper's flutter
        double lp = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double n = d.noise();
            lp += 0.35 * (n - lp);
            const double shape = std::pow(std::sin(kPi * std::min(1.0, t / 0.55)), 2);
            const double flutter = 0.6 + 0.4 * std::sin(2 * kPi * 23 * t);
            mix.add(i, (n - lp) * shape * flutter * 0.4, -0.3 + t);
        }
        break;
    }
    case 205: { // footsteps on stone: four steps, heel then toe
        for (int step = 0; step < 4; ++step) {
            const double at = 0.1 + step * 0.45;
            for (int part = 0; part < 2; ++part) {
                double lp = 0;
                const std::size_t first = static_cast<std::size_t>((at + part * 0.07) * kRate);
                for (std::size_t i = 0; i < static_cast<std::size_t>(0.12 * kRate); ++i) {
                    const double t = static_cast<double>(i) / kRate;
                    lp += 0.25 * (d.noise() - lp);
                    const double thump = std::sin(2 * kPi * 95 * t) * std::exp(-t * 45);
                    mix.add(first + i, (lp * 0.8 + thump * (part ? 0.3 : 0.7)) * std::exp(-t * 35) * 0.6,
                            step % 2 ? 0.25 : -0.25);
                }
            }
        }
        break;
    }
    case 206: { // fireworks over the bay: a distant thump, its echo, then crackle
        double lp = 0, phase = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            lp += 0.05 * (d.noise() - lp);
            phase += 2 * kPi * (40 + 60 * std::exp(-t * 10)) / kRate;
            double v = (std::sin(phase) * 0.9 + lp * 2.5) * std::exp(-t * 5);
            if (t > 0.35)
                v += 0.35 * lp * std::exp(-(t - 0.35) * 6); // the echo off the hill
            mix.add(i, v * 0.7, 0.0);
        }
        for (int k = 0; k < 90; ++k) { // the crackle: many tiny sparks
            const double at = 0.5 + d.next() * 2.2;
            const std::size_t first = static_cast<std::size_t>(at * kRate);
            const double pan = d.noise();
            for (std::size_t i = 0; i < static_cast<std::size_t>(0.01 * kRate); ++i)
                mix.add(first + i,
                        d.noise() * std::exp(-static_cast<double>(i) / kRate * 500) * 0.5 * (1 - (at - 0.5) / 2.4),
                        pan);
        }
        break;
    }
    default: { // a wind chime: thin rods touching at random
        static const double partials[] = {1.0, 2.76, 5.4};
        const int notes[] = {84, 86, 89, 91, 93, 96};
        for (int k = 0; k < 7; ++k)
            strike(mix, k * 0.28 + d.next() * 0.1, hz(notes[d.below(6)]), 0.12, 0.6, partials, d.noise() * 0.6);
        break;
    }
    }
    std::vector<float> out = mix.take();
    masterTo(out, kAudioRate, kEffectLoudness);
    return out;
}

std::vector<float> introSoundtrack(double seconds)
{
    Mix mix(static_cast<std::size_t>(seconds * kRate), false);
    Dice d {4242};
    double low = 0;
    for (std::size_t i = 0; i < mix.frames(); ++i) { // the sea under everything
        const double t = static_cast<double>(i) / kRate;
        low += 0.02 * (d.noise() - low);
        mix.add(i, low * 2.5 * (0.6 + 0.4 * std::sin(kPi * t / 2)), std::sin(t * 0.7) * 0.5);
    }
    // One bell for each lantern as it leaves the water, climbing the hill's scale.
    const int rising[] = {62, 64, 67, 69, 71, 74, 76, 79};
    static const double partials[] = {1.0, 2.0, 3.01};
    for (int k = 0; k < 8; ++k)
        strike(mix, 0.3 + k * 0.38, hz(rising[k]), 0.12, 0.7, partials, (k % 2 ? 0.4 : -0.4));
    for (int k : {62, 66, 69})
        play(mix, Voice::Pad, 0.0, seconds - 1.0, k - 12, 0.06, 0.0, 1);
    std::vector<float> out = mix.take();
    for (std::size_t i = 0; i < out.size() / 2; ++i) { // fade in and out
        const double t = static_cast<double>(i) / kRate;
        const float k = static_cast<float>(std::min({1.0, t / 0.4, (seconds - t) / 0.8}));
        out[i * 2] *= k;
        out[i * 2 + 1] *= k;
    }
    masterTo(out, kAudioRate, kMusicLoudness);
    return out;
}

} // namespace novel::content
