#include "DemoScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace demo {
namespace {

// 0 outside, 1 inside, a soft edge of `edge` pixels in between.
float softInside(float distanceOutside, float edge)
{
    const float t = std::clamp(0.5f - distanceOutside / edge, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A small deterministic noise (the detector's), +-0.15 degC.
float noise(uint32_t x, uint32_t y)
{
    uint32_t h = x * 73856093u ^ y * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (static_cast<float>(h & 0xFFFF) / 65535.0f - 0.5f) * 0.3f;
}

void putWord16(std::vector<uint8_t>& block, uint32_t word, uint16_t value)
{
    block[2 * word] = static_cast<uint8_t>(value & 0xFF);
    block[2 * word + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

std::vector<float> sceneTemperatures(const Layout& l)
{
    std::vector<float> t(static_cast<size_t>(kWidth) * kHeight);
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            // The room: a little warmer towards the floor and the right.
            float v = 21.0f + 2.5f * fy / kHeight + 0.8f * fx / kWidth;
            // The body: torso and head, the head a little warmer.
            const float ex = (fx - l.torsoX) / l.torsoRx;
            const float ey = (fy - l.torsoY) / l.torsoRy;
            const float torso = softInside((std::sqrt(ex * ex + ey * ey) - 1.0f) * l.torsoRx, 8.0f);
            const float head = softInside(std::hypot(fx - l.headX, fy - l.headY) - l.headR, 6.0f);
            v += torso * (33.5f - v);
            v += head * (35.0f - v);
            // The hot spot on top of whatever is below it.
            const float d2 = (fx - l.hotX) * (fx - l.hotX) + (fy - l.hotY) * (fy - l.hotY);
            v += (90.0f - v) * std::exp(-d2 / (2.0f * l.hotSigma * l.hotSigma));
            t[static_cast<size_t>(y) * kWidth + x] = v + noise(x, y);
        }
    }
    return t;
}

bool rawFrame(const std::vector<float>& celsius, const std::function<bool(uint16_t&, int32_t)>& grayOf,
              TavixSDK::RawDataInfo& frame)
{
    if (celsius.size() != static_cast<size_t>(kWidth) * kHeight) return false;
    const auto [lo, hi] = std::minmax_element(celsius.begin(), celsius.end());
    constexpr float kStep = 0.05f;
    const float base = std::floor(*lo / kStep) * kStep;
    const size_t steps = static_cast<size_t>(std::ceil((*hi - base) / kStep)) + 2;
    std::vector<float> grid(steps);
    for (size_t i = 0; i < steps; ++i) {
        uint16_t g = 0;
        const float c = base + kStep * static_cast<float>(i);
        if (!grayOf(g, static_cast<int32_t>(std::lround(c * 8192.0f)))) return false;
        grid[i] = g;
    }

    frame.resolution = {kWidth, kHeight};
    frame.data.allocate(celsius.size() * sizeof(uint16_t));
    if (frame.data.size != celsius.size() * sizeof(uint16_t)) return false;
    uint8_t* out = frame.data.data.get();
    for (size_t i = 0; i < celsius.size(); ++i) {
        const float pos = (celsius[i] - base) / kStep;
        const size_t k = std::min(static_cast<size_t>(pos), steps - 2);
        const float f = pos - static_cast<float>(k);
        const float g = grid[k] + f * (grid[k + 1] - grid[k]);
        const uint16_t gray = static_cast<uint16_t>(std::clamp(std::lround(g), 0L, 16383L));
        std::memcpy(out + 2 * i, &gray, sizeof(gray));  // the detector's byte order: little-endian
    }
    return true;
}

TavixSDK::MeasureModelParameters cameraState(int32_t sentBaseGray)
{
    TavixSDK::MeasureModelParameters m;
    m.ambientTemperature = 23 * 8192;  // air 23 degC
    m.humidity = 50;
    m.opticalTransmittance = 8192;     // no window in front of the lens
    m.opticalTemperature = 28 * 8192;  // the lens at 28 degC
    m.baseGray = sentBaseGray;

    // Two rows of 16-bit words. Row 0 carries the internal temperatures in
    // counts of 1/50 degC (the test camera's sensor scale), gain and range;
    // row 1 (lens and thermal-shock values) stays zero.
    std::vector<uint8_t> lines(4 * kWidth, 0);
    putWord16(lines, 0, 1500);   // sensor 1: 30 degC
    putWord16(lines, 1, 1500);   // cavity: 30 degC
    putWord16(lines, 2, 1450);   // sensor 4: 29 degC
    putWord16(lines, 5, 0);      // gain level 0
    putWord16(lines, 13, 0);     // temperature range 0 (-20 to 150 degC)
    putWord16(lines, 20, 1400);  // sensor 5: 28 degC
    putWord16(lines, 27, 1425);  // sensor 2: 28.5 degC
    m.additionalLines.allocate(lines.size());
    if (m.additionalLines.size == lines.size()) std::memcpy(m.additionalLines.data.get(), lines.data(), lines.size());
    return m;
}

}  // namespace demo
