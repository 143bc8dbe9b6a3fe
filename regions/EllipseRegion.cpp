#include <cstdlib>
#include <exception>
#include <new>
#include <utility>

#include <TavixSDK/Region.h>

#include "regions/RegionRaster.h"

namespace TavixSDK {

namespace {

// Slack for the rounding of the single-precision test.
constexpr float InsideLimit = 1.00001f;

// Centre and squared semi-axes of the ellipse in the rectangle. The semi-axes
// are measured from the top-left corner, so for an even extent the ellipse
// reaches the left (top) edge but stops one pixel short of the right (bottom).
struct EllipseTerms {
    uint32_t centreX;
    float cx, cy;
    float a2, b2;
};

EllipseTerms ellipseTerms(const Rectangle& r)
{
    const uint32_t x1 = r.topLeft.x, y1 = r.topLeft.y;
    const uint32_t cx = (x1 + r.bottomRight.x) / 2u;
    const uint32_t cy = (y1 + r.bottomRight.y) / 2u;
    const int64_t a = std::llabs(int64_t(int32_t(cx - x1)));
    const int64_t b = std::llabs(int64_t(int32_t(cy - y1)));
    const float fa = float(a), fb = float(b);
    return {cx, float(cx), float(cy), fa * fa, fb * fb};
}

}  // namespace

EllipseRegion::EllipseRegion(const Rectangle& r) : rect(r) {}
EllipseRegion::EllipseRegion(const EllipseRegion& other) = default;
EllipseRegion::EllipseRegion(EllipseRegion&& other) noexcept : EllipseRegion(std::as_const(other)) {}
EllipseRegion& EllipseRegion::operator=(const EllipseRegion& other) = default;

EllipseRegion& EllipseRegion::operator=(EllipseRegion&& other) noexcept
{
    return *this = std::as_const(other);
}

EllipseRegion::~EllipseRegion() = default;

bool EllipseRegion::isNull() const
{
    return raster::anyCornerUnset(rect);
}

Coordinate2D EllipseRegion::centerPoint() const
{
    return {raster::Unset, raster::Unset};
}

bool EllipseRegion::equal(const Region* other)
{
    const auto* o = dynamic_cast<const EllipseRegion*>(other);
    return o && raster::sameRect(o->rect, rect);
}

Region* EllipseRegion::clone() const
{
    return new (std::nothrow) EllipseRegion(*this);
}

Rectangle EllipseRegion::boundingRect() const
{
    return rect;
}

bool EllipseRegion::contains(const Coordinate2D& p) const
{
    // A zero semi-axis makes a term infinite or undefined, so the test fails.
    const EllipseTerms t = ellipseTerms(rect);
    const float dx = t.cx - float(p.x);
    const float dy = t.cy - float(p.y);
    const float s = (dx * dx) / t.a2 + (dy * dy) / t.b2;
    return s <= InsideLimit;
}

Region::PointList EllipseRegion::points() const
{
    if (raster::anyCornerBeyondFrame(rect))
        return raster::failedList();
    if (raster::coversNothing(rect))
        return {};
    const EllipseTerms t = ellipseTerms(rect);
    // No pixel passes with a zero semi-axis (see contains).
    if (t.a2 == 0.0f || t.b2 == 0.0f)
        return {};
    try {
        PointList list;
        list.reserve(raster::boxArea(rect));
        raster::PixelAppender append(list);
        const uint64_t x1 = rect.topLeft.x, x2 = rect.bottomRight.x;
        const uint64_t y1 = rect.topLeft.y, y2 = rect.bottomRight.y;
        // The column term grows with the distance from the centre column, and
        // every single-precision step is monotonic, so each row's pixels form
        // one run around the centre column. Its ends are found by bisection
        // with the very same test as contains(), then the run is appended.
        const uint64_t cx = t.centreX;
        for (uint64_t y = y1; y <= y2; ++y) {
            const float dy = t.cy - float(y);
            const float rowTerm = (dy * dy) / t.b2;
            auto inside = [&](uint64_t x) {
                const float dx = t.cx - float(x);
                return (dx * dx) / t.a2 + rowTerm <= InsideLimit;
            };
            if (!inside(cx))
                continue;
            uint64_t lo = x1, hi = cx;  // first inside column in [lo, hi]
            while (lo < hi) {
                const uint64_t mid = lo + (hi - lo) / 2;
                if (inside(mid))
                    hi = mid;
                else
                    lo = mid + 1;
            }
            const uint64_t first = lo;
            lo = cx;
            hi = x2;  // last inside column in [lo, hi]
            while (lo < hi) {
                const uint64_t mid = lo + (hi - lo + 1) / 2;
                if (inside(mid))
                    lo = mid;
                else
                    hi = mid - 1;
            }
            for (uint64_t x = first; x <= lo; ++x)
                append.add(uint32_t(x), uint32_t(y));
        }
        append.flush();
        list.shrink_to_fit();
        return list;
    } catch (const std::exception&) {
        return raster::failedList();
    }
}

}  // namespace TavixSDK
