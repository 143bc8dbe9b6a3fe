#pragma once

#include <memory>
#include <ostream>
#include <vector>

#include <TavixSDK/Region.h>

namespace TavixSDK {

inline void PrintTo(const Coordinate2D& c, std::ostream* os)
{
    *os << "(" << c.x << ", " << c.y << ")";
}

}  // namespace TavixSDK

namespace regiontest {

using TavixSDK::Coordinate2D;
using TavixSDK::Rectangle;
using List = std::vector<Coordinate2D>;

constexpr uint32_t U = 0xFFFFFFFFu;

inline Coordinate2D P(uint32_t x, uint32_t y)
{
    return {x, y};
}

inline Rectangle R(uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2)
{
    return {{x1, y1}, {x2, y2}};
}

// One region of every shape, each large enough that its list takes more
// than one allocation.
inline std::vector<std::unique_ptr<TavixSDK::Region>> oneOfEachShape()
{
    using namespace TavixSDK;
    std::vector<std::unique_ptr<Region>> shapes;
    shapes.emplace_back(new PointRegion(P(1, 1)));
    shapes.emplace_back(new LineRegion(P(0, 0), P(40, 7)));
    shapes.emplace_back(new FoldLineRegion(List{P(0, 0), P(9, 9), P(20, 0)}));
    shapes.emplace_back(new RectRegion(R(0, 0, 30, 30)));
    shapes.emplace_back(new PolygonRegion(List{P(0, 0), P(30, 0), P(0, 30)}));
    shapes.emplace_back(new EllipseRegion(R(0, 0, 30, 30)));
    return shapes;
}

// Every pixel of the box, in scan order, that the predicate accepts.
template <class Pred>
List scanBox(const Rectangle& box, Pred inside)
{
    List out;
    // The counters are 64-bit so that a bound of 0xFFFFFFFF still ends the loop; a 32-bit counter
    // would wrap to 0.
    for (uint64_t y = box.topLeft.y; y <= box.bottomRight.y; ++y)
        for (uint64_t x = box.topLeft.x; x <= box.bottomRight.x; ++x)
            if (inside(P(uint32_t(x), uint32_t(y))))
                out.push_back(P(uint32_t(x), uint32_t(y)));
    return out;
}

}  // namespace regiontest
