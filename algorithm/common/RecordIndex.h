#pragma once
// Calibration record selection by a handle's lens, range and gain, shared by
// both handle types; the index rule is the block's (algorithm/CalibLayout.h).

#include <cstdint>

#include "algorithm/CalibLayout.h"

namespace mt_common {

using mt_calib::kLastRecordIndex;

template <class Handle>
inline uint32_t lensIndex(const Handle* handle)
{
    return mt_calib::recordIndex(handle->lensType);
}

template <class Handle>
inline uint32_t rangeIndex(const Handle* handle)
{
    return mt_calib::recordIndex(handle->rangeIndex);
}

template <class Handle>
inline uint32_t gainIndex(const Handle* handle)
{
    return mt_calib::recordIndex(handle->gain);
}

// Whether range and gain both name records of the block. The conversions and
// the base gray refuse (-19) a handle whose indexes do not, rather than
// measuring with record 0.
template <class Handle>
inline bool selectorsInBlock(const Handle* handle)
{
    return handle->rangeIndex <= kLastRecordIndex && handle->gain <= kLastRecordIndex;
}

// Offset of the handle's current lens-range record in the calibration block.
template <class Handle>
inline uint32_t lensRangeRecordOffset(const Handle* handle)
{
    return mt_calib::lensRangeRecordOffset(handle->lensType, handle->rangeIndex);
}

}  // namespace mt_common
