/*
 * Turns straight segments and open chains of them into lists of pixels. Both region classes check
 * their vertices first, then reserve room from lineLength and let appendLine write the pixels, so
 * those two functions must agree on the count for each kind of segment. Pixels come out in drawing
 * order, from the first vertex to the last. A vertex that fails the check, or an exception while
 * the list is built, yields the result of raster::failedList instead.
 */
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <new>
#include <utility>

#include <TavixSDK/Region.h>

#include "regions/RegionRaster.h"

namespace TavixSDK {

namespace raster {

// Coordinates are widened to 64 bits: products of two 16-bit coordinates
// already overflow 32-bit signed arithmetic, and for the small coordinates
// where 32 bits would do, the results are the same.

uint64_t lineLength(const Coordinate2D& a, const Coordinate2D& b)
{
    if (a == b)
        return 1;
    // The smaller coordinate is taken from the larger, so the unsigned difference cannot wrap.
    const uint64_t dx = a.x > b.x ? uint64_t(a.x) - b.x : uint64_t(b.x) - a.x;
    const uint64_t dy = a.y > b.y ? uint64_t(a.y) - b.y : uint64_t(b.y) - a.y;
    // Axis-parallel segments stop one pixel short of their end.
    if (a.x == b.x)
        return dy;
    if (a.y == b.y)
        return dx;
    // Diagonal segments include both ends: (0,0) to (4,2) gives max(4, 2) + 1 = 5 pixels.
    return std::max(dx, dy) + 1;
}

// Appends at least one pixel for any input and checks no range itself; both points() methods
// reject vertices beyond the frame before calling it.
void appendLine(Region::PointList& out, const Coordinate2D& a, const Coordinate2D& b)
{
    if (a == b) {
        out.push_back(a);
        return;
    }
    const int64_t x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    const int64_t sx = x2 > x1 ? 1 : -1;
    const int64_t sy = y2 > y1 ? 1 : -1;
    const uint64_t dx = uint64_t(std::llabs(x2 - x1));
    const uint64_t dy = uint64_t(std::llabs(y2 - y1));

    // The end vertex is left out, so direction matters: (5,2) to (5,6) gives rows 2 to 5, while
    // the reverse gives rows 6 down to 3.
    if (x1 == x2) {
        for (uint64_t k = 0; k < dy; ++k)
            out.push_back({a.x, uint32_t(y1 + int64_t(k) * sy)});
        return;
    }
    if (y1 == y2) {
        for (uint64_t k = 0; k < dx; ++k)
            out.push_back({uint32_t(x1 + int64_t(k) * sx), a.y});
        return;
    }

    // A*x + B*y + C = 0 on the segment. Adding half the divisor before the
    // truncating division rounds to the nearest pixel, halves upward.
    const int64_t A = y1 - y2;
    const int64_t B = x2 - x1;
    const int64_t C = x1 * y2 - x2 * y1;
    // Stepping along the longer axis gives one pixel per step and no gaps. The divisor cannot be
    // 0, because axis-parallel segments have already returned.
    if (dx >= dy) {
        for (uint64_t k = 0; k <= dx; ++k) {
            const int64_t x = x1 + int64_t(k) * sx;
            // For (0,0) to (4,2), A = -2, B = 4 and C = 0, so x = 1 gives (2 + 2) / 4 = 1 and x =
            // 2 gives (2 + 4) / 4 = 1.
            const int64_t y = (B / 2 - A * x - C) / B;
            out.push_back({uint32_t(x), uint32_t(y)});
        }
    } else {
        for (uint64_t k = 0; k <= dy; ++k) {
            const int64_t y = y1 + int64_t(k) * sy;
            const int64_t x = (A / 2 - B * y - C) / A;
            out.push_back({uint32_t(x), uint32_t(y)});
        }
    }
}

}  // namespace raster

// ---- LineRegion -----------------------------------------------------------

LineRegion::LineRegion(const Coordinate2D& s, const Coordinate2D& e) : start(s), end(e) {}
LineRegion::LineRegion(const LineRegion& other) = default;
// Moving is copying: the source keeps its ends and stays usable.
LineRegion::LineRegion(LineRegion&& other) noexcept : LineRegion(std::as_const(other)) {}
LineRegion& LineRegion::operator=(const LineRegion& other) = default;

LineRegion& LineRegion::operator=(LineRegion&& other) noexcept
{
    return *this = std::as_const(other);
}

LineRegion::~LineRegion() = default;

bool LineRegion::isNull() const
{
    return raster::isUnset(start) || raster::isUnset(end);
}

Region::PointList LineRegion::points() const
{
    if (isNull() || raster::beyondFrame(start) || raster::beyondFrame(end))
        return raster::failedList();
    try {
        PointList list;
        // The exact pixel count, so appendLine never makes the list reallocate.
        list.reserve(raster::lineLength(start, end));
        raster::appendLine(list, start, end);
        return list;
    } catch (const std::exception&) {
        return raster::failedList();
    }
}

Coordinate2D LineRegion::centerPoint() const
{
    return {raster::Unset, raster::Unset};
}

bool LineRegion::equal(const Region* other)
{
    // The cast gives null for a null pointer or another kind of region, which then compares
    // unequal. Ends are compared in order, so a reversed line is not equal.
    const auto* o = dynamic_cast<const LineRegion*>(other);
    return o && o->start == start && o->end == end;
}

Region* LineRegion::clone() const
{
    // Returns null when memory runs out; the caller owns the copy.
    return new (std::nothrow) LineRegion(*this);
}

// ---- FoldLineRegion -------------------------------------------------------

FoldLineRegion::FoldLineRegion(const std::vector<Coordinate2D>& v)
    : FoldLineRegion(v.data(), uint32_t(std::min<size_t>(v.size(), MaxVertices)))
{
}

// A null pointer gives no vertices, and vertices past MaxVertices are dropped without notice.
FoldLineRegion::FoldLineRegion(const Coordinate2D* v, uint32_t count)
    : vertexCount(v ? std::min(count, MaxVertices) : 0)
{
    std::copy_n(v, vertexCount, vertexData);
}

FoldLineRegion::FoldLineRegion(const FoldLineRegion& other) = default;
FoldLineRegion::FoldLineRegion(FoldLineRegion&& other) noexcept : FoldLineRegion(std::as_const(other)) {}
FoldLineRegion& FoldLineRegion::operator=(const FoldLineRegion& other) = default;

FoldLineRegion& FoldLineRegion::operator=(FoldLineRegion&& other) noexcept
{
    return *this = std::as_const(other);
}

FoldLineRegion::~FoldLineRegion() = default;

bool FoldLineRegion::isNull() const
{
    // The loops in points() rely on this minimum of two vertices, since they read vertexData[0]
    // and vertexData[1] unconditionally.
    if (vertexCount < 2)
        return true;
    return std::any_of(vertexData, vertexData + vertexCount, raster::isUnset);
}

Region::PointList FoldLineRegion::points() const
{
    if (isNull() || std::any_of(vertexData, vertexData + vertexCount, raster::beyondFrame))
        return raster::failedList();
    try {
        uint64_t total = 0;
        for (uint32_t i = 0; i + 1 < vertexCount; ++i)
            total += raster::lineLength(vertexData[i], vertexData[i + 1]);
        PointList list;
        // An upper bound, since each joint removed below saves one pixel: (0,0), (4,2), (4,6)
        // reserves 5 + 4 = 9 and yields 8. Pixels where the chain crosses itself elsewhere stay
        // repeated.
        list.reserve(total);
        raster::appendLine(list, vertexData[0], vertexData[1]);
        for (uint32_t i = 1; i + 1 < vertexCount; ++i) {
            // Only a diagonal segment ends on its end vertex; the next
            // segment starts there, so the joint would appear twice.
            if (list.back() == vertexData[i])
                list.pop_back();
            raster::appendLine(list, vertexData[i], vertexData[i + 1]);
        }
        return list;
    } catch (const std::exception&) {
        return raster::failedList();
    }
}

Coordinate2D FoldLineRegion::centerPoint() const
{
    return {raster::Unset, raster::Unset};
}

bool FoldLineRegion::equal(const Region* other)
{
    const auto* o = dynamic_cast<const FoldLineRegion*>(other);
    return o && raster::sameVertices(vertexCount, vertexData, o->vertexCount, o->vertexData);
}

Region* FoldLineRegion::clone() const
{
    return new (std::nothrow) FoldLineRegion(*this);
}

}  // namespace TavixSDK
