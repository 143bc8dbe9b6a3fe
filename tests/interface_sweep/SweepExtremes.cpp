// The hottest and the coldest point of long lists over the camera's full
// frame: tables the host wrote (falling, rising, with plateaus, up and down),
// a table made and filled by the calls, per-region size-of-source factors
// that make a small object hotter than a large one of the same grays, and the
// analyzer's region statistics over the same inputs. The measuring loop goes
// in blocks; these frames put ties, repeats and the extremes themselves on
// either side of the block edges, and the lists' lengths sit around them.

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <TavixSDK/Region.h>
#include <TavixSDK/TempAnalyzer.h>

#include "tests/interface_sweep/Families.h"
#include "tests/interface_sweep/Ops.h"
#include "tests/support/Scene.h"

namespace interface_sweep {
namespace {

constexpr uint32_t kW = camera::kWidth;
constexpr uint32_t kH = camera::kHeight;
constexpr size_t kPixels = static_cast<size_t>(kW) * kH;
constexpr mResolution kFull{kW, kH};

// Around every edge of the loop's blocks of 512 points and of its one-pixel
// path for short lists, and around a whole table's worth of grays.
constexpr size_t kLengths[] = {1,  2,  3,  4,  5,   6,   7,   8,    9,    10,   11,    12,    13,
                               14, 15, 16, 17, 511, 512, 513, 1023, 1024, 1025, 16383, 16384, 16385};

std::string vname(int32_t version) { return "v" + std::to_string(version); }

Coordinate2D pixel(size_t index) { return {static_cast<uint32_t>(index % kW), static_cast<uint32_t>(index / kW)}; }

// ---- tables the host writes ---------------------------------------------------

// Every value is a multiple of 1/8192 degC that a float holds exactly, so
// the float and the integer tables say the same.
using Shape = float (*)(uint32_t gray);

struct TableShape {
    const char* name;
    Shape degC;
};

float threeEntriesShape(uint32_t g)
{
    if (g == 1000) return 80.0f;
    if (g == 2000) return 50.0f;
    if (g == 500) return 10.0f;
    return 20.0f;
}
float fallingShape(uint32_t g) { return 150.0f - static_cast<float>(g) / 128.0f; }
// Long steps of 100 grays, then short ones of 3.
float plateauShape(uint32_t g)
{
    if (g < 8000) return -20.0f + static_cast<float>(g / 100);
    return 60.0f + static_cast<float>((g - 8000) / 3) * 0.0625f;
}
// Up and down with a period of 2000 grays and flat tops: the same value at
// grays far apart, before and after larger ones.
float zigzagShape(uint32_t g)
{
    const uint32_t p = g % 2000;
    const uint32_t v = std::min(p < 1000 ? p : 2000 - p, 800u);
    return 10.0f + static_cast<float>(v) / 16.0f;
}
// Near the air temperature below gray 4000 (values by gray alone under the
// size-of-source correction), hot steps of 40 grays above.
float hotPlateauShape(uint32_t g)
{
    if (g < 4000) return 22.0f;
    return 40.0f + static_cast<float>(g / 40) * 0.5f;
}

constexpr TableShape kThreeEntries{"1000:80 2000:50 500:10 else 20", threeEntriesShape};
constexpr TableShape kShapes[] = {
    kThreeEntries,
    {"falling", fallingShape},
    {"rising in plateaus", plateauShape},
    {"up and down", zigzagShape},
};
constexpr TableShape kHotPlateaus{"hot plateaus", hotPlateauShape};

void writeEntry(SharedBlock& table, int32_t version, uint32_t gray, float degC)
{
    uint8_t* at = table.data.get() + 4ull * gray;
    if (isInteger(version)) {
        const int32_t q = static_cast<int32_t>(degC * 8192.0f);
        std::memcpy(at, &q, 4);
    } else {
        std::memcpy(at, &degC, 4);
    }
}

// A table of the calculator's kind, as it creates one (or of the host's own
// making, should it make none), with every entry overwritten by the shape's.
SharedBlock shaped(SharedBlock t, int32_t version, const TableShape& shape)
{
    if (!t.data || t.size != 65536) t.allocate(65536);
    for (uint32_t g = 0; g < 16384; ++g) writeEntry(t, version, g, shape.degC(g));
    return t;
}

SharedBlock hostTable(ITempCalculator& c, int32_t version, const TableShape& shape)
{
    return shaped(c.createTemperatureTable(), version, shape);
}

SharedBlock hostTable(TempAnalyzer& a, int32_t version, const TableShape& shape)
{
    SharedBlock t;
    a.createTemperatureTable(t);
    return shaped(t, version, shape);
}

void opInstall(Recorder& r, ITempCalculator& c, const SharedBlock& table, const std::string& what)
{
    r.call("setTemperatureTable " + what + " " + block(table), [&] { return res(c.setTemperatureTable(table)); });
}

void opTableNow(Recorder& r, ITempCalculator& c)
{
    r.call("temperatureTable", [&] { return block(c.temperatureTable()); });
}

// ---- frames -------------------------------------------------------------------

RawDataInfo frameOfGrays(const std::vector<uint16_t>& g)
{
    return frameOf(kW, kH, [&](uint32_t x, uint32_t y) { return g[static_cast<size_t>(y) * kW + x]; });
}

// One gray everywhere but at the pixels placed: {pixel index, gray}.
RawDataInfo placedFrame(uint16_t background, std::initializer_list<std::pair<size_t, uint16_t>> placed)
{
    std::vector<uint16_t> g(kPixels, background);
    for (const auto& p : placed) g[p.first] = p.second;
    return frameOfGrays(g);
}

// Gray 3000 everywhere but pixel 10 (1000), 600 (2000) and 700 (500): with
// the table above, the hottest is in the first block, and the second block
// holds a pixel of a larger gray that is less hot, and the coldest.
RawDataInfo threePixelFrame() { return placedFrame(3000, {{10, 1000}, {600, 2000}, {700, 500}}); }

// Gray 3000 with one pixel in eight from a few grays that the tables above
// give equal values (plateaus, the zigzag's tops and bottoms, the single
// entries of the first table), so that ties and repeats fall in every block.
RawDataInfo poolFrame(uint32_t seed)
{
    static const uint16_t pool[] = {0,    100,  500,  800,  1000, 1200, 1999, 2000, 2999, 3001, 3200,
                                    4000, 4050, 4099, 4100, 5000, 7999, 8000, 8001, 8002, 16000, 16383};
    Rng rng(seed);
    std::vector<uint16_t> g(kPixels, 3000);
    for (uint16_t& p : g) {
        if (rng.next() % 8 == 0) p = rng.pick(pool);
    }
    return frameOfGrays(g);
}

// Distinct grays of mid-range, and at the last pixel of each row-order list
// of the lengths above (and at the frame's first and last) the extreme grays
// 0 and 16383 in turn: extremes at a list's last point, at its first, and
// the same gray again later.
RawDataInfo edgesFrame(uint32_t seed)
{
    Rng rng(seed);
    std::vector<uint16_t> g(kPixels);
    for (uint16_t& p : g) p = static_cast<uint16_t>(rng.in(6000, 10000));
    bool high = true;
    for (size_t n : kLengths) {
        g[n - 1] = high ? 16383 : 0;
        high = !high;
    }
    g[0] = 0;
    g[kPixels - 1] = 16383;
    return frameOfGrays(g);
}

// ---- lists --------------------------------------------------------------------

enum class Order { Row, Reversed, Shuffled, Repeats };

const char* orderName(Order o)
{
    switch (o) {
        case Order::Row: return "row order";
        case Order::Reversed: return "reversed";
        case Order::Shuffled: return "shuffled";
        case Order::Repeats: return "repeated";
    }
    return "?";
}

// n pixels from index start in the frame's row order, reversed, shuffled
// (on the sweep's generator), or the first half of them twice.
PointList listOf(size_t n, Order o, Rng& rng, size_t start = 0)
{
    PointList v;
    v.reserve(n);
    const size_t half = (n + 1) / 2;
    for (size_t i = 0; i < n; ++i) v.push_back(pixel(start + (o == Order::Repeats ? i % half : i)));
    if (o == Order::Reversed) std::reverse(v.begin(), v.end());
    if (o == Order::Shuffled) rng.shuffle(v);
    return v;
}

std::string listName(size_t n, Order o, size_t start)
{
    return format("%zu %s from %zu", n, orderName(o), start);
}

// The forms a list is measured in, taken in turn: both output paths (an
// exact array in place, an empty one appended to in chunks) through both
// list forms, mostly with the extremes.
struct Kind {
    bool special;
    Form form;
    Out out;
};
constexpr Kind kKinds[] = {
    {true, Form::List, Out::Empty},  {true, Form::Shared, Out::Exact}, {false, Form::List, Out::Exact},
    {true, Form::List, Out::Exact},  {true, Form::Shared, Out::Empty}, {false, Form::Shared, Out::Empty},
};

class Measurer {
public:
    Measurer(Recorder& r, ITempCalculator& c) : r_(r), c_(c) {}

