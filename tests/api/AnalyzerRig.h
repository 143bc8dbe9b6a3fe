#pragma once
// The test camera (tests/support/Camera.h) as a host drives it through the
// analyzer: its description per algorithm version, its camera state with the
// additional lines that carry it, the object, and the 640 x 512 scene of
// tests/measuring/Scene.h. A calculator made by CalculatorFactroy and fed the
// same inputs is what the analyzer's results are compared with.
//
//   TempAnalyzer a(apitest::cameraParameters(1), apitest::sceneFrame());
//   apitest::feed(a);                      // camera state and object
//   auto direct = apitest::directCalculator(1, apitest::sceneFrame());

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "TempAnalyzer.h"
#include "calculators/CalculatorFactroy.h"
#include "tests/measuring/Scene.h"
#include "tests/support/Camera.h"

namespace apitest {

using namespace TavixSDK;
namespace camera = tavix_test::camera;

// Every algorithm version, and two outside 1..5.
constexpr int kVersions[] = {1, 2, 3, 4, 5};
constexpr int kAllVersions[] = {0, 1, 2, 3, 4, 5, 6};

inline SharedBlock blockOf(const std::vector<uint8_t>& bytes)
{
    SharedBlock b;
    b.allocate(bytes.size());
    std::memcpy(b.data.get(), bytes.data(), bytes.size());
    return b;
}

inline TempInitParameters cameraParameters(int version, bool sse = false)
{
    TempInitParameters p;
    p.algoVersion = static_cast<TempVersion::TempMeasureAlgoVer>(version);
    p.sensorType = camera::kSensorType;
    p.opticalZoom = 512;  // lens index 0
    p.sseEnabled = sse ? 1 : 0;
    p.calibFile = blockOf(version == 5 ? camera::integerBlock() : camera::floatBlock());
    return p;
}

// Two rows of frame-width words. Row 0 carries the camera's sensors in counts
// of 1/50 degC: sensor 1 and the cavity at 30 degC, sensor 4 at 29 degC,
// sensor 5 at 28 degC, sensor 2 at 28.5 degC; gain, flags and range 0.
// Row 1 (lens and thermal-shock words) is zero.
inline SharedBlock additionalLines(uint32_t width = tavix_test::scene::kWidth)
{
    std::vector<uint16_t> words(2 * static_cast<size_t>(width), 0);
    words[0] = 1500;
    words[1] = 1500;
    words[2] = 1450;
    words[20] = 1400;
    words[27] = 1425;
    std::vector<uint8_t> bytes(words.size() * 2);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return blockOf(bytes);
}

// 23 degC air at 50 %, optics fully transmitting at 28 degC; the base gray
// the camera sends for the decoupling path.
inline MeasureModelParameters cameraState(uint32_t width = tavix_test::scene::kWidth)
{
    MeasureModelParameters m;
    m.ambientTemperature = 23 * 8192;
    m.humidity = 50;
    m.opticalTransmittance = 8192;
    m.opticalTemperature = 28 * 8192;
    m.baseGray = camera::kSentBaseGray[0];
    m.additionalLines = additionalLines(width);
    return m;
}

// Emissivity 0.95, reflected temperature 23 degC, 5 m away.
inline MeasureExpertParameters objectParameters()
{
    MeasureExpertParameters e;
    e.reflectedTemperature = 23 * 8192;
    e.distance = 5 * 8192;
    e.emissivity = 62259;
    return e;
}

inline RawDataInfo sceneFrame()
{
    static const RawDataInfo frame = tavix_test::scene::frame();
    return frame;  // shares one buffer
}

inline uint16_t sceneGray(const RawDataInfo& frame, const Coordinate2D& p)
{
    uint16_t g = 0;
    std::memcpy(&g, frame.data.data.get() + 2 * (static_cast<size_t>(p.y) * frame.resolution.width + p.x), 2);
    return g;
}

// Camera state and object, as every rig analyzer gets them.
inline void feed(TempAnalyzer& a)
{
    EXPECT_TRUE(a.setModelConfig(cameraState()));
    EXPECT_TRUE(a.setExpertConfig(objectParameters()));
}

// A calculator built and fed exactly as a rig analyzer is.
inline std::unique_ptr<ITempCalculator> directCalculator(int version, const RawDataInfo& frame, bool sse = false)
{
    std::unique_ptr<ITempCalculator> c(CalculatorFactroy::create(cameraParameters(version, sse), frame));
    EXPECT_TRUE(c->setModelConfig(cameraState(frame.resolution.width)));
    EXPECT_TRUE(c->setExpertConfig(objectParameters()));
    return c;
}

inline std::unique_ptr<TempAnalyzer> rigAnalyzer(int version, bool sse = false)
{
    std::unique_ptr<TempAnalyzer> a(new TempAnalyzer(cameraParameters(version, sse), sceneFrame()));
    feed(*a);
    return a;
}

}  // namespace apitest
