#pragma once
// Measuring the window: a run asked for by NOVEL_WINDOW_MEASURE starts where it says,
// stops after its seconds, and prints on stderr how soon the first frame showed and
// what each half of the run cost in CPU per presented frame.
#include <chrono>
#include <optional>
#include <string>

namespace novel {

struct WindowMeasure {
    std::string startScene; // empty: the first of the scene list
    double seconds = 0;     // 0: stop once the first frame is shown
};

// A measuring run asked for by NOVEL_WINDOW_MEASURE="SECONDS[:SCENE]", if set and well formed.
std::optional<WindowMeasure> windowMeasureFromEnvironment();

class WindowMeter {
public:
    using Clock = std::chrono::steady_clock;

    // Made once the first scene is up: the first half of the run is counted from here.
    WindowMeter(std::optional<WindowMeasure> measure, Clock::time_point launched);

    // After each step, with the backend's count of presented frames; true once a
    // measuring run has lasted its seconds (with a frame shown).
    bool stepped(long presentedFrames);
    // The figures of a measuring run, on stderr; nothing otherwise.
    void report(const char* rendererName, long presentedFrames) const;

private:
    struct Mark {
        double wall, cpu;
        long presented;
    };

    double wallSeconds() const;

    std::optional<WindowMeasure> m_measure;
    Clock::time_point m_launched;
    std::optional<double> m_firstShownMs;
    // The second half of a measuring run shows the settled screen.
    std::optional<Mark> m_halfway;
    Mark m_started;
    long m_stepped = 0;
};

} // namespace novel
