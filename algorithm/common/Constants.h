#pragma once
// Constants both variants share, each defined once.

#include <cstdint>
#include <limits>

namespace mt_common {

// 2^-23, the float epsilon: below it a term counts as zero, and a
// calibrated object diameter must exceed it for the compensation to apply.
constexpr float kFloatEpsilon = std::numeric_limits<float>::epsilon();

// Gray values carry 14 significant bits.
constexpr int32_t kMaxGray = 16383;
constexpr uint32_t kGrayLevels = 16384;

// Frame sides a handle accepts. The create calls test a side as a signed
// value; the handle keeps 16 bits of it, so a larger side would be sized for
// one frame and measured at another.
constexpr int32_t kMinFrameSide = 32;
constexpr int32_t kMaxFrameSide = 65535;

inline bool frameSideValid(uint32_t side)
{
    const auto v = static_cast<int32_t>(side);
    return v >= kMinFrameSide && v <= kMaxFrameSide;
}

// Sensor type 178 sends its raw detector reading instead of a converted
// sensor temperature, and its automatic gain follows that reading; sensor
// type 48 has a model without a cavity sensor of its own.
constexpr uint32_t kSensorType178 = 178;
constexpr uint32_t kSensorType48 = 48;
constexpr char kCavityFromSensorModel[] = "KorvelArcModelA";

// Thresholds of the automatic gain's hysteresis on the raw reading: high
// gain is left at or below the lower one and entered above the upper one.
constexpr int32_t kAutoGainLow = 6417;
constexpr int32_t kAutoGainHigh = 6765;

}  // namespace mt_common