    void next(const PointList& pts, const std::string& what)
    {
        const Kind& k = kKinds[turn_++ % (sizeof kKinds / sizeof kKinds[0])];
        run(pts, what, k);
    }
    // With the extremes, through both output paths.
    void both(const PointList& pts, const std::string& what)
    {
        run(pts, what, {true, Form::List, Out::Empty});
        run(pts, what, {true, Form::Shared, Out::Exact});
    }

private:
    void run(const PointList& pts, const std::string& what, const Kind& k)
    {
        if (k.special) {
            opMeasureSpecial(r_, c_, pts, what, k.form, k.out);
        } else {
            opMeasure(r_, c_, pts, what, k.form, k.out);
        }
    }

    Recorder& r_;
    ITempCalculator& c_;
    size_t turn_ = 0;
};

// Every length in the orders given, from index start; the lists of a whole
// table's worth of points in the first two orders only.
void lengthsSweep(Measurer& m, Rng& rng, std::initializer_list<Order> orders, size_t start = 0)
{
    for (size_t n : kLengths) {
        size_t k = 0;
        for (Order o : orders) {
            if (n < 16383 || k++ < 2) m.next(listOf(n, o, rng, start), listName(n, o, start));
        }
    }
}

// The full frame in row order through both output paths, and reversed.
void fullFrame(Measurer& m, Rng& rng)
{
    m.both(listOf(kPixels, Order::Row, rng), "full frame row order");
    m.next(listOf(kPixels, Order::Reversed, rng), "full frame reversed");
}

void pixels(Recorder& r, ITempCalculator& c, std::initializer_list<size_t> indices)
{
    for (size_t i : indices) opCalculatePixel(r, c, pixel(i));
}

std::unique_ptr<ITempCalculator> fullCalculator(Recorder& r, int32_t version, const TempInitParameters& p,
                                                const std::string& what)
{
    std::unique_ptr<ITempCalculator> c = opCreate(r, p, kFull, what + " " + vname(version));
    opSetModel(r, *c, cameraState(version, kW));
    opSetExpert(r, *c, cameraObject());
    return c;
}

// ---- size-of-source frames ------------------------------------------------------

// A 22 degC background (gray 3180, or 3170 to 3200 with noise), a 40 x 40
// object and 3 x 3 ones of the same grays: the small ones take the smaller
// factor and are the hottest. One 3 x 3 object lies within the large one's
// rows, so the blocks after it still hold the large object's pixels; the
// other lies below everything. With the gradient, 5520 + 10 x ((x + 2y) mod 9),
// the small objects sit where they take 5520 to 5580 only, and the large
// one also has 5590 and 5600: a less hot pixel of a larger gray after the
// hottest.
struct SseScene {
    const char* name;
    bool gradient;  // else 5550 throughout
    bool noise;
    bool smallAbove;  // the first 3 x 3 object in rows above the large one instead
};

// Calibrated on an object of the large one's size, with a tag diameter
// above 1 (regions by segmentation against the background, not around one
// point): the large object takes a factor of about 1, a 3 x 3 one the
// smallest factor, 0.9.
constexpr SseBlock kSseCalibratedAt40{"calibrated at 40, tag 2", 2.0f, 1.0f, 2.0f, 40.0f, 60.0f, 0};

constexpr SseScene kSseScenes[] = {
    {"one gray", false, false, false},
    {"one gradient", true, false, false},
    {"one gradient, noisy background", true, true, false},
    {"one gradient, small object first", true, false, true},
};

// Top-left corners; x + 2y is a multiple of 9 at each small one.
constexpr Coordinate2D kLarge{100, 180};
constexpr Coordinate2D kSmallWithin{412, 190};
constexpr Coordinate2D kSmallAbove{417, 120};
constexpr Coordinate2D kSmallBelow{507, 300};

size_t indexOf(const Coordinate2D& corner, uint32_t dx, uint32_t dy)
{
    return static_cast<size_t>(corner.y + dy) * kW + corner.x + dx;
}

RawDataInfo sseFrame(const SseScene& s, uint32_t seed)
{
    Rng rng(seed);
    std::vector<uint16_t> g(kPixels, 3180);
    if (s.noise) {
        for (uint16_t& p : g) p = static_cast<uint16_t>(rng.in(3170, 3200));
    }
    const auto object = [&](const Coordinate2D& corner, uint32_t size) {
        for (uint32_t y = corner.y; y < corner.y + size; ++y) {
            for (uint32_t x = corner.x; x < corner.x + size; ++x) {
                const uint32_t gray = s.gradient ? 5520 + 10 * ((x + 2 * y) % 9) : 5550;
                g[static_cast<size_t>(y) * kW + x] = static_cast<uint16_t>(gray);
            }
        }
    };
    object(kLarge, 40);
    object(s.smallAbove ? kSmallAbove : kSmallWithin, 3);
    object(kSmallBelow, 3);
    return frameOfGrays(g);
}

// ---- the analyzer ---------------------------------------------------------------

std::unique_ptr<TempAnalyzer> makeAnalyzer(Recorder& r, int32_t version, const TempInitParameters& p,
                                           const RawDataInfo& frame, const std::string& what)
{
    std::unique_ptr<TempAnalyzer> a;
    r.call("analyzer " + what + " " + vname(version) + " frame " + raw(frame) + " {" + init(p) + "}", [&] {
        a.reset(new TempAnalyzer(p, frame));
        return std::string("made");
    });
    opSetModel(r, *a, cameraState(version, kW));
    opSetExpert(r, *a, cameraObject());
    return a;
}

void opRegionStats(Recorder& r, TempAnalyzer& a, const std::string& name, const std::shared_ptr<Region>& region)
{
    r.call("regionStats " + name, [&] {
        MeasurementStats s;
        s.maxGray = s.minGray = s.avgGray = s.centerGray = kFill16;
        s.maxPoint = s.minPoint = s.centerPoint = MeasurementPoint{{9, 9}, kFill32};
        s.avgTemperature = kFill32;
        const bool ok = a.regionStats(s, region);
        return res(ok) + " " + stats(s);
    });
}

void opAnalyzerInstall(Recorder& r, TempAnalyzer& a, const SharedBlock& table, const std::string& what)
{
    r.call("setTemperatureTable " + what + " " + block(table), [&] { return res(a.setTemperatureTable(table)); });
}

struct NamedRegion {
    const char* name;
    std::shared_ptr<Region> region;
};

// A full-frame and a two-row rectangle (the first two rows hold 1280
// points: three blocks), one over the objects of the size-of-source frames,
// a polygon and an ellipse.
std::vector<NamedRegion> regions()
{
    return {
        {"rect full frame", std::make_shared<RectRegion>(Rectangle{{0, 0}, {kW - 1, kH - 1}})},
        {"rect rows 0-1", std::make_shared<RectRegion>(Rectangle{{0, 0}, {kW - 1, 1}})},
        {"rect (90,110)-(510,310)", std::make_shared<RectRegion>(Rectangle{{90, 110}, {510, 310}})},
        {"polygon", std::make_shared<PolygonRegion>(
                        std::vector<Coordinate2D>{{0, 0}, {639, 0}, {520, 320}, {300, 400}, {60, 240}})},
        {"ellipse", std::make_shared<EllipseRegion>(Rectangle{{60, 100}, {560, 330}})},
    };
}

// ---- settled values -------------------------------------------------------------

// A host table rising in plateaus of 16 grays (-30 degC at gray 0, half a
// degree a plateau), without entries at the grays in `holes`: the calls fill
// those with the camera's own values, which the plateaus do not follow.
SharedBlock plateausWithHoles(ITempCalculator& c, int32_t version, std::initializer_list<uint32_t> holes)
{
    SharedBlock t = c.createTemperatureTable();
    for (uint32_t g = 0; g < 16384; ++g) {
        if (std::find(holes.begin(), holes.end(), g) == holes.end()) {
            writeEntry(t, version, g, -30.0f + static_cast<float>(g / 16) * 0.5f);
        }
    }
    return t;
}

// Gray 3200 (70 degC in the plateaus) with the hottest plateau's grays at
// three pixels: 9000 in the first block, the hole 9002 (about 95 degC once
// filled) in a later one, and 9005, as hot as 9000 and of a larger gray, in
// a block after that.
RawDataInfo filledHoleFrame() { return placedFrame(3200, {{100, 9000}, {5000, 9002}, {20000, 9005}}); }

// For the size-of-source correction with the air at 23 degC: gray 3000 at
// 8.0 degC keeps the factor 1.0; gray 3010, just below 8 degC, takes its
// pixel's own factor, and with a factor of 1.0 it measures as cold as gray
// 3000 to the bit (in both float-process types). The grays between them and
// above are warmer, and every value that keeps the factor 1.0 rises with
// the gray.
SharedBlock ownFactorTable(ITempCalculator& c, int32_t version)
{
    SharedBlock t = c.createTemperatureTable();
    for (uint32_t g = 0; g < 16384; ++g) {
        float degC = 100.0f;
        if (g == 3000) degC = 8.0f;
        if (g > 3000 && g < 3010) degC = 8.5f;
        if (g == 3010) degC = 7.99995f;
        if (g > 3010 && g <= 3300) degC = 9.0f + static_cast<float>(g - 3011) * 0.05f;
        writeEntry(t, version, g, degC);
    }
    return t;
}

// Grays 3011 to 3299 with gray 3010 at pixel 100 and gray 3000 at pixel
// 20000, far from every other pixel that takes its own factor, and the one
// hottest pixel, gray 3300, at pixel 50: no later block is as hot, so only
// the coldest decides whether a block's records are looked at.
RawDataInfo ownFactorFrame(uint32_t seed)
{
    Rng rng(seed);
    std::vector<uint16_t> g(kPixels);
    for (uint16_t& p : g) p = static_cast<uint16_t>(rng.in(3011, 3299));
    g[50] = 3300;
    g[100] = 3010;
    g[20000] = 3000;
    return frameOfGrays(g);
}

// Calibrated on an object 8 across with a tag diameter of 4: a 40 x 40
// object takes a factor above 1 and measures cooler than its entry.
constexpr SseBlock kSseCalibratedAt8Tag4{"calibrated at 8, tag 4", 2.0f, 1.0f, 4.0f, 8.0f, 60.0f, 0};

// Grays of the region scene, with the air at 23 degC: a background of grays
// 3140 to 3160 at 37.6 to 37.9 degC and a 40 x 40 object of gray 5550 at
// 39 degC, beyond the band in which a pixel keeps the factor 1.0; with its
// region's factor it measures about 37.5 degC, the coldest of the frame.
// Gray 3100 is given that value once it is known, so that one pixel of it,
// far below the object, is exactly as cold. Every value that keeps the
// factor 1.0 rises with the gray, and the grays next to the object's and
// above the background's hold other values.
constexpr uint16_t kRegionGray = 5550;
constexpr uint16_t kTwinGray = 3100;
constexpr size_t kTwinPixel = 100000;

SharedBlock regionTable(ITempCalculator& c, int32_t version, float twin)
{
    SharedBlock t = c.createTemperatureTable();
    for (uint32_t g = 0; g < 16384; ++g) {
        float degC = 100.0f;
        if (g == kTwinGray) degC = twin;
        if (g >= 3140 && g <= 3160) degC = 37.6f + static_cast<float>(g - 3140) * 0.015f;
        if (g == 3161 || (g >= kRegionGray - 10u && g < kRegionGray)) degC = 38.0f;
        if (g == kRegionGray) degC = 39.0f;
        writeEntry(t, version, g, degC);
    }
    return t;
}

RawDataInfo regionFrame(uint32_t seed, bool twin)
{
    Rng rng(seed);
    std::vector<uint16_t> g(kPixels);
    for (uint16_t& p : g) p = static_cast<uint16_t>(rng.in(3140, 3160));
    for (uint32_t y = 5; y < 45; ++y) {
        for (uint32_t x = 300; x < 340; ++x) g[static_cast<size_t>(y) * kW + x] = kRegionGray;
    }
    if (twin) g[kTwinPixel] = kTwinGray;
    return frameOfGrays(g);
}

}  // namespace

void sweepExtremes(Recorder& r)
{
    // Host-written tables over frames of ties, repeats and edge extremes.
    for (int32_t v : kVersions) {
        r.section("extremes host tables " + vname(v));
        Rng rng(0xE0 + static_cast<uint32_t>(v));
        std::unique_ptr<ITempCalculator> c = fullCalculator(r, v, description(v), "camera");
        Measurer m(r, *c);
        const RawDataInfo three = threePixelFrame();
        const RawDataInfo pool = poolFrame(0x5EED0 + static_cast<uint32_t>(v));
        const RawDataInfo edges = edgesFrame(0xED6E0 + static_cast<uint32_t>(v));
        for (const TableShape& shape : kShapes) {
            r.note("table %s", shape.name);
            opInstall(r, *c, hostTable(*c, v, shape), shape.name);
            opChangeSrc(r, *c, three, "three pixels");
            m.both(listOf(1024, Order::Row, rng), "first 1024 row order");
            lengthsSweep(m, rng, {Order::Row, Order::Reversed});
            pixels(r, *c, {0, 10, 600, 700, 1023});
            opChangeSrc(r, *c, pool, "pool");
            lengthsSweep(m, rng, {Order::Row, Order::Reversed, Order::Shuffled, Order::Repeats});
            lengthsSweep(m, rng, {Order::Row, Order::Shuffled}, 511);
            pixels(r, *c, {0, 1, 511, 512, 1023, 1024});
            opChangeSrc(r, *c, edges, "edges");
            lengthsSweep(m, rng, {Order::Row, Order::Reversed});
            pixels(r, *c, {0, 510, 511, 512, kPixels - 1});
            if (&shape == &kShapes[0]) {
                opChangeSrc(r, *c, three, "three pixels");
                m.both(listOf(kPixels, Order::Row, rng), "full frame row order");
            }
            if (&shape == &kShapes[3]) {
                opChangeSrc(r, *c, pool, "pool");
                fullFrame(m, rng);
                m.next(listOf(kPixels, Order::Shuffled, rng), "full frame shuffled");
            }
        }
    }

    // No table, a new one filled by the calls, the same once filled, and a
    // new one with a few entries the host wrote.
    for (int32_t v : kVersions) {
        r.section("extremes table states " + vname(v));
        Rng rng(0x7AB0 + static_cast<uint32_t>(v));
        std::unique_ptr<ITempCalculator> c = fullCalculator(r, v, description(v), "camera");
        Measurer m(r, *c);
        const RawDataInfo three = threePixelFrame();
        const RawDataInfo pool = poolFrame(0x5EED0 + static_cast<uint32_t>(v));
        const RawDataInfo scene = tavix_test::scene::frame();
        const auto round = [&](bool whole) {
            opChangeSrc(r, *c, three, "three pixels");
            m.both(listOf(1024, Order::Row, rng), "first 1024 row order");
            pixels(r, *c, {10, 600, 700});
            opChangeSrc(r, *c, scene, "scene");
            lengthsSweep(m, rng, {Order::Row, Order::Shuffled}, 280 * kW);
            pixels(r, *c, {0, 450 * kW + 300, 300 * kW + 150});
            if (whole) m.both(listOf(kPixels, Order::Row, rng), "full frame row order");
            opChangeSrc(r, *c, pool, "pool");
            lengthsSweep(m, rng, {Order::Row, Order::Repeats});
        };
        r.note("no table");
        opTableNow(r, *c);
        round(true);
        r.note("a new table, filled by the calls");
        SharedBlock table = c->createTemperatureTable();
        opInstall(r, *c, table, "new");
        round(false);
        opTableNow(r, *c);
        r.note("the same table, filled");
        round(true);
        opTableNow(r, *c);
        r.note("a new table with the host's entries at grays 500, 1000, 2000, 3300 and 3301");
        SharedBlock partial = c->createTemperatureTable();
        writeEntry(partial, v, 1000, 80.0f);
        writeEntry(partial, v, 2000, 50.0f);
        writeEntry(partial, v, 500, 10.0f);
        writeEntry(partial, v, 3300, 200.0f);
        writeEntry(partial, v, 3301, -30.0f);
        opInstall(r, *c, partial, "partly written");
        round(true);
        opTableNow(r, *c);
    }

    // Per-region size-of-source factors (versions 2 and 3), the factor map
    // without them (1 and 4), and the integer calculator, which has no
    // compensation.
    for (int32_t v : kVersions) {
        r.section("extremes per-region factors " + vname(v));
        Rng rng(0x55E0 + static_cast<uint32_t>(v));
        TempInitParameters p = description(v, isInteger(v) ? camera::integerBlock() : sseBlock(kSseCalibratedAt40));
        p.sseEnabled = 1;
        std::unique_ptr<ITempCalculator> c = fullCalculator(r, v, p, "sse");
        Measurer m(r, *c);
        const size_t objectRows = 180 * kW;
        for (const SseScene& s : kSseScenes) {
            r.note("%s", s.name);
            const RawDataInfo frame = sseFrame(s, 0xF00D + static_cast<uint32_t>(v));
            opChangeSrc(r, *c, frame, s.name);
            if (&s == &kSseScenes[1]) {
                fullFrame(m, rng);
            } else {
                m.next(listOf(kPixels, Order::Row, rng), "full frame row order");
            }
            m.next(listOf(60 * kW, Order::Row, rng, 170 * kW), "rows 170-229 row order");
            m.next(listOf(60 * kW, Order::Shuffled, rng, 170 * kW), "rows 170-229 shuffled");
            for (size_t n : {511u, 512u, 513u, 1023u, 1024u, 1025u, 16383u, 16384u, 16385u}) {
                m.next(listOf(n, Order::Row, rng, objectRows), listName(n, Order::Row, objectRows));
            }
            pixels(r, *c, {0, indexOf(kSmallWithin, 1, 1), indexOf(kSmallAbove, 1, 1), indexOf(kSmallWithin, 2, 2),
                            indexOf(kLarge, 20, 20), indexOf(kLarge, 39, 39), indexOf(kSmallBelow, 1, 1)});
        }
        r.note("table %s", kHotPlateaus.name);
        opInstall(r, *c, hostTable(*c, v, kHotPlateaus), kHotPlateaus.name);
        for (const SseScene* s : {&kSseScenes[0], &kSseScenes[1]}) {
            opChangeSrc(r, *c, sseFrame(*s, 0xF00D + static_cast<uint32_t>(v)), s->name);
            m.both(listOf(kPixels, Order::Row, rng), "full frame row order");
            m.next(listOf(16385, Order::Row, rng, objectRows), listName(16385, Order::Row, objectRows));
            pixels(r, *c, {indexOf(kSmallWithin, 2, 2), indexOf(kLarge, 20, 20)});
        }

        r.note("analyzer");
        std::unique_ptr<TempAnalyzer> a =
            makeAnalyzer(r, v, p, sseFrame(kSseScenes[1], 0xF00D + static_cast<uint32_t>(v)), "sse");
        for (const NamedRegion& reg : regions()) opRegionStats(r, *a, reg.name, reg.region);
        SharedBlock plateaus = hostTable(*a, v, kHotPlateaus);
        opAnalyzerInstall(r, *a, plateaus, kHotPlateaus.name);
        for (const NamedRegion& reg : regions()) opRegionStats(r, *a, reg.name, reg.region);
    }

    // The analyzer's region statistics over the same frames, with and
    // without a table the host installed.
    for (int32_t v : kVersions) {
        r.section("extremes regions " + vname(v));
        const TempInitParameters p = description(v);
        const std::vector<NamedRegion> shapes = regions();
        std::unique_ptr<TempAnalyzer> a = makeAnalyzer(r, v, p, threePixelFrame(), "camera");
        for (const NamedRegion& reg : shapes) opRegionStats(r, *a, reg.name, reg.region);
        opAnalyzerInstall(r, *a, hostTable(*a, v, kThreeEntries), kThreeEntries.name);
        for (const NamedRegion& reg : shapes) opRegionStats(r, *a, reg.name, reg.region);
        opChangeSrc(r, *a, poolFrame(0x5EED0 + static_cast<uint32_t>(v)), "pool");
        for (const NamedRegion& reg : shapes) opRegionStats(r, *a, reg.name, reg.region);
        opAnalyzerInstall(r, *a, hostTable(*a, v, kShapes[3]), kShapes[3].name);
        for (const NamedRegion& reg : shapes) opRegionStats(r, *a, reg.name, reg.region);
    }

    // Lists long enough that an installed table's values are all settled
    // before the first point: a hole of the table filled during the call,
    // and a pixel of its own factor as cold as a gray of a settled value.
    for (int32_t v : kVersions) {
        r.section("extremes settled values " + vname(v));
        Rng rng(0x5E77 + static_cast<uint32_t>(v));
        std::unique_ptr<ITempCalculator> c = fullCalculator(r, v, description(v), "camera");
        Measurer m(r, *c);
        r.note("plateaus with a hole among the frame's grays");
        opChangeSrc(r, *c, filledHoleFrame(), "filled hole");
        for (size_t n : {kPixels, size_t{16384}, size_t{20001}}) {
            opInstall(r, *c, plateausWithHoles(*c, v, {9001, 9002, 9003, 9004}), "plateaus with holes");
            m.both(listOf(n, Order::Row, rng), listName(n, Order::Row, 0));
        }
        pixels(r, *c, {100, 5000, 20000});

        r.note("a pixel of its own factor");
        TempInitParameters p = description(v, isInteger(v) ? camera::integerBlock() : sseBlock(kSseCalibratedAt40));
        p.sseEnabled = 1;
        std::unique_ptr<ITempCalculator> s = fullCalculator(r, v, p, "sse");
        Measurer ms(r, *s);
        opChangeSrc(r, *s, ownFactorFrame(0x0F + static_cast<uint32_t>(v)), "own factor");
        opInstall(r, *s, ownFactorTable(*s, v), "own factor");
        ms.both(listOf(kPixels, Order::Row, rng), "full frame row order");
        ms.both(listOf(20001, Order::Row, rng), listName(20001, Order::Row, 0));
        ms.next(listOf(kPixels, Order::Shuffled, rng), "full frame shuffled");
        pixels(r, *s, {99, 100, 20000});

        r.note("a region of its own factor, as cold as a gray of a value that keeps the factor 1.0");
        TempInitParameters q =
            description(v, isInteger(v) ? camera::integerBlock() : sseBlock(kSseCalibratedAt8Tag4));
        q.sseEnabled = 1;
        std::unique_ptr<ITempCalculator> f = fullCalculator(r, v, q, "sse");
        Measurer mf(r, *f);
        opChangeSrc(r, *f, regionFrame(0x2E + static_cast<uint32_t>(v), false), "region");
        opInstall(r, *f, regionTable(*f, v, 100.0f), "region, no twin");
        // The object's coldest value, which the twin gray is then given: the
        // middle of its 1/8192 degC step.
        int32_t coldest = 0;
        r.call("measure the object", [&] {
            std::vector<MeasurementPoint> out;
            const bool ok = f->measure(out, listOf(40 * kW, Order::Row, rng, 5 * kW));
            coldest = std::numeric_limits<int32_t>::max();
            for (const MeasurementPoint& p : out) {
                if (p.position.x >= 300 && p.position.x < 340) coldest = std::min(coldest, p.temperature);
            }
            return res(ok) + " coldest=" + std::to_string(coldest);
        });
        opChangeSrc(r, *f, regionFrame(0x2E + static_cast<uint32_t>(v), true), "region with its twin");
        // The first of a few entries that gives the twin exactly that value:
        // the middle of its 1/8192 degC step, or (cut to 0.1 degC) one a
        // little into its tenth.
        for (float step : {0.5f, 100.0f}) {
            const float twin = (static_cast<float>(coldest) + step) / 8192.0f;
            opInstall(r, *f, regionTable(*f, v, twin), format("region with its twin at %.6f degC", twin));
            int32_t t = 0;
            r.call("calc at the twin", [&] {
                const bool ok = f->calculate(t, pixel(kTwinPixel));
                return res(ok) + " t=" + std::to_string(t);
            });
            if (t == coldest) break;
        }
        mf.both(listOf(kPixels, Order::Row, rng), "full frame row order");
        mf.both(listOf(kTwinPixel + 1, Order::Row, rng), listName(kTwinPixel + 1, Order::Row, 0));
        mf.next(listOf(kPixels, Order::Reversed, rng), "full frame reversed");
        pixels(r, *f, {5 * kW + 300, 25 * kW + 320, kTwinPixel});
    }
}

}  // namespace interface_sweep
