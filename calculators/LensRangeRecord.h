#pragma once
// The calibration's lens-range record of a floating-point handle's current
// lens and range. Indexes beyond the block's five lenses and five ranges read
// record 0, as the core's own lookups do, so nothing reads past the block.

#include <cstdint>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"
#include "algorithm/common/RecordIndex.h"

namespace TavixSDK {
namespace measuring {

// calibObjDiameter of the current lens and range; 0 without a calibration.
inline float currentCalibObjDiameter(const MT_HANDLE* handle)
{
    if (handle == nullptr || handle->calibParam == nullptr) return 0.0f;
    const uint32_t record = mt_calib::indexP(mt_common::lensIndex(handle), mt_common::rangeIndex(handle));
    return mt_calib::f32(handle->calibParam, mt_calib::kLensRangeRecord + mt_calib::kLensRangeRecordStride * record +
                                                 mt_calib::kLrCalibObjDiameter);
}

}  // namespace measuring
}  // namespace TavixSDK
