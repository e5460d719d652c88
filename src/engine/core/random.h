#pragma once
// The one seeded source of random numbers; the headless runner sets the seed.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : m_generator(seed) {}
    void seed(std::uint64_t value) { m_generator.seed(value); }
    // Uniform in [min, max].
    float range(float min, float max) { return std::uniform_real_distribution<float>(min, max)(m_generator); }

private:
    std::mt19937_64 m_generator;
};

} // namespace engine
