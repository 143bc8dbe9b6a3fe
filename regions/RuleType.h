#pragma once
// The shape a measurement rule describes (RuleBaseInfo::type).

#include <cstdint>

namespace TavixSDK {

enum RuleType : uint32_t {
    kRuleFullFrame = 1,  // a rectangle given by the rule's two points, reported as "global"
    kRulePoint = 2,
    kRuleLine = 3,
    kRuleRectangle = 4,
    kRulePolygon = 5,
    kRuleEllipse = 6,
    kRuleEllipseToo = 7,  // the same ellipse as 6
    kRulePolyline = 8,
};

}  // namespace TavixSDK
