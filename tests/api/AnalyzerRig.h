#pragma once
// The test camera (tests/support/Camera.h) as a host drives it through the
// analyzer: its description per algorithm version, its camera state with the
// additional lines that carry it, the object, and the 640 x 512 scene of
// tests/support/Scene.h. A calculator made by CalculatorFactroy and fed the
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

#include <TavixSDK/CalculatorFactroy.h>
#include <TavixSDK/TempAnalyzer.h>

#include "tests/support/Camera.h"
#include "tests/support/CameraInputs.h"
#include "tests/support/Scene.h"

namespace apitest {

using namespace TavixSDK;
namespace camera = tavix_test::camera;

// Every algorithm version, and two outside 1..5.
constexpr int kVersions[] = {1, 2, 3, 4, 5};
constexpr int kAllVersions[] = {0, 1, 2, 3, 4, 5, 6};

using tavix_test::inputs::blockOf;

inline TempInitParameters cameraParameters(int version, bool sse = false)
{
    TempInitParameters p =
        tavix_test::inputs::cameraParameters(version, version == 5 ? camera::integerBlock() : camera::floatBlock());
    p.sseEnabled = sse ? 1 : 0;
    return p;
}

// Sensors in row 0, row 1 zero.
using tavix_test::inputs::additionalLines;

// 23 degC air at 50 %, optics fully transmitting at 28 degC; the base gray
// the camera sends for the decoupling path.
inline MeasureModelParameters cameraState(uint32_t width = tavix_test::scene::kWidth)
{
    return tavix_test::inputs::cameraState(additionalLines(width));
}

using tavix_test::inputs::objectParameters;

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
