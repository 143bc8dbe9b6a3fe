#pragma once
// The inputs of the sweep: the test camera's descriptions, states, frames and
// additional lines at any frame size, and the seeded generator of the random
// configurations (tests/support/Rng.h).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include <TavixSDK/TavixSDKTypes.h>

#include "tests/support/CalibBuilder.h"
#include "tests/support/Camera.h"
#include "tests/support/CameraInputs.h"
#include "tests/support/Rng.h"

namespace interface_sweep {

using namespace TavixSDK;
namespace camera = tavix_test::camera;

using tavix_test::Rng;

constexpr int32_t kAllVersions[] = {0, 1, 2, 3, 4, 5, 6};
constexpr int32_t kVersions[] = {1, 2, 3, 4, 5};

inline bool isInteger(int32_t version) { return version == 5; }
inline bool isDecoupling(int32_t version) { return version == 2 || version == 3; }

inline SharedBlock blockOf(const std::vector<uint8_t>& bytes) { return tavix_test::inputs::blockOf(bytes); }

// The camera's block of the version's layout: integer for version 5, float
// (fourth-power model) for every other.
inline std::vector<uint8_t> cameraBlock(int32_t version)
{
    return isInteger(version) ? camera::integerBlock() : camera::floatBlock();
}

inline TempInitParameters description(int32_t version)
{
    return tavix_test::inputs::cameraParameters(version, cameraBlock(version));
}

inline TempInitParameters description(int32_t version, const std::vector<uint8_t>& block)
{
    return tavix_test::inputs::cameraParameters(version, block);
}

// Row 0 and row 1 of the additional lines, with the camera's sensors (in
// 1/50 degC counts) by default.
struct Lines {
    uint16_t sensor1 = 1500;
    uint16_t cavity = 1500;
    uint16_t sensor4 = 1450;
    uint16_t gain = 0;
    uint16_t flag1 = 0;
    uint16_t flag2 = 0;
    uint16_t range = 0;
    uint16_t sensor5 = 1400;
    uint16_t sensor2 = 1425;
    uint32_t lensTrsmit = 0;  // row 1 word 12, per mille
    int32_t lensOffset = 0;   // row 1 word 13
    uint32_t shockFlag = 0;   // row 1 word 17
    int32_t shockGray = 0;    // row 1 word 18
    uint64_t bytes = 0;       // 0: as many as the frame width needs
};

// The block the calculators accept for the width: 4 x width bytes, and for
// narrow frames enough for the 76 bytes of row 1 from 4 x (width / 2) on.
inline uint64_t linesBytes(uint32_t width)
{
    return std::max<uint64_t>(4ull * width, 4ull * (width / 2) + 76);
}

inline SharedBlock linesBlock(uint32_t width, const Lines& l = Lines())
{
    const uint64_t full = linesBytes(width);
    std::vector<uint8_t> bytes(std::max<uint64_t>(full, l.bytes), 0);
    uint16_t row0[28] = {};
    row0[0] = l.sensor1;
    row0[1] = l.cavity;
    row0[2] = l.sensor4;
    row0[5] = l.gain;
    row0[6] = l.flag1;
    row0[7] = l.flag2;
    row0[13] = l.range;
    row0[20] = l.sensor5;
    row0[27] = l.sensor2;
    std::memcpy(bytes.data(), row0, sizeof row0);
    uint32_t row1[19] = {};
    row1[12] = l.lensTrsmit;
    row1[13] = static_cast<uint32_t>(l.lensOffset);
    row1[17] = l.shockFlag;
    row1[18] = static_cast<uint32_t>(l.shockGray);
    std::memcpy(bytes.data() + 4ull * (width / 2), row1, sizeof row1);
    if (l.bytes != 0) bytes.resize(l.bytes);
    return blockOf(bytes);
}

// The camera's state for the version: the base gray the camera sends for the
// decoupling path, none for the others.
inline MeasureModelParameters cameraState(int32_t version, uint32_t width, const Lines& l = Lines())
{
    return tavix_test::inputs::cameraState(linesBlock(width, l), isDecoupling(version) ? camera::kSentBaseGray[0] : 0);
}

inline MeasureExpertParameters cameraObject() { return tavix_test::inputs::objectParameters(); }

inline RawDataInfo frameOf(uint32_t width, uint32_t height, const std::function<uint16_t(uint32_t, uint32_t)>& gray,
                           uint64_t bytes = 0)
{
    RawDataInfo f;
    f.resolution = {width, height};
    const uint64_t n = bytes != 0 ? bytes : 2ull * width * height;
    f.data.allocate(n);
    std::memset(f.data.data.get(), 0, n);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint64_t i = 2ull * (static_cast<uint64_t>(y) * width + x);
            if (i + 1 >= n) continue;
            const uint16_t g = gray(x, y);
            std::memcpy(f.data.data.get() + i, &g, 2);
        }
    }
    return f;
}

