#pragma once
// The one way into a raw frame's gray values: 16-bit words in row-major
// order and the machine's byte order, read bytewise so that a host's buffer
// need not be aligned for them.

#include <cstdint>
#include <cstring>

#include <TavixSDK/TavixSDKTypes.h>

namespace TavixSDK {

// Row-major index of a position in rows of the given width.
inline uint64_t pixelIndex(const Coordinate2D& position, uint64_t width)
{
    return static_cast<uint64_t>(position.y) * width + position.x;
}

// The gray value at index of a buffer known to hold it.
inline uint16_t grayAt(const uint8_t* grays, uint64_t index)
{
    uint16_t gray;
    std::memcpy(&gray, grays + 2 * index, sizeof gray);
    return gray;
}

// How many whole gray values the frame's buffer holds.
inline uint64_t grayCount(const RawDataInfo& frame) { return frame.data.data ? frame.data.size / 2 : 0; }

// The gray value at index, when the frame's buffer holds it.
inline bool grayAt(const RawDataInfo& frame, uint64_t index, uint16_t& gray)
{
    if (index >= grayCount(frame)) return false;
    gray = grayAt(frame.data.data.get(), index);
    return true;
}

// The frame's gray values as the core reads them.
inline const uint16_t* grayWords(const RawDataInfo& frame)
{
    return reinterpret_cast<const uint16_t*>(frame.data.data.get());
}

}  // namespace TavixSDK
