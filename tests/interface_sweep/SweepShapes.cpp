// The regions (every shape and its copies), the region factory, and the
// temperature matrix over float images.

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include <TavixSDK/MeasureRule.h>
#include <TavixSDK/Region.h>
#include <TavixSDK/RegionFactory.h>
#include <TavixSDK/TempMatrix.h>

#include "tests/interface_sweep/Families.h"
#include "tests/interface_sweep/Ops.h"
#include "tests/interface_sweep/Shapes.h"

namespace interface_sweep {
namespace {

// Casts are tried from top to bottom and the first match wins, so if one shape class derived from
// another listed here, the derived one would have to come first. A null pointer gives "null",
// while a region matching none of the six casts gives "other", so a failed creation and an
// unlisted class stay distinct in the recorded text.
std::string className(const Region* region)
{
    if (region == nullptr) return "null";
    if (dynamic_cast<const PointRegion*>(region)) return "point";
    if (dynamic_cast<const LineRegion*>(region)) return "line";
    if (dynamic_cast<const FoldLineRegion*>(region)) return "polyline";
    if (dynamic_cast<const RectRegion*>(region)) return "rect";
    if (dynamic_cast<const PolygonRegion*>(region)) return "polygon";
    if (dynamic_cast<const EllipseRegion*>(region)) return "ellipse";
    return "other";
}

// Containment over the shape's bounding box and two pixels around it (kept
// within 0..127 x 0..95): count and digest of the inside pixels.
template <class Shape>
std::string containment(const Shape& s)
{
    // The two corners may come in either order, which is why the scan limits below take a min and
    // a max of them.
    const Rectangle box = s.boundingRect();
    // Both lambdas compare before they subtract or add, because the coordinates are unsigned and
    // would wrap: v=1 gives 0 rather than 0xFFFFFFFF. A box spanning x 10 to 20 is scanned from 8
    // to 22, and a right edge of 126 is cut to 127. The low limit is capped at 127 for y too, so a
    // box starting below y 97 leaves y0 above y1 and the loops visit nothing.
    const auto lo = [](uint32_t v) { return v >= 2 ? std::min(v - 2, 127u) : 0u; };
    const auto hi = [](uint32_t v, uint32_t cap) { return v >= cap - 2 ? cap : v + 2; };
    const uint32_t x0 = lo(std::min(box.topLeft.x, box.bottomRight.x));
    const uint32_t y0 = lo(std::min(box.topLeft.y, box.bottomRight.y));
    const uint32_t x1 = hi(std::max(box.topLeft.x, box.bottomRight.x), 127);
    const uint32_t y1 = hi(std::max(box.topLeft.y, box.bottomRight.y), 95);
    std::vector<Coordinate2D> inside;
    for (uint32_t y = y0; y <= y1; ++y) {
        for (uint32_t x = x0; x <= x1; ++x) {
            if (s.contains({x, y})) inside.push_back({x, y});
        }
    }
    return "box " + rect(box) + format(" over (%u,%u)-(%u,%u) inside ", x0, y0, x1, y1) + coords(inside);
}

// Compares the pointers, not the points: two lists with equal contents in separate storage count
// as "own list". So does a null on the left, even when both are null.
std::string sameList(const Region::PointListPtr& a, const Region::PointListPtr& b)
{
    return a && a == b ? "same list" : "own list";
}

// Copy, move and assignment of a concrete shape: each shares the cache the
// source holds at that moment and keeps the geometry.
template <class Shape>
void copies(Recorder& r, Shape& s, Shape&& other)
{
    // Fetched before the first copy so that each step below compares against the list s holds at
    // this point.
    const Region::PointListPtr cache = s.pointsPtr();
    r.call("copy", [&] {
        Shape copy(s);
        return sameList(copy.pointsPtr(), cache) + " equal=" + std::to_string(copy.equal(&s));
    });
    r.call("move", [&] {
        Shape source(s);
        Shape moved(std::move(source));
        // Querying source after the move is deliberate: it records whether the moved-from shape
        // still hands out the same list.
        return sameList(moved.pointsPtr(), cache) + " source " + sameList(source.pointsPtr(), cache) +
               " equal=" + std::to_string(moved.equal(&s));
    });
    r.call("assign", [&] {
        const bool before = other.equal(&s);
        other = s;
        return format("before=%d ", before ? 1 : 0) + sameList(other.pointsPtr(), cache) +
               " equal=" + std::to_string(other.equal(&s));
    });
    r.call("move-assign", [&] {
        Shape target(std::move(other));
        Shape source(s);
        target = std::move(source);
        return sameList(target.pointsPtr(), cache) + " equal=" + std::to_string(target.equal(&s));
    });
}

// Dereferences region in each call, so callers in the loops check for null first. It calls
// points() but not pointsPtr(), which lets sweepRegions make a clone before it first asks for the
// shared list.
void describeShape(Recorder& r, const std::string& name, const std::shared_ptr<Region>& region)
{
    r.call("shape " + name, [&] { return className(region.get()) + " null=" + std::to_string(region->isNull()); });
    r.call("  points", [&] { return coords(region->points()); });
    r.call("  centerPoint", [&] { return coord(region->centerPoint()); });
}

}  // namespace

void sweepRegions(Recorder& r)
{
    r.section("regions");
    const std::vector<ShapeCase> cases = shapeCases(96, 64);
    // All regions are built up front so that the "equal" step can compare each one with the whole
    // set. Null results stay in the vector to keep its indices in line with cases.
    std::vector<std::shared_ptr<Region>> made;
    for (const ShapeCase& sc : cases) made.push_back(sc.make());
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::shared_ptr<Region>& region = made[i];
        if (!region) continue;
        describeShape(r, cases[i].name, region);
        std::unique_ptr<Region> early;
        r.call("  clone before the list", [&] {
            // clone() returns a raw pointer that the caller owns. This clone outlives the call
            // because its list is compared further down, once the original's has been fetched.
            early.reset(region->clone());
            return className(early.get()) + " equal=" + std::to_string(early->equal(region.get()));
        });
        // Declared outside the call because the next steps compare later lists with this one by
        // identity. Setting it again in between would make those results meaningless.
        Region::PointListPtr first;
        r.call("  pointsPtr", [&] {
            first = region->pointsPtr();
            return first ? coords(*first) : std::string("null");
        });
        r.call("  pointsPtr again", [&] { return sameList(region->pointsPtr(), first); });
        // The null test comes first, so a missing list records 0 instead of being dereferenced.
        r.call("  points agree", [&] { return std::to_string(first && region->points() == *first); });
        r.call("  early clone's list", [&] { return sameList(early->pointsPtr(), first); });
        r.call("  clone after the list", [&] {
            std::unique_ptr<Region> late(region->clone());
            return className(late.get()) + " " + sameList(late->pointsPtr(), first) +
                   " equal=" + std::to_string(late->equal(region.get())) + "," + std::to_string(region->equal(late.get()));
        });
        r.call("  equal", [&] {
            std::string s;
            for (size_t j = 0; j < made.size(); ++j) {
                // Writes the indices of the cases equal to this one; its own index is not skipped,
                // so equality with itself is covered too.
                if (made[j] && region->equal(made[j].get())) s += " " + std::to_string(j);
            }
            return s + " null=" + std::to_string(region->equal(nullptr));
        });
        // Each argument is a small shape of the same class, giving copies() a target to overwrite.
        // Only the rectangle, polygon and ellipse also go through containment().
        if (auto* p = dynamic_cast<PointRegion*>(region.get())) copies(r, *p, PointRegion({1, 2}));
        if (auto* l = dynamic_cast<LineRegion*>(region.get())) copies(r, *l, LineRegion({1, 2}, {3, 4}));
        if (auto* f = dynamic_cast<FoldLineRegion*>(region.get())) copies(r, *f, FoldLineRegion({{1, 2}, {3, 4}}));
        if (auto* q = dynamic_cast<RectRegion*>(region.get())) {
            r.call("  contains", [&] { return containment(*q); });
            copies(r, *q, RectRegion(Rectangle{{1, 2}, {3, 4}}));
        }
        if (auto* g = dynamic_cast<PolygonRegion*>(region.get())) {
            r.call("  contains", [&] { return containment(*g); });
            copies(r, *g, PolygonRegion({{1, 2}, {3, 4}, {1, 4}}));
        }
        if (auto* e = dynamic_cast<EllipseRegion*>(region.get())) {
            r.call("  contains", [&] { return containment(*e); });
            copies(r, *e, EllipseRegion(Rectangle{{1, 2}, {3, 4}}));
        }
    }
    r.note("contains at the corners of the coordinate range");
    // The rectangle and ellipse boxes end at 0xFFFFFFFE, so 0xFFFFFFFF lies one step past their
    // far edge. 65535 is the largest value whose square fits in 32 unsigned bits, and 65536
    // squared is exactly 2^32, so this pair sits on either side of that limit.
    const Coordinate2D extremes[] = {{0, 0}, {0xFFFFFFFFu, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0}, {65535, 65535}, {65536, 0}};
    const RectRegion wide(Rectangle{{0, 0}, {0xFFFFFFFEu, 0xFFFFFFFEu}});
    const PolygonRegion big({{0, 0}, {0xFFFFFFF0u, 0}, {0, 0xFFFFFFF0u}});
    const EllipseRegion huge(Rectangle{{0, 0}, {0xFFFFFFFEu, 0xFFFFFFFEu}});
    for (const Coordinate2D& c : extremes) {
        r.call("contains " + coord(c), [&] {
            return format("rect=%d polygon=%d ellipse=%d", wide.contains(c), big.contains(c), huge.contains(c));
        });
    }
    r.call("centres of the wide shapes", [&] { return coord(wide.centerPoint()) + " " + coord(huge.centerPoint()); });
    r.call("polygon without vertices", [&] {
        const PolygonRegion none(std::vector<Coordinate2D>{});
        return rect(none.boundingRect()) + format(" contains=%d", none.contains({0, 0}));
    });
}

