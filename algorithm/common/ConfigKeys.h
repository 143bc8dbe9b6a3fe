#pragma once
// Configuration-key checks that read the handle and are the same for both
// handle types: the measuring point (keys 23, 24) and the frame size (46, 47).

#include <cstdint>

namespace mt_common {

// The work regions keep their create-time size: a frame may shrink but not grow.
template <class Handle>
bool fitsCreateFrame(const Handle* h, uint32_t width, uint32_t height)
{
    return static_cast<uint64_t>(width) * height <= static_cast<uint64_t>(h->createWidth) * h->createHeight;
}

// For keys 23, 24, 46 and 47 stores in *ok whether `v` is acceptable and
// returns true; returns false (and leaves *ok) for every other key.
template <class Handle>
bool checkFrameKey(const Handle* h, uint32_t key, int32_t v, bool* ok)
{
    switch (key) {
        case 23: *ok = v >= 0 && static_cast<int64_t>(v) <= static_cast<int64_t>(h->width) - 1; return true;
        case 24: *ok = v >= 0 && static_cast<int64_t>(v) <= static_cast<int64_t>(h->height) - 1; return true;
        case 46: *ok = v >= 32 && fitsCreateFrame(h, static_cast<uint32_t>(v), h->height); return true;
        case 47: *ok = v >= 32 && fitsCreateFrame(h, h->width, static_cast<uint32_t>(v)); return true;
        default: return false;
    }
}

}  // namespace mt_common
