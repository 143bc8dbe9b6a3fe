#pragma once

// Helpers shared by the region rasterisers. Internal to the library.

#include <cstdint>

#include "Region.h"
#include "frame/ErrorCodes.h"

namespace TavixSDK {
namespace raster {

constexpr uint32_t Unset = 0xFFFFFFFFu;
// No frame the measurement core accepts reaches this column or row.
constexpr uint32_t FrameLimit = 65536u;
// Last-error code of a region that yields no measurable list.
constexpr uint64_t RegionErrorCode = ErrorCode::kRegionInvalid;

inline bool isUnset(const Coordinate2D& c)
{
    return c.x == Unset && c.y == Unset;
}

// A set point outside every possible frame. The unset marker is exempt: the
// shapes give it a meaning of their own.
inline bool beyondFrame(const Coordinate2D& c)
{
    return !isUnset(c) && (c.x >= FrameLimit || c.y >= FrameLimit);
}

// Records the failure (code only, no message, no log) and yields an empty
// list, which owns no buffer.
Region::PointList failedList() noexcept;

// Number of pixels the line rule gives the segment a -> b.
uint64_t lineLength(const Coordinate2D& a, const Coordinate2D& b);

// Appends the line rule's pixels of a -> b. The caller has reserved room.
void appendLine(Region::PointList& out, const Coordinate2D& a, const Coordinate2D& b);

// Collects pixels in a small local buffer and appends them to the list in
// blocks. Pushing each pixel on its own forces it through memory and stalls
// on store forwarding; blocks keep the scan loops tight. Call flush() before
// the list is used.
class PixelAppender {
public:
    explicit PixelAppender(Region::PointList& list) : out(list) {}
    PixelAppender(const PixelAppender&) = delete;
    PixelAppender& operator=(const PixelAppender&) = delete;

    void add(uint32_t x, uint32_t y)
    {
        buffer[used].x = x;
        buffer[used].y = y;
        if (++used == Capacity)
            flush();
    }

    void flush()
    {
        out.insert(out.end(), buffer, buffer + used);
        used = 0;
    }

private:
    static constexpr size_t Capacity = 256;
    Region::PointList& out;
    size_t used = 0;
    Coordinate2D buffer[Capacity];
};

}  // namespace raster
}  // namespace TavixSDK