void sweepRegionFactory(Recorder& r)
{
    r.section("region factory");
    const std::vector<Coordinate2D> all{{3, 4},   {40, 30}, {10, 35}, {25, 5},  {60, 50}, {5, 40},
                                        {33, 33}, {20, 2},  {2, 20},  {50, 10}, {12, 12}};
    for (uint32_t type = 0; type <= 9; ++type) {
        // Each count takes a prefix of the list, so 2 gives (3,4) and (40,30). The largest count,
        // 11, is the full size of all; a larger one would run the iterator past its end.
        for (size_t n : {0u, 1u, 2u, 3u, 4u, 11u}) {
            RuleBaseInfo rule;
            rule.type = type;
            rule.name = format("rule %u", type);
            rule.reserved = 5;
            rule.points.assign(all.begin(), all.begin() + static_cast<long>(n));
            std::shared_ptr<Region> region;
            r.call(format("create type %u with %zu points", type, n), [&] {
                region = RegionFactory::create(rule);
                return className(region.get());
            });
            // A type and point count for which the factory returns null is recorded as "null"
            // above and has no shape to describe.
            if (region) describeShape(r, rule.name, region);
        }
    }
    MeasureRule measure;
    measure.type = 4;
    // The first corner has both coordinates at the uint32 maximum, the second is an ordinary
    // point.
    measure.points = {{0xFFFFFFFFu, 0xFFFFFFFFu}, {10, 10}};
    measure.expertConfig = cameraObject();
    std::shared_ptr<Region> unset;
    r.call("create from a measure rule with an unset corner", [&] {
        unset = RegionFactory::create(measure);
        return className(unset.get());
    });
    describeShape(r, "unset corner", unset);
    // The sequence covers switching both ways and enabling twice in a row, with a region created
    // after each change. The setting is static, so it outlasts this loop, and the last value
    // leaves the cache enabled for whatever runs next.
    for (bool enabled : {false, true, true, false, true}) {
        r.call(format("setCacheEnabled %d", enabled ? 1 : 0), [&] {
            RegionFactory::setCacheEnabled(enabled);
            RuleBaseInfo rule;
            rule.type = 2;
            rule.points = {{7, 8}};
            return className(RegionFactory::create(rule).get());
        });
    }
    r.call("factory assignment", [] {
        RegionFactory a, b;
        RegionFactory c(a);
        a = b;
        b = std::move(c);
        // The empty result carries no state; the entry records only that copying, assigning and
        // move-assigning ran through.
        return std::string();
    });
    r.call("calculator factory assignment", [] {
        CalculatorFactroy a, b;
        CalculatorFactroy c(a);
        a = b;
        b = std::move(c);
        return std::string();
    });
}

