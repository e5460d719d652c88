/*
 * Reads the measuring request from the environment and keeps the figures of one run. Wall time
 * counts from launch and CPU time covers the whole process, user and system together, so readings
 * of both at the start, the middle and the end give the cost of each half by subtraction.
 * stepped() takes the first-frame and middle readings as the run goes, and report() adds the last
 * one and prints.
 */
#include "app/window_meter.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace novel {

namespace {

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto s = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

} // namespace

std::optional<WindowMeasure> windowMeasureFromEnvironment()
{
    const char* value = std::getenv("NOVEL_WINDOW_MEASURE");
    if (!value || !*value)
        return std::nullopt;
    std::string text = value;
    WindowMeasure measure;
    auto colon = text.find(':');
    if (colon != std::string::npos)
        measure.startScene = text.substr(colon + 1);
    // "10:intro" gives 10 seconds and scene "intro"; "10s" is refused because strtod must consume
    // the whole number part.
    char* end = nullptr;
    std::string number = text.substr(0, colon);
    measure.seconds = std::strtod(number.c_str(), &end);
    if (end == number.c_str() || *end || measure.seconds < 0)
        return std::nullopt;
    return measure;
}

// m_started calls wallSeconds(), which subtracts m_launched, so m_launched has to stay declared
// before it.
WindowMeter::WindowMeter(std::optional<WindowMeasure> measure, Clock::time_point launched)
    : m_measure(std::move(measure)), m_launched(launched), m_started {wallSeconds(), cpuSeconds(), 0}
{
}

double WindowMeter::wallSeconds() const { return std::chrono::duration<double>(Clock::now() - m_launched).count(); }

bool WindowMeter::stepped(long presentedFrames)
{
    ++m_stepped;
    if (!m_firstShownMs && presentedFrames > 0)
        m_firstShownMs = wallSeconds() * 1000;
    if (!m_measure)
        return false;
    double wall = wallSeconds();
    // Limits count from launch, not from construction: with 10 seconds and a scene up after 2, the
    // halves run from 2 to 5 and from 5 to 10.
    if (!m_halfway && wall >= m_measure->seconds / 2)
        m_halfway = Mark {wall, cpuSeconds(), presentedFrames};
    return m_firstShownMs && wall >= m_measure->seconds;
}

void WindowMeter::report(const char* rendererName, long presentedFrames) const
{
    if (!m_measure)
        return;
    double wall = wallSeconds(), cpu = cpuSeconds();
    std::fprintf(stderr,
                 "window: renderer %s; first frame shown %.1f ms after start; %ld frames stepped, %ld presented",
                 rendererName, m_firstShownMs.value_or(-1), m_stepped, presentedFrames);
    auto half = [&](const char* what, Mark from, Mark to) {
        long frames = to.presented - from.presented;
        std::fprintf(stderr, "; %s: CPU %.3f s over %.2f s (%.2f%% of a core), %ld frames presented (%.2f ms CPU each)",
                     what, to.cpu - from.cpu, to.wall - from.wall, 100 * (to.cpu - from.cpu) / (to.wall - from.wall),
                     frames, frames > 0 ? 1000 * (to.cpu - from.cpu) / double(frames) : 0.0);
    };
    Mark ended {wall, cpu, presentedFrames};
    // Halves without length are left out, as their length is a divisor.
    if (m_halfway && wall > m_halfway->wall && m_halfway->wall > m_started.wall) {
        half("first half", m_started, *m_halfway);
        half("second half", *m_halfway, ended);
    }
    std::fprintf(stderr, "\n");
}

} // namespace novel