// A small scene of the camera's first range: a background at 19 to 24 degC,
// a warm body, a hot object, a hot spot, and (with edges) in the last row
// the grays at and beyond the 14-bit range.
inline uint16_t sceneGray(uint32_t x, uint32_t y, uint32_t width, uint32_t height, bool edges = true)
{
    if (edges && y + 1 == height && x < 8) {
        const uint16_t edge[8] = {0, 1, 16383, 16384, 20000, 40000, 65535, 3000};
        return edge[x];
    }
    int32_t g = 3140 + static_cast<int32_t>(x * 160 / std::max(width, 1u)) + static_cast<int32_t>(y * 120 / std::max(height, 1u));
    const int32_t dx = static_cast<int32_t>(x) - static_cast<int32_t>(width / 4);
    const int32_t dy = static_cast<int32_t>(y) - static_cast<int32_t>(height / 2);
    if (dx * dx + dy * dy <= 49) g = 3860 - 20 * (dx * dx + dy * dy) / 7;
    const int32_t ex = static_cast<int32_t>(x) - static_cast<int32_t>(3 * width / 4);
    const int32_t ey = static_cast<int32_t>(y) - static_cast<int32_t>(height / 3);
    if (ex * ex + 4 * ey * ey <= 64) g = 11600 - 40 * (ex * ex + 4 * ey * ey);
    if (x == width / 2 && y == height / 4) g = 16000;
    g += static_cast<int32_t>((x * 7 + y * 13) % 9) - 4;
    return static_cast<uint16_t>(std::clamp(g, 0, 65535));
}

inline RawDataInfo sceneFrame(uint32_t width, uint32_t height, uint64_t bytes = 0, bool edges = true)
{
    return frameOf(
        width, height, [=](uint32_t x, uint32_t y) { return sceneGray(x, y, width, height, edges); }, bytes);
}

// Size-of-source-effect coefficients of lens 0 (both ranges) in the float
// layout: the compensation applies where the object diameter at
// calibration is nonzero.
struct SseBlock {
    const char* name;
    float ratio, exponent, tag, objDiameter, segThreshold;
    uint8_t factorMin;
};

constexpr SseBlock kSseCalibratedAt8{"calibrated at 8", 2.0f, 1.0f, 1.0f, 8.0f, 60.0f, 0};

inline std::vector<uint8_t> sseBlock(const SseBlock& s)
{
    tavix_test::CalibBuilder b = tavix_test::CalibBuilder::floatLayout(camera::kFloatVersion);
    camera::describe(b, true);
    for (uint32_t range = 0; range < 2; ++range) {
        b.lensRange(0, range, mt_calib::kLrSseRatioCoeff, s.ratio);
        b.lensRange(0, range, mt_calib::kLrSseExpCoeff, s.exponent);
        b.lensRange(0, range, mt_calib::kLrTagDiameter, s.tag);
        b.lensRange(0, range, mt_calib::kLrCalibObjDiameter, s.objDiameter);
        b.lensRange(0, range, mt_calib::kLrPSegThrd, s.segThreshold);
    }
    b.sseFactorMin(s.factorMin);
    return b.bytes();
}

inline std::vector<Coordinate2D> rectPoints(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
{
    std::vector<Coordinate2D> v;
    for (uint32_t y = y0; y <= y1; ++y) {
        for (uint32_t x = x0; x <= x1; ++x) v.push_back({x, y});
    }
    return v;
}

}  // namespace interface_sweep