// ---- the temperature matrix --------------------------------------------------

namespace {

// The dimensions are not checked against the number of values, which lets callers build images
// whose buffer does not fit them. A negative extraBytes shortens the buffer but must not exceed
// the size of the values, as the total is cast to unsigned.
IRDataInfo image(uint32_t w, uint32_t h, const std::vector<float>& values, int64_t extraBytes = 0, bool data = true)
{
    IRDataInfo i;
    i.width = w;
    i.height = h;
    const int64_t bytes = static_cast<int64_t>(values.size()) * 4 + extraBytes;
    if (data) {
        i.data.allocate(static_cast<uint64_t>(bytes));
        std::memset(i.data.data.get(), 0, static_cast<size_t>(bytes));
        // Copies no more than the buffer holds. With 48 values (192 bytes), -4 copies 188 and
        // drops the last float, while +4 copies 192 and leaves the final four bytes at the zero
        // set above.
        const int64_t copied = std::min<int64_t>(bytes, static_cast<int64_t>(values.size()) * 4);
        if (copied > 0) std::memcpy(i.data.data.get(), values.data(), static_cast<size_t>(copied));
    } else {
        // Sets a size without allocating, so the image claims bytes it has no buffer for.
        i.data.size = static_cast<uint64_t>(bytes);
    }
    return i;
}


// Fills the result with marker values before the call, so that a field regionStats leaves
// untouched shows up in the output. The statistics are printed even when it returns false, which
// also exposes partial writes.
void opMatrixStats(Recorder& r, TempMatrix& m, const std::string& name, const std::shared_ptr<Region>& region)
{
    MeasurementStats s;
    s.maxGray = s.minGray = s.avgGray = s.centerGray = kFill16;
    s.maxPoint = s.minPoint = s.centerPoint = MeasurementPoint{{9, 9}, kFill32};
    s.avgTemperature = kFill32;
    s.points.assign(2, MeasurementPoint{{8, 8}, kFill32});
    r.call("matrix regionStats " + name, [&] {
        const bool ok = m.regionStats(s, region);
        return res(ok) + " " + stats(s);
    });
}

}  // namespace

