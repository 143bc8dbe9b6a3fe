/*
 * Builds a named list of region factories that a sweep walks in order. Each entry holds the
 * coordinates by value and constructs a new region whenever make() is called, so constructing
 * happens at the caller's moment and no region is shared between measurements. The fixed
 * coordinates of the ordinary shapes reach x = 41 and y = 40, so they lie inside the frame only if
 * it is at least 42 wide and 41 high.
 */
#pragma once
// The region shapes the sweep measures: every shape class with ordinary,
// degenerate, reversed, partly outside, beyond-the-frame and unset
// geometries, laid out for a frame of the given size.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <TavixSDK/Region.h>

namespace interface_sweep {

using namespace TavixSDK;

struct ShapeCase {
    std::string name;
    std::function<std::shared_ptr<Region>()> make;
};

inline std::vector<ShapeCase> shapeCases(uint32_t w, uint32_t h)
{
    // All bits set marks a coordinate as unset in the cases below; some set both halves of a
    // point, "half unset" just one.
    constexpr uint32_t U = 0xFFFFFFFFu;
    const uint32_t cx = w / 2;
    std::vector<ShapeCase> v;
    // The helper refers to v by reference and is used only inside this function, while the stored
    // factory copies p. It must copy, because it runs after shapeCases has returned.
    const auto point = [&](std::string name, Coordinate2D p) {
        v.push_back({"point " + name, [p] { return std::make_shared<PointRegion>(p); }});
    };
    const auto line = [&](std::string name, Coordinate2D a, Coordinate2D b) {
        v.push_back({"line " + name, [a, b] { return std::make_shared<LineRegion>(a, b); }});
    };
    const auto fold = [&](std::string name, std::vector<Coordinate2D> p) {
        v.push_back({"polyline " + name, [p] { return std::make_shared<FoldLineRegion>(p); }});
    };
    const auto rect = [&](std::string name, Coordinate2D a, Coordinate2D b) {
        v.push_back({"rect " + name, [a, b] { return std::make_shared<RectRegion>(Rectangle{a, b}); }});
    };
    const auto polygon = [&](std::string name, std::vector<Coordinate2D> p) {
        v.push_back({"polygon " + name, [p] { return std::make_shared<PolygonRegion>(p); }});
    };
    const auto ellipse = [&](std::string name, Coordinate2D a, Coordinate2D b) {
        v.push_back({"ellipse " + name, [a, b] { return std::make_shared<EllipseRegion>(Rectangle{a, b}); }});
    };

    point("inside", {10, 10});
    point("hot spot", {w / 2, h / 4});
    point("origin", {0, 0});
    point("last", {w - 1, h - 1});
    point("outside", {w, 0});
    point("unset", {U, U});
    point("half unset", {U, 5});
    point("beyond limit", {70000, 1});

    line("diagonal", {2, 3}, {40, 30});
    line("reversed", {40, 30}, {2, 3});
    line("steep", {5, 2}, {9, 40});
    line("horizontal", {3, 7}, {30, 7});
    line("vertical", {8, 2}, {8, 20});
    line("leftward", {30, 9}, {3, 9});
    line("single", {5, 5}, {5, 5});
    line("adjacent", {5, 5}, {6, 5});
    line("to outside", {2, 2}, {w + 5, 10});
    line("unset end", {2, 2}, {U, U});
    line("beyond limit", {2, 2}, {65536, 3});

    fold("two", {{3, 3}, {30, 20}});
    fold("zigzag", {{2, 2}, {20, 12}, {4, 22}, {30, 30}});
    fold("axis", {{2, 2}, {20, 2}, {20, 15}, {5, 15}});
    fold("loop", {{5, 5}, {25, 5}, {25, 25}, {5, 25}, {5, 5}});
    fold("eleven", {{1, 1}, {5, 9}, {9, 1}, {13, 9}, {17, 1}, {21, 9}, {25, 1}, {29, 9}, {33, 1}, {37, 9}, {41, 1}});
    fold("repeated vertex", {{4, 4}, {4, 4}, {12, 8}});
    fold("unset vertex", {{4, 4}, {U, U}, {12, 8}});
    fold("one", {{4, 4}});
    fold("none", {});
    // Pushed directly because the helper takes a vector: this constructor gets a null pointer
    // together with a count of 4.
    v.push_back({"polyline null pointer", [] { return std::make_shared<FoldLineRegion>(nullptr, 4u); }});

    rect("small", {10, 10}, {20, 15});
    rect("even", {10, 10}, {21, 21});
    rect("single", {5, 5}, {5, 5});
    // For a 96x64 frame cx is 48 and h / 3 is 21, which gives the corners (64, 17) and (80, 25).
    // The subtractions are unsigned, so a much smaller frame would wrap them.
    rect("hot", {cx + cx / 2 - 8, h / 3 - 4}, {cx + cx / 2 + 8, h / 3 + 4});
    rect("full frame", {0, 0}, {w - 1, h - 1});
    rect("reversed", {20, 15}, {10, 10});
    rect("reversed x", {20, 10}, {10, 15});
    // Starts 10 pixels before the far corner and ends 10 or more beyond it: for 96x64, from (86,
    // 54) to (106, 74). Needs w and h of at least 10.
    rect("partly outside", {w - 10, h - 10}, {w + 10, h + 10});
    rect("beyond limit", {0, 0}, {70000, 5});
    rect("unset corner", {U, U}, {10, 10});
    rect("bottom right unset", {1, 1}, {U, U});
    rect("edge row", {0, h - 1}, {7, h - 1});

    polygon("triangle", {{5, 5}, {30, 8}, {12, 28}});
    polygon("square", {{10, 10}, {20, 10}, {20, 20}, {10, 20}});
    polygon("arrow", {{5, 5}, {30, 15}, {5, 25}, {12, 15}});
    // The outline crosses itself here and in the star, so the result depends on how the fill
    // treats crossings. The collinear case after them encloses no area.
    polygon("bow tie", {{5, 5}, {25, 25}, {25, 5}, {5, 25}});
    polygon("star", {{20, 2}, {25, 30}, {2, 12}, {38, 12}, {15, 30}});
    polygon("collinear", {{2, 2}, {10, 10}, {20, 20}});
    polygon("two", {{2, 2}, {10, 10}});
    polygon("twelve", {{10, 2},  {14, 3},  {17, 6},  {18, 10}, {17, 14}, {14, 17},
                       {10, 18}, {6, 17},  {3, 14},  {2, 10},  {3, 6},   {6, 3}});
    polygon("partly outside", {{w - 5, 2}, {w + 20, 10}, {w - 5, 20}});
    polygon("beyond limit", {{1, 1}, {70000, 1}, {1, 5}});
    polygon("unset vertex", {{1, 1}, {U, U}, {8, 8}});
    v.push_back({"polygon null pointer", [] { return std::make_shared<PolygonRegion>(nullptr, 5u); }});

    ellipse("wide", {10, 10}, {30, 20});
    ellipse("even", {10, 10}, {21, 21});
    ellipse("odd", {10, 10}, {20, 20});
    ellipse("flat", {10, 10}, {10, 20});
    ellipse("thin", {10, 10}, {11, 20});
    ellipse("single", {5, 5}, {5, 5});
    ellipse("reversed", {30, 20}, {10, 10});
    ellipse("partly outside", {w - 10, h - 10}, {w + 10, h + 10});
    ellipse("full frame", {0, 0}, {w - 1, h - 1});
    ellipse("beyond limit", {0, 0}, {70000, 10});
    ellipse("unset corner", {1, 1}, {U, U});

    // The factory itself returns a null pointer, so callers must expect make() to give no region.
    v.push_back({"none", [] { return std::shared_ptr<Region>(); }});
    return v;
}

}  // namespace interface_sweep
