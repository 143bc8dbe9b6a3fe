#pragma once
// The steps both variants' gray and temperature conversions take alike, over
// each variant's own number type: the argument checks, the calibrated limits
// of the current range, the range status and the gray scale's bounds.

#include <cstdint>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"
#include "algorithm/common/Constants.h"
#include "algorithm/common/RecordIndex.h"

namespace mt_common {

// -21 for a missing argument or calibration, -19 when range or gain name no
// record of the block; else 0.
template <class Handle>
int32_t checkConversion(const void* out, const Handle* h, const void* point)
{
    if (out == nullptr || h == nullptr || point == nullptr || h->calibParam == nullptr) {
        return MT_ERR_NULL;
    }
    return selectorsInBlock(h) ? MT_OK : MT_ERR_RANGE;
}

// The current range's limits in the layout's unit T (read(offset) gives the
// stored value). For sensor type 178 the upper limit follows the cavity's rise
// over its calibration value: raise(maxTemp, calibCavTemp) in the variant's
// arithmetic.
template <class T, class Handle, class Read, class Raise>
void rangeLimits(const Handle* h, T* minTemp, T* maxTemp, Read read, Raise raise)
{
    using namespace mt_calib;
    const void* cal = h->calibParam;
    const uint32_t r = h->rangeIndex;
    *minTemp = read(kMinTemp + 4 * r);
    T maxT = read(kMaxTemp + 4 * r);
    if (u32(cal, kSensorType) == kSensorType178) {
        const uint32_t m = indexM(lensIndex(h), r, h->gain);
        maxT = raise(maxT, read(kCalibCavTemp + 4 * m));
    }
    *maxTemp = maxT;
}

// Gray to temperature: a blackbody temperature outside the range is held at
// the limit it passed, with -300 above and -301 below.
template <class T>
int32_t clampToRange(T* bbTemp, T minTemp, T maxTemp)
{
    if (*bbTemp > maxTemp) {
        *bbTemp = maxTemp;
        return MT_ST_ABOVE_MAX;
    }
    if (*bbTemp < minTemp) {
        *bbTemp = minTemp;
        return MT_ST_BELOW_MIN;
    }
    return MT_OK;
}

// Temperature to gray: the same statuses, the upper limit itself counting as
// above; the temperature is converted as it is.
template <class T>
int32_t rangeStatus(T bbTemp, T minTemp, T maxTemp)
{
    if (bbTemp >= maxTemp) return MT_ST_ABOVE_MAX;
    if (bbTemp < minTemp) return MT_ST_BELOW_MIN;
    return MT_OK;
}

// A gray held to the 14-bit scale.
template <class T>
uint32_t clampGray(T gray)
{
    if (gray < 0) return 0u;
    return gray > static_cast<T>(kMaxGray) ? static_cast<uint32_t>(kMaxGray) : static_cast<uint32_t>(gray);
}

// A conversion status that leaves a result in its output.
inline bool converted(int32_t status)
{
    return status == MT_OK || status == MT_ST_ABOVE_MAX || status == MT_ST_BELOW_MIN;
}

}  // namespace mt_common
