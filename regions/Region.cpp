#include <TavixSDK/Region.h>

#include <exception>
#include <new>
#include <utility>

#include "frame/LastError.h"
#include "regions/RegionRaster.h"

namespace TavixSDK {

namespace raster {

Region::PointList failedList() noexcept
{
    setLastError(RegionErrorCode);
    return {};
}

}  // namespace raster

Region::Region() = default;

Region::Region(const Region& other) : pointsCache(other.pointsCache) {}

Region& Region::operator=(const Region& other)
{
    pointsCache = other.pointsCache;
    return *this;
}

Region::~Region() = default;

Region::PointListPtr Region::pointsPtr()
{
    if (!pointsCache) {
        // The holder is made first so that a failure to allocate it does not
        // throw away a finished list; the list itself is moved, never copied.
        PointListPtr list;
        try {
            list = std::make_shared<PointList>();
        } catch (const std::exception&) {
            // Nothing is cached: a later call tries again.
            setLastError(raster::RegionErrorCode);
            return nullptr;
        }
        *list = points();
        pointsCache = std::move(list);
    }
    return pointsCache;
}

// ---- PointRegion ----------------------------------------------------------

PointRegion::PointRegion(const Coordinate2D& p) : point(p) {}
PointRegion::PointRegion(const PointRegion& other) = default;
// A move is a copy: the source keeps its point and its cache. The same holds
// for every shape.
PointRegion::PointRegion(PointRegion&& other) noexcept : PointRegion(std::as_const(other)) {}
PointRegion& PointRegion::operator=(const PointRegion& other) = default;

PointRegion& PointRegion::operator=(PointRegion&& other) noexcept
{
    return *this = std::as_const(other);
}

PointRegion::~PointRegion() = default;

bool PointRegion::isNull() const
{
    return raster::isUnset(point);
}

Region::PointList PointRegion::points() const
{
    if (raster::beyondFrame(point))
        return raster::failedList();
    try {
        return PointList{point};
    } catch (const std::exception&) {
        return raster::failedList();
    }
}

Coordinate2D PointRegion::centerPoint() const
{
    return point;
}

bool PointRegion::equal(const Region* other)
{
    const auto* o = dynamic_cast<const PointRegion*>(other);
    return o && o->point == point;
}

Region* PointRegion::clone() const
{
    return new (std::nothrow) PointRegion(*this);
}

}  // namespace TavixSDK
