#pragma once

// Helpers shared by the region rasterisers. Internal to the library.

#include <algorithm>
#include <cstdint>

#include <TavixSDK/Region.h>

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

// Separate names, not overloads: the point tests are passed to algorithms.
inline bool anyCornerUnset(const Rectangle& r)
{
    return isUnset(r.topLeft) || isUnset(r.bottomRight);
}

inline bool anyCornerBeyondFrame(const Rectangle& r)
{
    return beyondFrame(r.topLeft) || beyondFrame(r.bottomRight);
}

inline bool sameRect(const Rectangle& a, const Rectangle& b)
{
    return a.topLeft == b.topLeft && a.bottomRight == b.bottomRight;
}

// Corners are taken as given: reversed ones cover nothing, and a bound at
// the unset value admits no row or column.
inline bool coversNothing(const Rectangle& r)
{
    return r.bottomRight.x < r.topLeft.x || r.bottomRight.y < r.topLeft.y || r.bottomRight.x == Unset ||
           r.bottomRight.y == Unset;
}

// Pixels of a box that covers something.
inline uint64_t boxArea(const Rectangle& r)
{
    return (uint64_t(r.bottomRight.x) - r.topLeft.x + 1) * (uint64_t(r.bottomRight.y) - r.topLeft.y + 1);
}

// The first count vertices of two shapes are the same.
inline bool sameVertices(uint32_t count, const Coordinate2D* a, uint32_t otherCount, const Coordinate2D* b)
{
    return count == otherCount && std::equal(a, a + count, b);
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
