#pragma once
// Game time, advanced by the host once per frame: real time in the window, a fixed
// step in the headless runner and the tests. Game code never reads the wall clock.
#include <cstdint>

namespace engine {

class Clock {
public:
    void advance(double deltaSeconds)
    {
        m_delta = deltaSeconds;
        m_time += deltaSeconds;
        ++m_frame;
    }
    double time() const { return m_time; }
    float deltaTime() const { return float(m_delta); }
    std::uint64_t frame() const { return m_frame; }

private:
    double m_time = 0;
    double m_delta = 0;
    std::uint64_t m_frame = 0;
};

} // namespace engine
