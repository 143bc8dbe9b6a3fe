#pragma once
// The units of the interface's fixed-point values and the scale factors that
// turn them into the floating-point core's floats and thousandths. The
// scales are powers of two, so multiplying by one is dividing by its
// inverse, to the bit.

#include <cstdint>

namespace TavixSDK {
namespace units {

// Temperatures (degC), distances (m) and the optics transmittance (1.0)
// carry 13 fraction bits: 8192 is 1.
constexpr int32_t kQ13One = 8192;
constexpr float kPerQ13 = 0.0001220703125f;  // 2^-13
constexpr float kUnitsPerDegree = 8192.0f;
constexpr float kDegreesPerUnit = kPerQ13;
constexpr float kMetresPerUnit = kPerQ13;
constexpr float kTransmittancePerUnit = kPerQ13;

// Emissivity carries 16 fraction bits: 65536 is 1.0.
constexpr float kEmissivityPerUnit = 1.52587890625e-05f;  // 2^-16
// The fixed-point core's point record takes emissivity with 13 fraction bits.
constexpr int kEmissivityToQ13Shift = 3;

// The optical zoom carries 9 fraction bits: 512 is 1.0.
constexpr float kZoomPerUnit = 0.001953125f;  // 2^-9

// The floating-point core's keys and reports count thousandths
// (milli-degrees, per mille, millimetres).
constexpr float kThousandths = 1000.0f;

}  // namespace units
}  // namespace TavixSDK
