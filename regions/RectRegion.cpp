/*
 * Implements the rectangle shape: listing its pixels, finding its middle, testing containment and
 * comparing or copying it. Both corners are inclusive and stay exactly as given, so points() and
 * contains() find nothing when they are reversed, whereas centerPoint() sorts the coordinates
 * itself. Moves go through the copy operations and leave the source intact.
 */
#include <algorithm>
#include <exception>
#include <new>
#include <utility>

#include <TavixSDK/Region.h>

#include "regions/RegionRaster.h"

namespace TavixSDK {

RectRegion::RectRegion(const Rectangle& r) : rect(r) {}
RectRegion::RectRegion(const RectRegion& other) = default;
RectRegion::RectRegion(RectRegion&& other) noexcept : RectRegion(std::as_const(other)) {}
RectRegion& RectRegion::operator=(const RectRegion& other) = default;

RectRegion& RectRegion::operator=(RectRegion&& other) noexcept
{
    return *this = std::as_const(other);
}

RectRegion::~RectRegion() = default;

bool RectRegion::isNull() const
{
    return raster::anyCornerUnset(rect);
}

Region::PointList RectRegion::points() const
{
    // This check bounds the reservation below: once it and coversNothing() have passed, both
    // corners lie under 65536 and boxArea() is at most 65536 * 65536.
    if (raster::anyCornerBeyondFrame(rect))
        return raster::failedList();
    if (raster::coversNothing(rect))
        return {};
    try {
        PointList list;
        list.reserve(raster::boxArea(rect));
        raster::PixelAppender append(list);
        const uint64_t x1 = rect.topLeft.x, x2 = rect.bottomRight.x;
        const uint64_t y1 = rect.topLeft.y, y2 = rect.bottomRight.y;
        for (uint64_t y = y1; y <= y2; ++y)
            for (uint64_t x = x1; x <= x2; ++x)
                append.add(uint32_t(x), uint32_t(y));
        // add() hands over only full blocks of 256, so without this the remainder would be
        // missing.
        append.flush();
        return list;
    } catch (const std::exception&) {
        return raster::failedList();
    }
}

Coordinate2D RectRegion::centerPoint() const
{
    // Unsigned 32-bit throughout; for an even extent this is the right (or
    // lower) of the two middle pixels.
    const uint32_t x1 = rect.topLeft.x, y1 = rect.topLeft.y;
    const uint32_t x2 = rect.bottomRight.x, y2 = rect.bottomRight.y;
    const uint32_t dx = std::max(x1, x2) - std::min(x1, x2);
    const uint32_t dy = std::max(y1, y2) - std::min(y1, y2);
    return {std::min(x1, x2) + ((dx + 1u) >> 1), std::min(y1, y2) + ((dy + 1u) >> 1)};
}

bool RectRegion::equal(const Region* other)
{
    // A null pointer or another shape makes the cast null and compares unequal.
    const auto* o = dynamic_cast<const RectRegion*>(other);
    return o && raster::sameRect(o->rect, rect);
}

Region* RectRegion::clone() const
{
    // The caller owns the result, which is null when memory runs out.
    return new (std::nothrow) RectRegion(*this);
}

bool RectRegion::contains(const Coordinate2D& p) const
{
    return rect.topLeft.x <= p.x && p.x <= rect.bottomRight.x &&
           rect.topLeft.y <= p.y && p.y <= rect.bottomRight.y;
}

Rectangle RectRegion::boundingRect() const
{
    return rect;
}

}  // namespace TavixSDK
