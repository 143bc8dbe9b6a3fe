#pragma once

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

// Every pixel of the box, in scan order, that the predicate accepts.
template <class Pred>
List scanBox(const Rectangle& box, Pred inside)
{
    List out;
    for (uint64_t y = box.topLeft.y; y <= box.bottomRight.y; ++y)
        for (uint64_t x = box.topLeft.x; x <= box.bottomRight.x; ++x)
            if (inside(P(uint32_t(x), uint32_t(y))))
                out.push_back(P(uint32_t(x), uint32_t(y)));
    return out;
}

}  // namespace regiontest