void sweepTempMatrix(Recorder& r)
{
    r.section("temp matrix");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The 28 listed values mix signed zeros, subnormals (1e-40), NaN, infinities and magnitudes
    // around 262144. As a float, 262143.99 becomes 262143.984375, so it stays below that step.
    // Position matters: the regions measured later rely on which rows hold the non-finite values.
    std::vector<float> values{25.5f,     -0.0f,       0.0f,      1e-40f,     -1e-40f,    262143.99f, 262144.0f,
                              -262144.0f, -262145.0f, 3e9f,      -3e9f,      nan,        -nan,       inf,
                              -inf,       -273.15f,   0.1f,      -0.1f,      100.0f,     1.0f / 8192, -1.0f / 8192,
                              0.5f / 8192, 36.6f,     -40.0f,    650.0f,     1e30f,      -1e30f,     12.34567f};
    while (values.size() < 48) values.push_back(static_cast<float>(values.size()) * 1.25f - 20.0f);
    struct MatrixCase {
        const char* name;
        IRDataInfo img;
    };
    const MatrixCase cases[] = {
        {"0x0", image(0, 0, {})},
        {"0x6", image(0, 6, {})},
        {"8x0", image(8, 0, {})},
        {"8x6 without data", image(8, 6, values, 0, false)},
        {"8x6 4 bytes short", image(8, 6, values, -4)},
        {"8x6 4 bytes long", image(8, 6, values, 4)},
        {"1x1", image(1, 1, {25.5f})},
        {"8x6", image(8, 6, values)},
        {"6x8", image(6, 8, values)},
        {"48x1", image(48, 1, values)},
    };
    for (const MatrixCase& mc : cases) {
        r.note("%s %ux%u %s", mc.name, mc.img.width, mc.img.height, block(mc.img.data).c_str());
        TempMatrix m(mc.img);
        // Runs to 8 inclusive in both directions, so an 8x6 image is also read just past its right
        // and bottom edges.
        for (uint32_t y = 0; y <= 8; ++y) {
            for (uint32_t x = 0; x <= 8; ++x) opTemp(r, m, {x, y});
        }
        // 47 and 48 are the last column of the 48x1 image and the one after it; the other two put
        // one coordinate at the uint32 maximum.
        for (const Coordinate2D& p : {Coordinate2D{47, 0}, Coordinate2D{48, 0}, Coordinate2D{0xFFFFFFFFu, 0},
                                      Coordinate2D{0, 0xFFFFFFFFu}}) {
            opTemp(r, m, p);
        }
        opMatrixStats(r, m, "full 8x6", std::make_shared<RectRegion>(Rectangle{{0, 0}, {7, 5}}));
        opMatrixStats(r, m, "row", std::make_shared<LineRegion>(Coordinate2D{0, 0}, Coordinate2D{7, 0}));
        opMatrixStats(r, m, "point", std::make_shared<PointRegion>(Coordinate2D{0, 0}));
        // In an 8-wide image row 2 starts at index 16, just after the NaNs and infinities at
        // indices 11 to 14, so this region averages finite numbers only. With other widths the
        // rows fall elsewhere and that no longer holds.
        opMatrixStats(r, m, "finite values", std::make_shared<RectRegion>(Rectangle{{0, 2}, {7, 5}}));
    }

    r.note("a 96x64 image of the scene in degC");
    std::vector<float> scene(96 * 64);
    for (uint32_t y = 0; y < 64; ++y) {
        for (uint32_t x = 0; x < 96; ++x) {
            // Row-major, with a gentle gradient, a hot block at x 61 to 79 and y 11 to 29, and a
            // ripple of 0 to 0.5. At (70,20) the sum is 20 + 3.5 + 0.6 + 75.125 + 0.1875 =
            // 99.4125.
            scene[y * 96 + x] = 20.0f + 0.05f * static_cast<float>(x) + 0.03f * static_cast<float>(y) +
                                (x > 60 && x < 80 && y > 10 && y < 30 ? 75.125f : 0.0f) +
                                static_cast<float>((x * 7 + y * 13) % 9) * 0.0625f;
        }
    }
    TempMatrix m(image(96, 64, scene));
    // These steps give 72 samples, four of them inside the hot block: x 66 and 77 at y 18 and 27.
    for (uint32_t y = 0; y < 64; y += 9) {
        for (uint32_t x = 0; x < 96; x += 11) opTemp(r, m, {x, y});
    }
    // The shapes are generated for the same 96x64 size as the image.
    for (const ShapeCase& sc : shapeCases(96, 64)) opMatrixStats(r, m, sc.name, sc.make());

    r.note("copies and moves");
    TempMatrix a(image(8, 6, values));
    TempMatrix b(a);
    opTemp(r, b, {0, 0});
    TempMatrix c(std::move(a));
    // Reads the moved-from matrix on purpose, to record what it reports afterwards.
    opTemp(r, a, {0, 0});
    opMatrixStats(r, a, "point of the moved-from", std::make_shared<PointRegion>(Coordinate2D{0, 0}));
    opTemp(r, c, {0, 0});
    TempMatrix d(image(1, 1, {99.0f}));
    d = b;
    // (7,5) lies outside the 1x1 image d started with, so this read shows whether the dimensions
    // were replaced along with the data.
    opTemp(r, d, {7, 5});
    TempMatrix e(image(1, 1, {99.0f}));
    e = std::move(d);
    opTemp(r, e, {7, 5});
    opTemp(r, d, {0, 0});
    // Going through a reference makes the next two assignments a self-copy and a self-move; the
    // same pixel is read after each to show whether the contents survived.
    TempMatrix& alias = e;
    e = alias;
    opTemp(r, e, {7, 5});
    e = std::move(alias);
    opTemp(r, e, {7, 5});
    // Assigns to the matrix that was moved from earlier, checking that it can take a new value.
    a = c;
    opTemp(r, a, {1, 0});
}

}  // namespace interface_sweep
