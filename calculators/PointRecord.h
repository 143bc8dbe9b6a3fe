#pragma once
// The point records the calculators hand to the core, and the arithmetic
// that turns the core's temperatures into the interface's 1/8192 degC. Shared
// by the single-value conversions and the measuring loop, so both give the
// same value for the same gray.
//
// All arithmetic is single precision, one rounding per step as written
// (the build never contracts or reassociates). Every float-to-integer
// conversion truncates toward zero and saturates: a value beyond the signed
// 32-bit range gives the nearest bound, a NaN gives the lowest.

#include <cmath>
#include <cstdint>
#include <limits>

#include <TavixSDK/ITempCalculator.h>
#include <TavixSDK/TavixSDKTypes.h>

#include "algorithm/MTLib.h"
#include "calculators/CoreVariant.h"
#include "frame/Units.h"

namespace TavixSDK {
namespace measuring {

// The fixed-point core's temperatures: 1/64 degC out, 1/256 degC in.
constexpr float kFixedDegreesPerUnit = 0.015625f;  // 2^-6
constexpr float kFixedInputUnitsPerDegree = 256.0f;

inline int32_t truncSat(float v)
{
    if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (v > -2147483648.0f) return static_cast<int32_t>(v);  // false for NaN
    return std::numeric_limits<int32_t>::min();
}

// degC to 1/8192 degC; Truncated first cuts toward zero to 0.1 degC.
template <bool Truncated>
inline int32_t toInterface(float t)
{
    if constexpr (Truncated) t = static_cast<float>(truncSat(t * 10.0f)) / 10.0f;
    return truncSat(t * units::kUnitsPerDegree);
}

inline int32_t toInterface(float t, ITempCalculator::FloatProcess floatProcess)
{
    return floatProcess == ITempCalculator::FloatProcessTruncated ? toInterface<true>(t) : toInterface<false>(t);
}

// The fixed-point core's temperature (1/64 degC) as a table entry: cut
// toward zero to 0.1 degC, then 1/8192 degC. -17481 gives -2237235.
inline int32_t fixedEntry(int32_t coreTemperature)
{
    const int32_t tenths = truncSat(static_cast<float>(coreTemperature) * kFixedDegreesPerUnit * 10.0f);
    return truncSat(static_cast<float>(tenths) / 10.0f * units::kUnitsPerDegree);
}

// Object parameters of a floating-point record: emissivity rounded to a
// thousandth and at most 1.0, reflected temperature in degC, distance in m.
// The products and quotients by 10 and 100 change the last bit of some
// values and are part of the result.
inline MT_POINT floatRecord(const MeasureExpertParameters& expert)
{
    MT_POINT record{};
    float emiss = static_cast<float>(expert.emissivity) * units::kEmissivityPerUnit;
    emiss = emiss * 100.0f;
    emiss = emiss / 100.0f;
    if (emiss > 1.0f) emiss = 1.0f;
    emiss = std::round(emiss * units::kThousandths) / units::kThousandths;
    record.emiss = emiss;
    float refTemp = static_cast<float>(expert.reflectedTemperature) * units::kDegreesPerUnit;
    refTemp = refTemp * 10.0f;
    record.refTemp = refTemp / 10.0f;
    float distance = static_cast<float>(expert.distance) * units::kMetresPerUnit;
    distance = distance * 10.0f;
    record.distance = distance / 10.0f;
    return record;
}

// 1/65536 to the 1/8192 of the fixed-point record's 16-bit field. A value
// that does not fit stays at 65535, which the core refuses, instead of
// wrapping to a valid emissivity (589824 would arrive as 8192, 1.0).
inline uint16_t fixedEmissivity(uint32_t emissivity)
{
    const uint32_t q13 = emissivity >> units::kEmissivityToQ13Shift;
    return static_cast<uint16_t>(q13 > 0xFFFFu ? 0xFFFFu : q13);
}

// The fixed-point core rewrites these three fields in place on every call,
// so they are written again before each one.
inline void setFixedInputs(MTI_POINT& record, const MeasureExpertParameters& expert)
{
    record.emiss = fixedEmissivity(expert.emissivity);
    record.refTemp = expert.reflectedTemperature;
    record.distance = expert.distance;
}

inline MTI_POINT fixedRecord(const MeasureExpertParameters& expert)
{
    MTI_POINT record{};
    setFixedInputs(record, expert);
    return record;
}

// The record of the core's kind, from the stored object parameters.
template <class Core>
inline typename Core::Point pointRecord(const MeasureExpertParameters& expert)
{
    if constexpr (Core::kFixed) {
        return fixedRecord(expert);
    } else {
        return floatRecord(expert);
    }
}

// 1/8192 degC to the fixed-point core's temperature input, 1/256 degC.
inline int32_t fixedTemperatureInput(int32_t temperature)
{
    return truncSat(static_cast<float>(temperature) * units::kDegreesPerUnit * kFixedInputUnitsPerDegree);
}

}  // namespace measuring
}  // namespace TavixSDK
