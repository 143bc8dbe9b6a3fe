#include <algorithm>
#include <exception>
#include <new>

#include "Region.h"
#include "regions/RegionRaster.h"

namespace TavixSDK {

RectRegion::RectRegion(const Rectangle& r) : rect(r) {}
RectRegion::RectRegion(const RectRegion& other) : Region(other), rect(other.rect) {}
RectRegion::RectRegion(RectRegion&& other) noexcept : Region(other), rect(other.rect) {}

RectRegion& RectRegion::operator=(const RectRegion& other)
{
    Region::operator=(other);
    rect = other.rect;
    return *this;
}

RectRegion& RectRegion::operator=(RectRegion&& other) noexcept
{
    Region::operator=(other);
    rect = other.rect;
    return *this;
}

RectRegion::~RectRegion() = default;

bool RectRegion::isNull() const
{
    return raster::isUnset(rect.topLeft) || raster::isUnset(rect.bottomRight);
}

Region::PointList RectRegion::points() const
{
    const Coordinate2D& tl = rect.topLeft;
    const Coordinate2D& br = rect.bottomRight;
    if (raster::beyondFrame(tl) || raster::beyondFrame(br))
        return raster::failedList();
    // Corners are taken as given: reversed ones cover nothing, and a bound
    // at the unset value admits no row or column.
    if (br.x < tl.x || br.y < tl.y || br.x == raster::Unset || br.y == raster::Unset)
        return {};
    try {
        const uint64_t w = uint64_t(br.x) - tl.x + 1;
        const uint64_t h = uint64_t(br.y) - tl.y + 1;
        PointList list;
        list.reserve(w * h);
        raster::PixelAppender append(list);
        const uint64_t x1 = tl.x, x2 = br.x, y1 = tl.y, y2 = br.y;
        for (uint64_t y = y1; y <= y2; ++y)
            for (uint64_t x = x1; x <= x2; ++x)
                append.add(uint32_t(x), uint32_t(y));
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
    const auto* o = dynamic_cast<const RectRegion*>(other);
    return o && o->rect.topLeft == rect.topLeft && o->rect.bottomRight == rect.bottomRight;
}

Region* RectRegion::clone() const
{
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
