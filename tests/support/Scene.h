#pragma once
// A 640 x 512 frame of the test camera (tests/support/Camera.h) as a host
// would measure it: a background near the air temperature with a gentle
// gradient and sensor noise, a few warm objects (a person, a warm pipe, a
// motor housing, a small hot spot above the first range's maximum), so that
// the frame holds a few thousand distinct gray values. Grays are those of the
// camera's first range (about 3150 at 20 degC, 5070 at 50 degC, 11520 at
// 120 degC, 15090 at its 150 degC maximum).
//
// Header only and deterministic (a fixed xorshift sequence): the tests and
// the benchmarks see the same frame.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <TavixSDK/TavixSDKTypes.h>

namespace tavix_test {
namespace scene {

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 512;

class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
    // -amplitude .. amplitude.
    int32_t next(int32_t amplitude)
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<int32_t>(state_ % static_cast<uint32_t>(2 * amplitude + 1)) - amplitude;
    }

private:
    uint32_t state_;
};

struct Blob {
    int32_t cx, cy;  // centre
    int32_t rx, ry;  // half axes
    int32_t gray;    // gray at the centre
    int32_t edge;    // gray at the rim
};

// Gray values, row-major, width x height.
inline std::vector<uint16_t> grays(uint32_t width = kWidth, uint32_t height = kHeight)
{
    std::vector<uint16_t> frame(static_cast<size_t>(width) * height);
    Noise noise(20240315u);
    const Blob blobs[] = {
        {150, 300, 60, 150, 3860, 3560},      // a person, about 32 degC
        {420, 120, 150, 18, 5900, 5200},      // a warm pipe, 55 to 60 degC
        {500, 380, 70, 55, 11600, 8400},      // a motor housing, 90 to 120 degC
        {300, 450, 6, 6, 16000, 15200},       // a hot spot above 150 degC
    };
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Background: 19 to 24 degC across the frame.
            int32_t g = 3140 + static_cast<int32_t>((x * 160) / (width > 0 ? width : 1)) +
                        static_cast<int32_t>((y * 120) / (height > 0 ? height : 1));
            for (const Blob& b : blobs) {
                const int64_t dx = static_cast<int64_t>(x) - b.cx;
                const int64_t dy = static_cast<int64_t>(y) - b.cy;
                const int64_t r2 = dx * dx * b.ry * b.ry + dy * dy * b.rx * b.rx;
                const int64_t full = static_cast<int64_t>(b.rx) * b.rx * b.ry * b.ry;
                if (r2 <= full) {
                    // Centre to rim, linear in the squared radius.
                    g = b.gray + static_cast<int32_t>((b.edge - b.gray) * r2 / (full > 0 ? full : 1));
                }
            }
            g += noise.next(12);
            frame[static_cast<size_t>(y) * width + x] = static_cast<uint16_t>(std::clamp(g, 0, 16383));
        }
    }
    return frame;
}

inline TavixSDK::SharedBlock block(const std::vector<uint16_t>& values)
{
    TavixSDK::SharedBlock b;
    b.allocate(values.size() * sizeof(uint16_t));
    std::memcpy(b.data.get(), values.data(), b.size);
    return b;
}

inline TavixSDK::RawDataInfo frame(uint32_t width = kWidth, uint32_t height = kHeight)
{
    TavixSDK::RawDataInfo raw;
    raw.resolution = {width, height};
    raw.data = block(grays(width, height));
    return raw;
}

// Every pixel of the frame, row by row (the list of a full-frame rectangle).
inline std::vector<TavixSDK::Coordinate2D> fullFrame(uint32_t width = kWidth, uint32_t height = kHeight)
{
    std::vector<TavixSDK::Coordinate2D> points;
    points.reserve(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) points.push_back({x, y});
    }
    return points;
}

inline size_t distinctGrays(const std::vector<uint16_t>& values)
{
    std::vector<bool> seen(65536, false);
    size_t n = 0;
    for (uint16_t v : values) {
        if (!seen[v]) {
            seen[v] = true;
            ++n;
        }
    }
    return n;
}

}  // namespace scene
}  // namespace tavix_test
