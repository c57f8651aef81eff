#pragma once
// Random: the game's one source of randomness, seedable so a run can be repeated.
// next() is virtual so a test can script the exact numbers drawn.

#include <cstdint>
#include <random>

namespace tribolan {

class Random {
public:
    explicit Random(uint64_t seed = std::random_device{}()) : engine_(seed) {}
    virtual ~Random() = default;
    void seed(uint64_t s) { engine_.seed(s); }
    /// Uniform in [0, 1).
    virtual double next() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
    /// Uniform integer in [0, n) (0 when n <= 0).
    int nextInt(int n) {
        if (n <= 0) return 0;
        int v = static_cast<int>(next() * n);
        return v >= n ? n - 1 : v;
    }

private:
    std::mt19937_64 engine_;
};

} // namespace tribolan
