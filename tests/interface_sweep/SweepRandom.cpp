// Seeded random configurations: calculators of random descriptions, states,
// objects and frames driven by random sequences of operations; random
// regions on analyzers; random float images.

#include <climits>
#include <cmath>
#include <cstring>

#include <TavixSDK/GrayCalculator.h>
#include <TavixSDK/RegionFactory.h>
#include <TavixSDK/TempAnalyzer.h>
#include <TavixSDK/TempMatrix.h>

#include "tests/interface_sweep/Families.h"
#include "tests/interface_sweep/Ops.h"

namespace interface_sweep {
namespace {

// Drives calculators, analyzers, regions and float images with random input from seeded
// generators, so that a run can be repeated exactly. Small builders draw blocks, states, objects,
// frames, points and shapes, mostly plausible with a few extreme values mixed in, and the sweeps
// at the end feed them to the library and pass the results to the Recorder. The generator is the
// shared state: it goes by reference through the builders, so adding, dropping or moving a draw
// changes what later draws from that generator give. Calculators and analyzers are kept across
// many operations, so earlier steps influence later ones.
std::string vname(int32_t version) { return "v" + std::to_string(version); }

// Starts from the valid camera block and overwrites some fields in place. Both branches vary the
// same quantities in the number format of the version, so integer and float calculators meet
// similar calibrations.
std::vector<uint8_t> randomBlock(Rng& g, int32_t version, bool sse)
{
    std::vector<uint8_t> b = cameraBlock(version);
    if (isInteger(version)) {
        if (g.chance(30)) mt_calib::write<uint32_t>(b.data(), mt_calib::kIntCalibOptTrnsmit, static_cast<uint32_t>(g.in(500, 1000)));
        // 42949673 is 2^32 / 100 rounded, so the draw counts hundredths with 32 fraction bits,
        // matching the 0.01f of the float branch: 50 gives 2147483650, about half of 2^32.
        if (g.chance(30)) mt_calib::write<int64_t>(b.data(), mt_calib::kIntRspnsRateCoeff, g.in(-100, 100) * 42949673ll);
        // 16384 is 2^14, so the draw is a whole number with 14 fraction bits, where the float
        // branch stores the number itself.
        if (g.chance(30)) mt_calib::write<int32_t>(b.data(), mt_calib::kBaseGrayRecord + 4, static_cast<int32_t>(g.in(-50, 50) * 16384));
        if (g.chance(10)) mt_calib::write<uint32_t>(b.data(), mt_calib::kVersion, static_cast<uint32_t>(g.in(1026, 1031)));
    } else {
        if (g.chance(30)) mt_calib::write<float>(b.data(), mt_calib::kCalibOptTrnsmit, static_cast<float>(g.in(500, 1000)) * 0.001f);
        if (g.chance(30)) mt_calib::write<float>(b.data(), mt_calib::kRspnsRateCoeff, static_cast<float>(g.in(-100, 100)) * 0.01f);
        if (g.chance(30)) mt_calib::write<float>(b.data(), mt_calib::kBaseGrayRecord + 4, static_cast<float>(g.in(-50, 50)));
        if (g.chance(10)) mt_calib::write<uint32_t>(b.data(), mt_calib::kVersion, static_cast<uint32_t>(g.in(1025, 1032)));
        // These fields are written whenever the compensation is enabled, and now and then when it
        // is not. With sse true the chance is not drawn at all, because || stops early, so the two
        // cases use different numbers of draws.
        if (sse || g.chance(10)) {
            const uint32_t rec = mt_calib::kLensRangeRecord;
            mt_calib::write<float>(b.data(), rec + mt_calib::kLrSseRatioCoeff, static_cast<float>(g.in(5, 40)) * 0.1f);
            mt_calib::write<float>(b.data(), rec + mt_calib::kLrSseExpCoeff, static_cast<float>(g.in(5, 20)) * 0.1f);
            mt_calib::write<float>(b.data(), rec + mt_calib::kLrTagDiameter, static_cast<float>(g.in(1, 6)));
            // May come out as 0, so the case without an object diameter turns up here as well.
            mt_calib::write<float>(b.data(), rec + mt_calib::kLrCalibObjDiameter, static_cast<float>(g.in(0, 20)));
            mt_calib::write<float>(b.data(), rec + mt_calib::kLrPSegThrd, static_cast<float>(g.in(10, 200)));
            mt_calib::write<uint8_t>(b.data(), mt_calib::kSseFactorMin, static_cast<uint8_t>(g.in(0, 127)));
        }
    }
    // Has to stay last: the writes above use fixed offsets into the whole block and would run past
    // the end of a shortened one. The length can be 0.
    if (g.chance(3)) b.resize(static_cast<size_t>(g.in(0, 14336)));
    return b;
}

TempInitParameters randomDescription(Rng& g, int32_t version)
{
    // Drawn before the block, because randomBlock needs it to decide on the compensation fields
    // and the description must carry the same choice.
    const bool sse = g.chance(20);
    TempInitParameters p = description(version, randomBlock(g, version, sse));
    p.sseEnabled = sse ? 1 : 0;
    // Repeating an entry raises its weight in pick: 512 fills 4 of the 11 places here, 80 fills 4
    // of 12 sensors and 0 fills 4 of 6 drift types. The usual set-up stays common while the rarer
    // values still occur.
    const int32_t zooms[] = {512, 512, 512, 512, 0, 256, 435, 1024, 1485, 2048, 2560};
    const uint32_t sensors[] = {80, 80, 80, 80, 16, 32, 176, 178, 189, 193, 0, 999};
    const uint32_t drifts[] = {0, 0, 0, 0, 1, 2};
    p.opticalZoom = g.pick(zooms);
    p.sensorType = g.pick(sensors);
    p.tempDriftType = g.pick(drifts);
    if (g.chance(10)) {
        p.lensCalibEnabled = 1;
        for (int k = 0; k < 4; ++k) {
            // The occasional values outside the usual span, such as grays beyond 14 bits or
            // negative ratios, probe how lens data is checked.
            p.lensGrays[k] = static_cast<uint32_t>(g.chance(90) ? g.in(0, 16383) : g.in(16384, 20000));
            p.lensRatios[k] = static_cast<int32_t>(g.chance(90) ? g.in(0, 100000) : g.in(-10, 110000));
        }
    }
    return p;
}

Lines randomLines(Rng& g, uint32_t width)
{
    Lines l;
    // Draws a fresh gray on each call, usually near typical sensor levels and sometimes anywhere
    // in 14 bits. The five assignments below take their draws in the order written.
    const auto sensor = [&] { return static_cast<uint16_t>(g.chance(95) ? g.in(1200, 1800) : g.in(0, 16383)); };
    l.sensor1 = sensor();
    l.cavity = sensor();
    l.sensor4 = sensor();
    l.sensor5 = sensor();
    l.sensor2 = sensor();
    const uint16_t gains[] = {0, 0, 0, 1, 2, 3, 4, 5};
    const uint16_t ranges[] = {0, 0, 0, 1, 1, 2, 5};
    l.gain = g.pick(gains);
    l.range = g.pick(ranges);
    if (g.chance(5)) l.flag1 = static_cast<uint16_t>(g.in(0, 2));
    if (g.chance(5)) l.flag2 = static_cast<uint16_t>(g.in(0, 2));
    if (g.chance(10)) {
        l.shockFlag = static_cast<uint32_t>(g.in(0, 2));
        l.shockGray = static_cast<int32_t>(g.in(-300, 300));
    }
    // Occasionally limits the lines to a byte count between 1 and their full size for this width,
    // so they may end in the middle of a row.
    if (g.chance(5)) l.bytes = static_cast<uint64_t>(g.in(1, static_cast<int64_t>(linesBytes(width))));
    return l;
}

MeasureModelParameters randomState(Rng& g, int32_t version, uint32_t width)
{
    MeasureModelParameters m = cameraState(version, width, randomLines(g, width));
    // The full 32-bit span comes up now and then, which would overflow careless sums in the
    // fixed-point unit.
    m.ambientTemperature = static_cast<int32_t>(g.chance(95) ? g.in(-30 * 8192, 60 * 8192) : g.in(INT32_MIN, INT32_MAX));
    // Goes up to 120, past the 100 percent that relative humidity normally reaches.
    m.humidity = static_cast<uint8_t>(g.in(0, 120));
    m.opticalTransmittance = static_cast<int32_t>(g.chance(95) ? g.in(5000, 9000) : g.in(-10, 20000));
    m.opticalTemperature = static_cast<int32_t>(g.in(-20 * 8192, 60 * 8192));
    if (g.chance(50)) m.baseGray = static_cast<int32_t>(g.in(2000, 5000));
    if (g.chance(30)) {
        m.reviseRate1 = static_cast<int32_t>(g.in(900, 1100));
        m.reviseRate2 = static_cast<int32_t>(g.in(900, 1100));
    }
    // Drops the lines that cameraState built, leaving a state without sensor data. Their draws
    // have been made by then, so the stream is the same whether they are dropped or not.
    if (g.chance(3)) m.additionalLines = SharedBlock();
    return m;
}

MeasureExpertParameters randomObject(Rng& g)
{
    MeasureExpertParameters e;
    e.emissivity = static_cast<uint32_t>(g.chance(90) ? g.in(30000, 65536) : g.in(0, 80000));
    // The bound is written as a 64-bit literal, so it stays positive while it passes through the
    // draw. The usual range ends at 100 * 8192.
    e.distance = static_cast<uint32_t>(g.chance(90) ? g.in(0, 100 * 8192) : g.in(0, 0xFFFFFFFFll));
    e.reflectedTemperature = static_cast<int32_t>(g.chance(95) ? g.in(-40 * 8192, 80 * 8192) : g.in(INT32_MIN, INT32_MAX));
    return e;
}

// Builds a noisy background with up to four flat rectangles on it. Background grays run from 2000
// - 400 = 1600 to 12000 + 400 = 12400, inside 14 bits. w and h must be at least 1, since the
// corners are drawn up to w - 1 and h - 1.
RawDataInfo randomFrame(Rng& g, uint32_t w, uint32_t h)
{
    const int32_t base = static_cast<int32_t>(g.in(2000, 12000));
    const int32_t noise = static_cast<int32_t>(g.in(0, 400));
    std::vector<uint16_t> px(static_cast<size_t>(w) * h);
    for (uint16_t& p : px) p = static_cast<uint16_t>(std::max(0, base + static_cast<int32_t>(g.in(-noise, noise))));
    const int objects = static_cast<int>(g.in(0, 4));
    for (int o = 0; o < objects; ++o) {
        const uint32_t x0 = static_cast<uint32_t>(g.in(0, w - 1)), y0 = static_cast<uint32_t>(g.in(0, h - 1));
        const uint32_t ow = static_cast<uint32_t>(g.in(1, 20)), oh = static_cast<uint32_t>(g.in(1, 20));
        const uint16_t gray = static_cast<uint16_t>(g.chance(95) ? g.in(2000, 16383) : g.in(16384, 65535));
        // The far edges are clipped to the frame, so a rectangle that starts near the border is
        // cut off instead of wrapping into the next row. Where rectangles overlap, the later one
        // wins.
        for (uint32_t y = y0; y < std::min(h, y0 + oh); ++y) {
            for (uint32_t x = x0; x < std::min(w, x0 + ow); ++x) px[static_cast<size_t>(y) * w + x] = gray;
        }
    }
    return frameOf(w, h, [&](uint32_t x, uint32_t y) { return px[static_cast<size_t>(y) * w + x]; });
}

// Mostly a pixel of the frame, sometimes a point up to 5 beyond its size. Braced initialisers are
// evaluated left to right, so x is drawn before y on every compiler.
Coordinate2D randomPoint(Rng& g, uint32_t w, uint32_t h)
{
    if (g.chance(97)) return {static_cast<uint32_t>(g.in(0, w - 1)), static_cast<uint32_t>(g.in(0, h - 1))};
    return {static_cast<uint32_t>(g.in(0, w + 5)), static_cast<uint32_t>(g.in(0, h + 5))};
}

// Points are drawn independently, so a list may hold duplicates, be out of row order or contain an
// outside point. It is occasionally empty.
PointList randomList(Rng& g, uint32_t w, uint32_t h)
{
    PointList pts;
    const int n = static_cast<int>(g.chance(5) ? 0 : g.in(1, 40));
    for (int i = 0; i < n; ++i) pts.push_back(randomPoint(g, w, h));
    return pts;
}

float randomFloat(Rng& g)
{
    if (g.chance(30)) {
        // Raw bits reach floats that a scaled draw would miss: infinities, not-a-number values,
        // negative zero and tiny denormals. The other branch gives values from -300.0 to 3000.0 in
        // steps of about 0.0001.
        const uint32_t bits = g.next();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    return static_cast<float>(g.in(-3000000, 30000000)) / 10000.0f;
}

// Sets up one calculator, then applies 12 to 24 random operations to it without resetting it in
// between, so results depend on the whole sequence so far. The note with run and version marks
// where a sequence starts in the record.
void randomCalculatorRun(Recorder& r, Rng& g, int32_t version, int run)
{
    const mResolution sizes[] = {{64, 48}, {96, 64}, {32, 32}, {48, 40}, {80, 60}};
    const mResolution size = g.pick(sizes);
    const TempInitParameters p = randomDescription(g, version);
    r.note("run %d %s", run, vname(version).c_str());
    // Half the calculators are made from a resolution and have no frame yet. The random frame
    // further down comes in about 80 of 100 runs, so roughly one run in ten begins its operations
    // without an image.
    std::unique_ptr<ITempCalculator> c = g.chance(50) ? opCreate(r, p, size, vname(version))
                                                      : opCreate(r, p, randomFrame(g, size.width, size.height), vname(version));
    opSetModel(r, *c, randomState(g, version, size.width), "random");
    opSetExpert(r, *c, randomObject(g));
    if (g.chance(80)) opChangeSrc(r, *c, randomFrame(g, size.width, size.height), "random");
    const uint32_t w = size.width, h = size.height;
    const int ops = static_cast<int>(g.in(12, 24));
    for (int i = 0; i < ops; ++i) {
        // Cases 3 and 4 share a body, which makes list measurements twice as frequent as the other
        // operations. The value 15 has no case of its own and falls to default.
        switch (g.in(0, 15)) {
            case 0: opCalculateGray(r, *c, static_cast<uint16_t>(g.chance(95) ? g.in(0, 16383) : g.in(16384, 65535))); break;
            case 1: opGrayOfTemp(r, *c, static_cast<int32_t>(g.chance(95) ? g.in(-60 * 8192, 700 * 8192) : g.in(INT32_MIN, INT32_MAX))); break;
            case 2: opCalculatePixel(r, *c, randomPoint(g, w, h)); break;
            case 3:
            case 4: {
                // Drawn one after the other: C++ leaves the order of a call's arguments open.
                const PointList pts = randomList(g, w, h);
                const Form form = g.chance(50) ? Form::List : Form::Shared;
                const Out out = static_cast<Out>(g.in(0, 3));
                if (g.chance(50)) {
                    opMeasure(r, *c, pts, "random", form, out);
                } else {
                    opMeasureSpecial(r, *c, pts, "random", form, out);
                }
                break;
            }
            case 5: {
                // The odd frame may be smaller or larger than the handle and stays until the next
                // frame change, while points go on being drawn for the size of the handle. Later
                // operations can therefore ask for pixels the frame lacks.
                const bool odd = g.chance(10);
                const uint32_t fw = odd ? static_cast<uint32_t>(g.in(8, w + 8)) : w;
                const uint32_t fh = odd ? static_cast<uint32_t>(g.in(8, h + 8)) : h;
                opChangeSrc(r, *c, randomFrame(g, fw, fh), "random");
                break;
            }
            case 6: opSetModel(r, *c, randomState(g, version, w), "random"); break;
            case 7: opSetExpert(r, *c, randomObject(g)); break;
            case 8: {
                const int64_t what = g.in(0, 2);
                if (what == 0) {
                    // The local handle ends with this block, so afterwards the test holds no
                    // reference to the table it handed over.
                    SharedBlock t = c->createTemperatureTable();
                    r.call("setTemperatureTable created", [&] { return res(c->setTemperatureTable(t)); });
                } else if (what == 1) {
                    r.call("clearTemperatureTable", [&] {
                        c->clearTemperatureTable();
                        return std::string();
                    });
                } else {
                    r.call("temperatureTable", [&] { return block(c->temperatureTable()); });
                }
                break;
            }
            case 9: {
                // The copy is used and then destroyed while c carries on. If the two shared
                // something they should not, later results of c would show it.
                std::unique_ptr<ITempCalculator> copy = opClone(r, *c);
                opCalculateGray(r, *copy, static_cast<uint16_t>(g.in(0, 16383)));
                opCalculatePixel(r, *copy, randomPoint(g, w, h));
                break;
            }
            case 10: opKey(r, *c, static_cast<int32_t>(g.in(-1, 71))); break;
            case 11: opCalibVersion(r, *c); break;
            case 12: opConvertExpert(r, *c, randomObject(g)); break;
            case 13: opTruncation(r, *c, randomFloat(g)); break;
            case 14: {
                Special s;
                // The three grays are drawn independently, so the minimum can exceed the maximum
                // and the average can lie outside both.
                s.avgGray = static_cast<uint16_t>(g.in(0, 16383));
                s.minGray = static_cast<uint16_t>(g.in(0, 16383));
                s.maxGray = static_cast<uint16_t>(g.in(0, 16383));
                s.minPoint = {{1, 1}, static_cast<int32_t>(g.in(-40 * 8192, 200 * 8192))};
                s.maxPoint = {{2, 2}, static_cast<int32_t>(g.in(-40 * 8192, 200 * 8192))};
                opAverage(r, *c, s);
                break;
            }
            default:
                if (g.chance(20)) {
                    r.call("enableAlgorithmPrint", [&] {
                        c->enableAlgorithmPrint();
                        return std::string();
                    });
                    opCalculateGray(r, *c, static_cast<uint16_t>(g.in(0, 16383)));
                    r.call("disableAlgorithmPrint", [&] {
                        c->disableAlgorithmPrint();
                        return std::string();
                    });
                } else {
                    opStored(r, *c);
                }
                break;
        }
    }
    // Records the keys once more at the end, so a change the sequence caused without affecting a
    // returned value still has a chance to show.
    opKeys(r, *c);
}

// Creates a random region and stores a readable description of it in name. The description is
// taken from the drawn coordinates, before the region exists, so it shows the input and not what
// the region made of it. The result can be null, as the factory is also given rule types and point
// counts it may not accept.
std::shared_ptr<Region> randomShape(Rng& g, uint32_t w, uint32_t h, std::string& name)
{
    const auto coordinate = [&] {
        if (g.chance(94)) return Coordinate2D{static_cast<uint32_t>(g.in(0, w - 1)), static_cast<uint32_t>(g.in(0, h - 1))};
        if (g.chance(50)) return Coordinate2D{static_cast<uint32_t>(g.in(0, w + 20)), static_cast<uint32_t>(g.in(0, h + 20))};
        if (g.chance(50)) return Coordinate2D{0xFFFFFFFFu, 0xFFFFFFFFu};
        // Beyond every frame, where a shape yields no list at all. (A box of
        // coordinates just below 65536 would ask for billions of pixels.)
        return Coordinate2D{static_cast<uint32_t>(g.in(65536, 70000)), static_cast<uint32_t>(g.in(0, 70000))};
    };
    // The count may be 0, 1 or 2, so polylines and polygons also come with too few vertices to
    // form a line or an area.
    const auto vertices = [&](int lo, int hi) {
        std::vector<Coordinate2D> v;
        const int n = static_cast<int>(g.in(lo, hi));
        for (int i = 0; i < n; ++i) v.push_back(coordinate());
        return v;
    };
    const int64_t kind = g.in(0, 6);
    switch (kind) {
        case 0: {
            const Coordinate2D p = coordinate();
            name = "point " + coord(p);
            return std::make_shared<PointRegion>(p);
        }
        case 1: {
            const Coordinate2D a = coordinate(), b = coordinate();
            name = "line " + coord(a) + "-" + coord(b);
            return std::make_shared<LineRegion>(a, b);
        }
        case 2: {
            const std::vector<Coordinate2D> v = vertices(0, 12);
            name = "polyline " + coords(v);
            return std::make_shared<FoldLineRegion>(v);
        }
        case 3: {
            // The corners are drawn independently and not sorted, so the second may lie left of or
            // above the first. The ellipse below takes its box the same way.
            const Rectangle q{coordinate(), coordinate()};
            name = "rect " + rect(q);
            return std::make_shared<RectRegion>(q);
        }
        case 4: {
            const std::vector<Coordinate2D> v = vertices(0, 12);
            name = "polygon " + coords(v);
            return std::make_shared<PolygonRegion>(v);
        }
        case 5: {
            const Rectangle q{coordinate(), coordinate()};
            name = "ellipse " + rect(q);
            return std::make_shared<EllipseRegion>(q);
        }
        default: {
            RuleBaseInfo rule;
            rule.type = static_cast<uint32_t>(g.in(0, 9));
            rule.points = vertices(0, 5);
            name = format("rule type %u ", rule.type) + coords(rule.points);
            return RegionFactory::create(rule);
        }
    }
}

}  // namespace

void sweepRandomCalculators(Recorder& r)
{
    for (int32_t v : kVersions) {
        r.section("random calculators " + vname(v));
        // Each version has a generator of its own, so a change in the draws of one version leaves
        // the runs of the others alone. The 60 runs on other versions below share one generator
        // instead.
        Rng g(20240410u + static_cast<uint32_t>(v));
        for (int run = 0; run < 120; ++run) randomCalculatorRun(r, g, v, run);
    }
    r.section("random calculators other versions");
    Rng g(777u);
    const int32_t others[] = {0, 6, -3, 7, 100, INT32_MIN, INT32_MAX};
    for (int run = 0; run < 60; ++run) randomCalculatorRun(r, g, g.pick(others), run);
}

void sweepRandomRegions(Recorder& r)
{
    r.section("random regions");
    Rng g(4242u);
    for (int i = 0; i < 400; ++i) {
        std::string name;
        const std::shared_ptr<Region> region = randomShape(g, 96, 64, name);
        r.call(format("%d ", i) + name, [&] {
            if (!region) return std::string("null");
            std::string s = format("null=%d centre=", region->isNull() ? 1 : 0) + coord(region->centerPoint()) + " " +
                            coords(region->points());
            const Region::PointListPtr list = region->pointsPtr();
            // A missing list is reported as differing; the pointer is tested first, so null is not
            // dereferenced.
            s += list && *list == region->points() ? " cached" : " differs";
            std::string inside;
            // Tests 12 points in an area slightly larger than the 96 by 64 frame. These draws come
            // from the generator that also makes the shapes, so the shape after this one depends
            // on whether the region was probed.
            const auto probe = [&](const auto& shape) {
                for (int k = 0; k < 12; ++k) {
                    const Coordinate2D p{static_cast<uint32_t>(g.in(0, 100)), static_cast<uint32_t>(g.in(0, 70))};
                    inside += shape.contains(p) ? '1' : '0';
                }
                inside = " box " + rect(shape.boundingRect()) + " contains " + inside;
            };
            // contains and boundingRect are called on the concrete types here, hence the casts. A
            // region of another type adds nothing to the record.
            if (auto* q = dynamic_cast<RectRegion*>(region.get())) probe(*q);
            if (auto* q = dynamic_cast<PolygonRegion*>(region.get())) probe(*q);
            if (auto* q = dynamic_cast<EllipseRegion*>(region.get())) probe(*q);
            return s + inside;
        });
    }

    r.section("random analyzer regions");
    Rng a(9001u);
    // Holds one analyzer per entry of versions, in the same order, because the loop below uses one
    // index for both. They live through all 400 regions, so a frame changed for one region also
    // applies to the later ones.
    std::vector<std::unique_ptr<TempAnalyzer>> analyzers;
    const int32_t versions[] = {0, 1, 2, 3, 4, 5};
    for (int32_t v : versions) {
        std::unique_ptr<TempAnalyzer> an;
        r.call("analyzer " + vname(v), [&] {
            an.reset(new TempAnalyzer(description(v), randomFrame(a, 96, 64)));
            return std::string("made");
        });
        opSetModel(r, *an, cameraState(v, 96));
        opSetExpert(r, *an, randomObject(a));
        analyzers.push_back(std::move(an));
    }
    for (int i = 0; i < 400; ++i) {
        const size_t which = static_cast<size_t>(a.in(0, 5));
        TempAnalyzer& an = *analyzers[which];
        std::string name;
        const std::shared_ptr<Region> region = randomShape(a, 96, 64, name);
        MeasurementStats s;
        r.call(format("%d %s regionStats ", i, vname(versions[which]).c_str()) + name, [&] {
            // The call is finished before the text is put together. Within one expression the
            // operands of + may be evaluated in either order, and stats(s) could then be formatted
            // before s is filled.
            const bool ok = an.regionStats(s, region);
            return res(ok) + " " + stats(s);
        });
        MeasurementStats e;
        // Declared outside the call because the conversions below use it too. If no calculator
        // comes back it is empty, and gray is still called on it, to record that answer as well.
        GrayCalculator gc;
        r.call("  regionStatsETC", [&] {
            gc = an.regionStatsETC(e, region);
            return std::string(gc ? "calculator " : "empty ") + stats(e);
        });
        for (int k = 0; k < 3; ++k) {
            const int32_t t = static_cast<int32_t>(a.in(-40 * 8192, 200 * 8192));
            r.call(format("  gray t=%d", t), [&] {
                // Starts from a known fill, so the record shows whether a failed conversion
                // touched the output.
                uint16_t out = kFill16;
                const bool ok = gc.gray(out, t);
                return res(ok) + " g=" + std::to_string(out);
            });
        }
        if (a.chance(5)) opChangeSrc(r, an, randomFrame(a, 96, 64), "random");
    }
}

void sweepRandomMatrices(Recorder& r)
{
    r.section("random matrices");
    Rng g(31337u);
    for (int run = 0; run < 80; ++run) {
        const uint32_t w = static_cast<uint32_t>(g.in(1, 20)), h = static_cast<uint32_t>(g.in(1, 16));
        IRDataInfo img;
        img.width = w;
        img.height = h;
        // Usually exactly 4 bytes per pixel. The exception goes from 0 to 8 bytes beyond that, so
        // the block can be empty, end in the middle of a float or hold two floats too many.
        const uint64_t bytes = g.chance(5) ? static_cast<uint64_t>(g.in(0, 4 * w * h + 8)) : 4ull * w * h;
        img.data.allocate(bytes);
        // Fills whole floats. Writing the test as i + 3 < bytes avoids a subtraction that would
        // wrap for sizes below 3: with 10 bytes it writes at 0 and 4 and stops at 8, since 11 is
        // not below 10.
        for (uint64_t i = 0; i + 3 < bytes; i += 4) {
            const float f = g.chance(90) ? static_cast<float>(g.in(-500000, 7000000)) / 10000.0f : randomFloat(g);
            std::memcpy(img.data.data.get() + i, &f, 4);
        }
        // Zeroes the 1 to 3 bytes left after the last whole float, so the whole block has defined
        // contents before it is recorded. With 10 bytes these are the two at offset 8.
        if (bytes % 4 != 0) std::memset(img.data.data.get() + bytes - bytes % 4, 0, bytes % 4);
        r.note("run %d %ux%u %s", run, w, h, block(img.data).c_str());
        TempMatrix m(img);
        for (int k = 0; k < 6; ++k) {
            // The upper bounds are w and h, not w - 1 and h - 1, so some points lie one column or
            // row outside the image.
            const Coordinate2D p{static_cast<uint32_t>(g.in(0, w)), static_cast<uint32_t>(g.in(0, h))};
            opTemp(r, m, p);
        }
        for (int k = 0; k < 5; ++k) {
            std::string name;
            const std::shared_ptr<Region> region = randomShape(g, w, h, name);
            MeasurementStats s;
            r.call("matrix regionStats " + name, [&] {
                const bool ok = m.regionStats(s, region);
                return res(ok) + " " + stats(s);
            });
        }
    }
}

}  // namespace interface_sweep
