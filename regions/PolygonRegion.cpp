#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <new>
#include <utility>

#include <TavixSDK/Region.h>

#include "regions/RegionRaster.h"

namespace TavixSDK {

namespace {

// One edge from vertex i to the previous vertex j, in single precision.
struct Edge {
    float xi, yi, xj, yj;
    float minX, maxX, minY, maxY;
};

Edge makeEdge(const Coordinate2D& vi, const Coordinate2D& vj)
{
    Edge e;
    e.xi = float(vi.x);
    e.yi = float(vi.y);
    e.xj = float(vj.x);
    e.yj = float(vj.y);
    e.minX = std::min(e.xi, e.xj);
    e.maxX = std::max(e.xi, e.xj);
    e.minY = std::min(e.yi, e.yj);
    e.maxY = std::max(e.yi, e.yj);
    return e;
}

// Half-open: an edge counts for the rows strictly past one end and up to
// and including the other, so a horizontal edge never counts.
bool straddles(const Edge& e, float py)
{
    return (e.yi < py && py <= e.yj) || (e.yj < py && py <= e.yi);
}

}  // namespace

PolygonRegion::PolygonRegion(const std::vector<Coordinate2D>& v)
    : PolygonRegion(v.data(), uint32_t(std::min<size_t>(v.size(), MaxVertices)))
{
}

PolygonRegion::PolygonRegion(const Coordinate2D* v, uint32_t count)
    : vertexCount(v ? std::min(count, MaxVertices) : 0)
{
    std::copy_n(v, vertexCount, vertexData);
}

PolygonRegion::PolygonRegion(const PolygonRegion& other) = default;
PolygonRegion::PolygonRegion(PolygonRegion&& other) noexcept : PolygonRegion(std::as_const(other)) {}
PolygonRegion& PolygonRegion::operator=(const PolygonRegion& other) = default;

PolygonRegion& PolygonRegion::operator=(PolygonRegion&& other) noexcept
{
    return *this = std::as_const(other);
}

PolygonRegion::~PolygonRegion() = default;

bool PolygonRegion::isNull() const
{
    return vertexCount < 3;
}

Coordinate2D PolygonRegion::centerPoint() const
{
    return {raster::Unset, raster::Unset};
}

bool PolygonRegion::equal(const Region* other)
{
    const auto* o = dynamic_cast<const PolygonRegion*>(other);
    return o && raster::sameVertices(vertexCount, vertexData, o->vertexCount, o->vertexData);
}

Region* PolygonRegion::clone() const
{
    return new (std::nothrow) PolygonRegion(*this);
}

Rectangle PolygonRegion::boundingRect() const
{
    if (vertexCount == 0)
        return {};
    Rectangle box{vertexData[0], vertexData[0]};
    for (uint32_t i = 1; i < vertexCount; ++i) {
        const Coordinate2D& v = vertexData[i];
        box.topLeft.x = std::min(box.topLeft.x, v.x);
        box.topLeft.y = std::min(box.topLeft.y, v.y);
        box.bottomRight.x = std::max(box.bottomRight.x, v.x);
        box.bottomRight.y = std::max(box.bottomRight.y, v.y);
    }
    return box;
}

bool PolygonRegion::contains(const Coordinate2D& p) const
{
    const uint32_t n = vertexCount;
    if (n == 0)
        return false;
    const float px = float(p.x);
    const float py = float(p.y);
    uint32_t crossings = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const Edge e = makeEdge(vertexData[i], vertexData[i == 0 ? n - 1 : i - 1]);
        // Exactly on the edge (collinear and within its extent): inside.
        if ((px - e.xi) * (e.yj - e.yi) == (e.xj - e.xi) * (py - e.yi) &&
            e.minX <= px && px <= e.maxX && e.minY <= py && py <= e.maxY)
            return true;
        if (straddles(e, py) && (px >= e.xi || px >= e.xj) &&
            px > (e.xj - e.xi) * (py - e.yi) / (e.yj - e.yi) + e.xi)
            ++crossings;
    }
    return (crossings & 1u) != 0;
}

