#pragma once
// A seeded generator for the tests' random inputs. std::mt19937's output is
// fixed by the standard; the standard distributions' is not, so values are
// mapped from the raw output here and a seed gives the same inputs on every
// machine.

#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace tavix_test {

class Rng {
public:
    explicit Rng(uint32_t seed) : engine_(seed) {}
    uint32_t next() { return static_cast<uint32_t>(engine_()); }
    uint64_t next64()
    {
        const uint64_t hi = next();
        return (hi << 32) | next();
    }
    // Uniform enough in [lo, hi], inclusive.
    int64_t in(int64_t lo, int64_t hi)
    {
        const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
        const uint64_t r = span == 0 ? next64() : span <= 0xFFFFFFFFull ? next() % span : next64() % span;
        return lo + static_cast<int64_t>(r);
    }
    bool chance(uint32_t percent) { return next() % 100 < percent; }
    template <class T, size_t N>
    const T& pick(const T (&values)[N])
    {
        return values[next() % N];
    }
    // Fisher-Yates, from the back.
    template <class T>
    void shuffle(std::vector<T>& v)
    {
        for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[static_cast<size_t>(in(0, static_cast<int64_t>(i - 1)))]);
    }

private:
    std::mt19937 engine_;
};

}  // namespace tavix_test
