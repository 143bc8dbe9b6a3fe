#pragma once
// What creating and cloning a handle does alike in both variants: the memory
// table checks, placing the handle at the start of block 0 with its
// calibration area behind it, the defaults both handle types share, and the
// checks before a clone.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"

namespace mt_common {

// Checks alignment field, size multiple, base and base alignment of entry 0
// and then entry 1; 0 or the first failure (-4, -6, -3, -7; -21 for null).
int32_t MT_CheckMemTab(const _MEM_TAB* table);

// Invalidates state derived from configuration, calibration and additional
// lines: memoised values compare the epoch they were computed for.
template <class Handle>
inline void bumpStateEpoch(Handle* handle)
{
    ++handle->stateEpoch;
}

// Zeroes the handle's bytes at the start of block 0, records the frame size
// (also as the create-time size the work regions are laid out for) and points
// the calibration pointer at the area `calibOffset` bytes in.
template <class Handle>
Handle* placeHandle(void* block0, size_t handleBytes, size_t calibOffset, uint32_t width, uint32_t height)
{
    auto* bytes = static_cast<uint8_t*>(block0);
    std::memset(bytes, 0, handleBytes);
    auto* h = reinterpret_cast<Handle*>(bytes);
    h->width = static_cast<uint16_t>(width);
    h->height = static_cast<uint16_t>(height);
    h->createWidth = h->width;
    h->createHeight = h->height;
    h->calibParam = reinterpret_cast<MT_CALIB_PARAM*>(bytes + calibOffset);
    return h;
}

// The defaults that do not depend on the variant's units.
template <class Handle>
void setSharedDefaults(Handle* h)
{
    h->autoGainState = 2;
    h->lensType = 0;
    h->debugLevel = 6;
    h->cfgParam14 = 1;
    h->cfgParam30 = 1;
    h->sensorType = 32;
    h->curBaseGray = 8192;
    h->gain = 2;
    h->rangeIndex = 0;
    h->pointX = h->width / 2u;
    h->pointY = h->height / 2u;
    h->cfgParam38 = 1;
}

// The header of the default calibration block; each variant adds its range
// limits in its own layout's unit.
void writeDefaultCalibHeader(MT_CALIB_PARAM* calib);

// Before a clone: -21 for a null side, -2 when the destination was created
// for another frame (its work regions would be overrun), and true in *same
// when both are one handle (nothing to copy).
template <class Handle>
int32_t checkClone(const Handle* d, const Handle* s, bool* same)
{
    if (d == nullptr || s == nullptr) return MT_ERR_NULL;
    if (d->createWidth != s->createWidth || d->createHeight != s->createHeight) return MT_ERR_SIZE;
    *same = d == s;
    return MT_OK;
}

}  // namespace mt_common