Region::PointList PolygonRegion::points() const
{
    const uint32_t n = vertexCount;
    if (n < 3 || std::any_of(vertexData, vertexData + n, raster::beyondFrame))
        return raster::failedList();
    const Rectangle box = boundingRect();
    if (raster::coversNothing(box))
        return {};

    std::array<Edge, MaxVertices> edges;
    for (uint32_t i = 0; i < n; ++i)
        edges[i] = makeEdge(vertexData[i], vertexData[i == 0 ? n - 1 : i - 1]);

    // Per row, everything of the containment test that depends only on the
    // row is computed once:
    // - a straddling edge counts for the columns from a threshold on (the
    //   float column is exact, so "x >= min x and x > crossing" is "x >= t");
    // - an edge can hold the pixel exactly only near the column where it
    //   meets the row. Where the rounded product (x - xi) * dy equals rhs,
    //   the exact product is within one ulp of rhs, which bounds the window.
    // Inside the windows the collinearity test is the one of contains().
    struct OnEdge {
        float xi, dy, rhs;
        int64_t lo, hi;
    };
    std::array<OnEdge, MaxVertices> onEdge;
    std::array<int64_t, MaxVertices> countsFrom;

    try {
        PointList list;
        list.reserve(raster::boxArea(box));
        raster::PixelAppender append(list);
        const int64_t x1 = box.topLeft.x, x2 = box.bottomRight.x;
        const uint64_t y1 = box.topLeft.y, y2 = box.bottomRight.y;
        for (uint64_t y = y1; y <= y2; ++y) {
            const float py = float(y);
            uint32_t nOn = 0, nCross = 0;
            for (uint32_t i = 0; i < n; ++i) {
                const Edge& e = edges[i];
                const float dy = e.yj - e.yi;
                const float rhs = (e.xj - e.xi) * (py - e.yi);
                if (e.minY <= py && py <= e.maxY) {
                    int64_t lo = int64_t(e.minX), hi = int64_t(e.maxX);
                    if (dy != 0.0f) {
                        const float mag = std::fabs(rhs);
                        const double ulp = double(std::nextafter(mag, HUGE_VALF) - mag);
                        const double slack = ulp / std::fabs(double(dy)) + 1.0;
                        const double at = double(e.xi) + double(rhs) / double(dy);
                        lo = std::max(lo, int64_t(std::floor(at - slack)));
                        hi = std::min(hi, int64_t(std::ceil(at + slack)));
                    }
                    if (lo <= hi)
                        onEdge[nOn++] = {e.xi, dy, rhs, lo, hi};
                }
                if (straddles(e, py)) {
                    const float at = rhs / dy + e.xi;
                    countsFrom[nCross++] = std::max(int64_t(e.minX), int64_t(std::floor(at)) + 1);
                }
            }
            if (nOn == 0 && nCross == 0)
                continue;

            // Between two breakpoints the crossing count and the set of open
            // windows stay the same: such a span is appended whole (odd
            // count), skipped, or, where a window is open, tested by pixel.
            std::array<int64_t, 3 * MaxVertices + 1> breaks;
            uint32_t nBreaks = 0;
            for (uint32_t k = 0; k < nCross; ++k)
                breaks[nBreaks++] = countsFrom[k];
            for (uint32_t k = 0; k < nOn; ++k) {
                breaks[nBreaks++] = onEdge[k].lo;
                breaks[nBreaks++] = onEdge[k].hi + 1;
            }
            breaks[nBreaks++] = x2 + 1;
            std::sort(breaks.begin(), breaks.begin() + nBreaks);

            int64_t x = x1;
            for (uint32_t b = 0; b < nBreaks && x <= x2; ++b) {
                const int64_t spanEnd = std::min(breaks[b], x2 + 1);
                if (spanEnd <= x)
                    continue;
                uint32_t count = 0;
                for (uint32_t k = 0; k < nCross; ++k)
                    count += countsFrom[k] <= x ? 1u : 0u;
                const bool odd = (count & 1u) != 0;
                std::array<const OnEdge*, MaxVertices> open;
                uint32_t nOpen = 0;
                for (uint32_t k = 0; k < nOn; ++k)
                    if (onEdge[k].lo <= x && x <= onEdge[k].hi)
                        open[nOpen++] = &onEdge[k];
                for (; x < spanEnd; ++x) {
                    bool inside = odd;
                    const float px = float(x);
                    for (uint32_t k = 0; k < nOpen && !inside; ++k)
                        inside = (px - open[k]->xi) * open[k]->dy == open[k]->rhs;
                    if (inside)
                        append.add(uint32_t(x), uint32_t(y));
                }
            }
        }
        append.flush();
        list.shrink_to_fit();
        return list;
    } catch (const std::exception&) {
        return raster::failedList();
    }
}

}  // namespace TavixSDK
