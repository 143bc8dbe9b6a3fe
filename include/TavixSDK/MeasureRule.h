#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <TavixSDK/TavixSDKTypes.h>

namespace TavixSDK {

// The geometry of a measurement rule. type: 1 full-frame rectangle, 2 point,
// 3 line, 4 rectangle, 5 polygon, 6 and 7 ellipse, 8 polyline.
struct RuleBaseInfo {
    uint32_t type = 0;
    std::string name;
    uint32_t reserved = 0;  // carried for the host; the library never reads it
    std::vector<Coordinate2D> points;
};

// A rule with its object parameters; usable wherever a RuleBaseInfo is.
struct MeasureRule : RuleBaseInfo {
    MeasureExpertParameters expertConfig;
};

}  // namespace TavixSDK
