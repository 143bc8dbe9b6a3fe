#pragma once
// Calibration record selection shared by both handle types.
//
// The block holds records for lenses 0..4, ranges 0..4 and gains 0..4 only.
// Keys 11, 12 and 13 are range-checked by the check call but stored unchecked by
// the set call, so a handle may carry a larger index; every record lookup
// goes through these helpers and treats such an index as 0, so that none
// reads past the block.

#include <cstdint>

#include "algorithm/CalibLayout.h"

namespace mt_common {

constexpr uint32_t kLastRecordIndex = 4;

template <class Handle>
inline uint32_t lensIndex(const Handle* handle)
{
    return handle->lensType > kLastRecordIndex ? 0u : handle->lensType;
}

template <class Handle>
inline uint32_t rangeIndex(const Handle* handle)
{
    return handle->rangeIndex > kLastRecordIndex ? 0u : handle->rangeIndex;
}

template <class Handle>
inline uint32_t gainIndex(const Handle* handle)
{
    return handle->gain > kLastRecordIndex ? 0u : handle->gain;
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
    return mt_calib::kLensRangeRecord +
           mt_calib::kLensRangeRecordStride * mt_calib::indexP(lensIndex(handle), rangeIndex(handle));
}

}  // namespace mt_common
