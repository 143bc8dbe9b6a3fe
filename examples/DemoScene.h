#pragma once
// The demo's synthetic scene for the test camera (640 x 512): a room at about
// 22 degC, a warm body (torso and head, about 34 degC) and a hot spot (a hot
// cup in the hand, about 90 degC at its centre), with the additional lines
// and the camera state that come with the frame.
#include <cstdint>
#include <functional>
#include <vector>

#include <TavixSDK/TavixSDKTypes.h>

namespace demo {

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 512;

// Where the scene's objects are, so that the measurement rules can be drawn
// around them.
struct Layout {
    // torso: an ellipse; head: a disc above it
    float torsoX = 300.0f, torsoY = 350.0f, torsoRx = 105.0f, torsoRy = 158.0f;
    float headX = 300.0f, headY = 110.0f, headR = 52.0f;
    // the hot spot: a Gaussian peak
    float hotX = 455.0f, hotY = 255.0f, hotSigma = 9.0f;
};

// The scene in degC, row-major, kWidth x kHeight.
std::vector<float> sceneTemperatures(const Layout& layout);

// The raw frame of those temperatures: grayOf gives the camera's gray value
// of a temperature in 1/8192 degC (false when it has none). Grays are looked
// up on a 0.05 degC grid over the scene's range and interpolated between.
bool rawFrame(const std::vector<float>& celsius, const std::function<bool(uint16_t&, int32_t)>& grayOf,
              TavixSDK::RawDataInfo& frame);

// The camera's state while it took the frame: the air, the optics and the
// additional lines carrying its internal temperatures (range 0, gain 0), and
// for the decoupling calculator the base gray it sends.
TavixSDK::MeasureModelParameters cameraState(int32_t sentBaseGray);

}  // namespace demo
