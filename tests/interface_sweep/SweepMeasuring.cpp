// The calculators' conversions and measurements: single values, pixels,
// point lists with and without their extremes, installed tables, averages,
// the size-of-source-effect compensation and the full camera frame.

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "tests/interface_sweep/Families.h"
#include "tests/interface_sweep/Ops.h"
#include "tests/support/Scene.h"

namespace interface_sweep {
namespace {

// Runs calculators of many versions through conversions and measurements on a 64 by 48 handle, and
// finally on the full camera frame, passing the results to the Recorder. cameraCalculator builds
// the usual subject in a fixed order: creation, camera state, measured object, then a frame if one
// is wanted. The sweeps share no state beyond the Recorder and make fresh calculators for each
// version, so nothing set for one version reaches the next. Within a version one calculator goes
// through many steps, and a step sees the frame, model and table that earlier steps left behind.
constexpr mResolution kSmall{64, 48};

std::string vname(int32_t version) { return "v" + std::to_string(version); }

// Returns a calculator the caller owns, with camera state and object set. With frame false it has
// been given no image, which the single-value sweeps and the no-frame cases depend on. The state
// is built for size.width, so its additional lines match the row length of the handle.
std::unique_ptr<ITempCalculator> cameraCalculator(Recorder& r, int32_t version, const Lines& lines = Lines(),
                                                  bool frame = true, const mResolution& size = kSmall)
{
    const TempInitParameters p = description(version);
    std::unique_ptr<ITempCalculator> c = opCreate(r, p, size, "camera " + vname(version));
    opSetModel(r, *c, cameraState(version, size.width, lines));
    opSetExpert(r, *c, cameraObject());
    if (frame) opChangeSrc(r, *c, sceneFrame(size.width, size.height), "scene");
    return c;
}

// Converts tenths of a degree to the fixed-point unit of 8192 steps per degree. The product is
// formed in 64 bits, since in 32 bits it would overflow from 262144 tenths upwards. The division
// drops the fraction towards zero: 7 tenths give 57344 / 10 = 5734, and -7 tenths give -5734.
int32_t tenthsOfDegree(int32_t t10) { return static_cast<int32_t>(static_cast<int64_t>(t10) * 8192 / 10); }

}  // namespace

void sweepSingleValues(Recorder& r)
{
    // Grays from the first value beyond 14 bits up to the 16-bit limit. The stepped loop below
    // ends at 16380 and reaches none of them.
    const uint16_t wide[] = {16384, 16385, 20000, 32768, 65534, 65535};
    // Absolute zero is -273.15 * 8192 = -2237644.8 in this unit, so the second and third values
    // lie just below and just above it. The outer ones probe the limits of the 32-bit argument.
    const int32_t extremes[] = {INT32_MIN, -2237645, -2237644, -1, 0, 1, 2147483000, INT32_MAX};
    for (int32_t v : kVersions) {
        r.section("single values " + vname(v));
        std::unique_ptr<ITempCalculator> c = cameraCalculator(r, v, Lines(), false);
        for (uint32_t g = 0; g < 16384; g += 4) opCalculateGray(r, *c, static_cast<uint16_t>(g));
        for (uint16_t g : wide) opCalculateGray(r, *c, g);
        // Covers -100.0 to 799.5 degrees. A step of 0.7 degrees lands mostly between whole
        // 8192ths, so the rounding of the conversion back to gray is exercised too.
        for (int32_t t10 = -1000; t10 <= 8000; t10 += 7) opGrayOfTemp(r, *c, tenthsOfDegree(t10));
        for (int32_t t : extremes) opGrayOfTemp(r, *c, t);

        r.note("range 1");
        Lines high;
        high.range = 1;
        // Range and gain travel in the camera state's lines, so these settings get calculators of
        // their own and c keeps the default ones.
        std::unique_ptr<ITempCalculator> h = cameraCalculator(r, v, high, false);
        for (uint32_t g = 0; g < 16384; g += 16) opCalculateGray(r, *h, static_cast<uint16_t>(g));
        for (int32_t t = 50; t <= 700; t += 5) opGrayOfTemp(r, *h, t * 8192);

        r.note("gain 2");
        Lines gain;
        gain.gain = 2;
        std::unique_ptr<ITempCalculator> g2 = cameraCalculator(r, v, gain, false);
        for (uint32_t g = 0; g < 16384; g += 64) opCalculateGray(r, *g2, static_cast<uint16_t>(g));
        for (int32_t t = -30; t <= 160; t += 10) opGrayOfTemp(r, *g2, t * 8192);

        r.note("without camera state");
        // Built directly instead of through cameraCalculator: neither state nor object is set, so
        // the conversions have just the description to work from.
        std::unique_ptr<ITempCalculator> bare = opCreate(r, description(v), kSmall, "camera " + vname(v));
        for (uint32_t g = 0; g < 16384; g += 1024) opCalculateGray(r, *bare, static_cast<uint16_t>(g));
        for (int32_t t = -20; t <= 150; t += 34) opGrayOfTemp(r, *bare, t * 8192);
    }
    r.section("single values other versions");
    // Values on both sides of the usual version numbers, and the integer limits, show how a
    // calculator treats a version it may not know. The steps are coarser than above to keep the
    // record short.
    for (int32_t v : {0, 6, -1, 7, INT32_MIN, INT32_MAX}) {
        std::unique_ptr<ITempCalculator> c = cameraCalculator(r, v, Lines(), false);
        for (uint32_t g = 0; g < 16384; g += 41) opCalculateGray(r, *c, static_cast<uint16_t>(g));
        for (int32_t t10 = -400; t10 <= 2000; t10 += 37) opGrayOfTemp(r, *c, tenthsOfDegree(t10));
    }
}

void sweepPixelQueries(Recorder& r)
{
    r.section("pixel queries");
    // Points around the edge of a 64 by 48 frame; {63, 47} and {0, 47} are inside. Several outside
    // ones would pass a check on the linear index alone: {127, 46} gives 46 * 64 + 127 = 3071, the
    // index of the last pixel, and {70, 3} gives 262. {0, 48} and {64, 47} both give 3072, one
    // past the end. The all-ones coordinates would wrap if 1 were added to them.
    const Coordinate2D outside[] = {{63, 47}, {64, 0}, {0, 48}, {64, 47}, {70, 3}, {127, 46}, {0, 47},
                                    {1000, 1000}, {0xFFFFFFFFu, 0}, {0, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (int32_t v : kAllVersions) {
        std::unique_ptr<ITempCalculator> c = cameraCalculator(r, v);
        for (uint32_t y = 0; y < 48; y += 5) {
            for (uint32_t x = 0; x < 64; x += 3) opCalculatePixel(r, *c, {x, y});
        }
        // The grid above stops at y = 45, so the bottom row, which holds the scene's edge grays,
        // is read separately here and below.
        for (uint32_t x = 0; x < 8; ++x) opCalculatePixel(r, *c, {x, 47});
        for (const Coordinate2D& p : outside) {
            opCalculatePixel(r, *c, p);
            opPixelGray(r, *c, p);
        }
        for (uint32_t x = 0; x < 8; ++x) opPixelGray(r, *c, {x, 47});

        r.note("no frame");
        std::unique_ptr<ITempCalculator> bare = cameraCalculator(r, v, Lines(), false);
        opCalculatePixel(r, *bare, {0, 0});
        opPixelGray(r, *bare, {0, 0});

        r.note("frame data shorter than its rows");
        // 64 * 40 * 2 = 5120 bytes hold 40 of the 48 rows. Row 39 is therefore the last one with
        // data and row 40 the first without, although the resolution still covers both.
        opChangeSrc(r, *c, sceneFrame(64, 48, 64 * 40 * 2), "short");
        opCalculatePixel(r, *c, {0, 0});
        opPixelGray(r, *c, {0, 39});
        opPixelGray(r, *c, {0, 40});

        r.note("frame smaller than the handle");
        // The handle stays 64 by 48 while the frame has 32 * 24 = 768 pixels. {32, 0} and {40, 0}
        // lie inside the handle but outside the frame. {0, 12} is inside both, yet with the
        // handle's width its index is 12 * 64 = 768, just past the data, while with the frame's
        // width it is 384. The results tell which size is used.
        opChangeSrc(r, *c, sceneFrame(32, 24), "32x24");
        opCalculatePixel(r, *c, {31, 23});
        opCalculatePixel(r, *c, {32, 0});
        opPixelGray(r, *c, {40, 0});
        opPixelGray(r, *c, {0, 12});

        r.note("frame larger than the handle");
        // The reverse case: {90, 60} and {70, 3} exist in the frame but lie outside the handle.
        opChangeSrc(r, *c, sceneFrame(96, 64), "96x64");
        opCalculatePixel(r, *c, {90, 60});
        opPixelGray(r, *c, {90, 60});
        opPixelGray(r, *c, {70, 3});

        r.note("frame of 0 bytes");
        // The resolution claims 64 by 48 pixels while the block holds none, so a check of the
        // resolution alone would let the read go ahead.
        RawDataInfo empty;
        empty.resolution = {64, 48};
        empty.data.allocate(0);
        opChangeSrc(r, *c, empty, "empty");
        opCalculatePixel(r, *c, {1, 1});
    }
}

void sweepMeasureLists(Recorder& r)
{
    r.section("measure lists");
    struct ListCase {
        const char* name;
        PointList points;
    };
    PointList repeated(20, Coordinate2D{5, 5});
    PointList mixed{{5, 5}, {48, 16}, {5, 5}, {16, 24}, {48, 16}, {0, 0}, {63, 47}, {5, 5}};
    // Four valid points followed by one just past the right edge, so the bad point turns up after
    // good ones have been handled. outsideFirst puts the bad point at the start instead; comparing
    // the two shows what is left in the output in either case.
    PointList outsideLast = rectPoints(0, 0, 3, 0);
    outsideLast.push_back({64, 0});
    PointList outsideFirst{{0, 48}, {1, 1}, {2, 2}};
    // The calls below pick rect, empty and outside last by their positions 3, 9 and 10, so new
    // cases belong at the end of this list.
    const ListCase lists[] = {
        {"one", {{5, 5}}},
        {"row", rectPoints(0, 10, 63, 10)},
        {"column", rectPoints(16, 0, 16, 47)},
        {"rect", rectPoints(10, 10, 19, 19)},
        {"hot", rectPoints(40, 10, 56, 22)},
        {"full", rectPoints(0, 0, 63, 47)},
        {"repeated", repeated},
        {"mixed", mixed},
        {"edge grays", rectPoints(0, 47, 7, 47)},
        {"empty", {}},
        {"outside last", outsideLast},
        {"outside first", outsideFirst},
        {"unset", {{0xFFFFFFFFu, 0xFFFFFFFFu}}},
    };
    for (int32_t v : kAllVersions) {
        std::unique_ptr<ITempCalculator> c = cameraCalculator(r, v);
        for (const ListCase& l : lists) {
            opMeasure(r, *c, l.points, l.name, Form::List);
            opMeasure(r, *c, l.points, l.name, Form::Shared);
        }
        // The output list starts out in different conditions here, to show how a measurement
        // treats what the caller's list already holds or has reserved, also when there is nothing
        // to measure or a point is refused.
        for (Out out : {Out::Exact, Out::Longer, Out::Reserved}) {
            opMeasure(r, *c, lists[3].points, "rect", Form::List, out);
            opMeasure(r, *c, lists[9].points, "empty", Form::List, out);
            opMeasure(r, *c, lists[10].points, "outside last", Form::Shared, out);
        }
        // More than one chunk of the loop's output buffer, in place and appended.
        const PointList big = rectPoints(0, 0, 63, 20);
        opMeasure(r, *c, big, "1344 points", Form::List, Out::Exact);
        opMeasure(r, *c, big, "1344 points", Form::List, Out::Longer);

        r.note("no frame");
        std::unique_ptr<ITempCalculator> bare = cameraCalculator(r, v, Lines(), false);
        opMeasure(r, *bare, {{1, 1}}, "one");
        opMeasure(r, *bare, {}, "empty");
        opMeasure(r, *bare, {}, "empty", Form::List, Out::Longer);

        r.note("frame of unconverted gray (frame flag)");
        Lines flagged;
        // The two flags are raised one at a time, on the calculator that already holds the scene.
        // flag1 goes back to 0 before flag2 is set, so the second result depends on flag2 alone.
        flagged.flag1 = 1;
        opSetModel(r, *c, cameraState(v, 64, flagged), "flag1");
        opMeasure(r, *c, lists[3].points, "rect");
        flagged.flag1 = 0;
        flagged.flag2 = 1;
        opSetModel(r, *c, cameraState(v, 64, flagged), "flag2");
        opMeasure(r, *c, lists[3].points, "rect");
        opCalculatePixel(r, *c, {12, 12});
    }
}

void sweepSpecialPoints(Recorder& r)
{
    r.section("special points");
    const PointList rect = rectPoints(10, 10, 19, 19);
    const PointList hot = rectPoints(40, 10, 56, 22);
    const PointList full = rectPoints(0, 0, 63, 47);
    const PointList edge = rectPoints(0, 47, 7, 47);
    // Not in row order, and {48, 16} occurs twice, so a result that depends on list order or on
    // points being distinct becomes visible.
    const PointList reversed{{56, 22}, {48, 16}, {40, 10}, {48, 16}};
    for (int32_t v : kAllVersions) {
        std::unique_ptr<ITempCalculator> c = cameraCalculator(r, v);
        for (Form form : {Form::List, Form::Shared}) {
            opMeasureSpecial(r, *c, rect, "rect", form);
            opMeasureSpecial(r, *c, hot, "hot", form);
            opMeasureSpecial(r, *c, full, "full", form);
            opMeasureSpecial(r, *c, edge, "edge grays", form);
            opMeasureSpecial(r, *c, reversed, "reversed", form);
            opMeasureSpecial(r, *c, {{5, 5}}, "one", form);
            opMeasureSpecial(r, *c, {}, "empty", form);
            opMeasureSpecial(r, *c, {{5, 5}, {64, 5}}, "outside", form);
        }
        for (Out out : {Out::Exact, Out::Longer, Out::Reserved}) opMeasureSpecial(r, *c, hot, "hot", Form::List, out);

        r.note("uniform frame");
        // With one gray everywhere, all points tie for both extremes, and the recorded points show
        // which of them is chosen.
        opChangeSrc(r, *c, frameOf(64, 48, [](uint32_t, uint32_t) { return uint16_t(5000); }), "uniform");
        opMeasureSpecial(r, *c, rect, "rect");
        r.note("descending frame");
        // The gray falls from 12000 at {0, 0} to 12000 - 3780 - 4230 = 3990 at {63, 47}, so the
        // full list meets its hottest point first and its coldest last.
        opChangeSrc(r, *c, frameOf(64, 48, [](uint32_t x, uint32_t y) { return static_cast<uint16_t>(12000 - 60 * x - 90 * y); }),
                    "descending");
        opMeasureSpecial(r, *c, full, "full");
        opMeasureSpecial(r, *c, reversed, "reversed");
        r.note("hot frame beyond the range");
        // Grays pass 16383 from x = 5, where 15000 + 1500 = 16500, and reach 33900 at x = 63. The
        // region thus mixes grays inside and beyond 14 bits.
        opChangeSrc(r, *c, frameOf(64, 48, [](uint32_t x, uint32_t) { return static_cast<uint16_t>(15000 + 300 * x); }), "hot");
        opMeasureSpecial(r, *c, rectPoints(0, 0, 63, 1), "rows");
    }
}

void sweepTemperatureTables(Recorder& r)
{
    r.section("temperature tables");
    const PointList rect = rectPoints(10, 10, 29, 29);
    // Prints the block and four sample words. A table has one 4-byte word for each of 16384 grays,
    // 65536 bytes in all, so a smaller block is printed without samples to keep the reads inside
    // it. Words are copied out and shown as raw bits, which suits integer and float tables alike
    // and keeps not-a-number patterns exact.
    const auto entries = [](const SharedBlock& t) {
        if (!t.data || t.size < 65536) return block(t);
        const auto at = [&](uint32_t i) {
            uint32_t w;
            std::memcpy(&w, t.data.get() + 4 * i, 4);
            return format("%08x", w);
        };
        return block(t) + " [0]=" + at(0) + " [3000]=" + at(3000) + " [3200]=" + at(3200) + " [16383]=" + at(16383);
    };
    for (int32_t v : kAllVersions) {
        std::unique_ptr<ITempCalculator> c = cameraCalculator(r, v);
        SharedBlock table;
        r.call("createTemperatureTable", [&] {
            table = c->createTemperatureTable();
            return entries(table);
        });
        // Read before the table is installed, to show whether creating one already attaches it to
        // the calculator.
        r.call("temperatureTable", [&] { return block(c->temperatureTable()); });
        r.call("setTemperatureTable", [&] { return res(c->setTemperatureTable(table)); });
        r.call("temperatureTable", [&] { return sharing(c->temperatureTable(), table); });
        opMeasure(r, *c, rect, "rect");
        // The test keeps its own handle on the installed block, so printing it again after each
        // operation shows which sample entries that operation changed.
        r.call("table after measuring", [&] { return entries(table); });
        opCalculatePixel(r, *c, {40, 16});
        r.call("table after a pixel", [&] { return entries(table); });
        opMeasureSpecial(r, *c, rect, "rect");
        // The ramp puts gray 3000 + 60 + 140 = 3200 at {20, 20}, inside rect, so measuring needs a
        // sampled entry. Gray 3000 occurs just at {0, 0}, outside rect.
        opChangeSrc(r, *c, frameOf(64, 48, [](uint32_t x, uint32_t y) { return static_cast<uint16_t>(3000 + 3 * x + 7 * y); }), "ramp");
        opMeasure(r, *c, rect, "rect of the new frame");
        r.call("table after the new frame", [&] { return entries(table); });
        // Changes the air temperature without touching the table. The following results show
        // whether entries filled under the old state are still used.
        MeasureModelParameters warm = cameraState(v, 64);
        warm.ambientTemperature = 35 * 8192;
        opSetModel(r, *c, warm, "warm air");
        opMeasure(r, *c, rect, "rect, table stale");
        opCalculateGray(r, *c, 3200);
        std::unique_ptr<ITempCalculator> copy = opClone(r, *c);
        r.call("copy's table", [&] { return block(copy->temperatureTable()); });
        r.call("clearTemperatureTable", [&] {
            c->clearTemperatureTable();
            return block(c->temperatureTable());
        });
        opMeasure(r, *c, rect, "rect, fresh table");

        r.note("tables of other sizes and contents");
        // 65532 and 65540 bytes are one word less and one word more than a full table; 100 bytes
        // is far too short. The block is printed after measuring to show whether it was written
        // to.
        for (uint64_t n : {100ull, 65532ull, 65540ull}) {
            SharedBlock odd;
            odd.allocate(n);
            std::memset(odd.data.get(), 0x41, n);
            r.call(format("setTemperatureTable of %llu bytes", static_cast<unsigned long long>(n)),
                   [&] { return res(c->setTemperatureTable(odd)); });
            opMeasure(r, *c, rect, "rect");
            r.call("block after measuring", [&] { return block(odd); });
        }
        const bool integer = isInteger(v);
        struct Fill {
            const char* name;
            uint32_t word;
        };
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // The fill words are prepared as bits because a table's words are integers for some
        // versions and floats for others. nextafter gives the float directly below -273.15f; the
        // integer pair below differs by 1 in the same way.
        uint32_t nanBits, computedBits, belowBits, fortyBits;
        const float computed = -273.15f, below = std::nextafter(-273.15f, -1000.0f), forty = 42.0f;
        std::memcpy(&nanBits, &nan, 4);
        std::memcpy(&computedBits, &computed, 4);
        std::memcpy(&belowBits, &below, 4);
        std::memcpy(&fortyBits, &forty, 4);
        const Fill fills[] = {
            {"42 degC", integer ? static_cast<uint32_t>(42 * 8192) : fortyBits},
            {"lowest computed", integer ? static_cast<uint32_t>(-2237235) : computedBits},
            {"just below", integer ? static_cast<uint32_t>(-2237236) : belowBits},
            {"not a number", nanBits},
            {"zero", 0},
        };
        // Every entry gets the same word, so a reading taken from the table is recognisable: with
        // 42 degrees installed, different grays should read alike unless they were computed. The
        // values around the lowest computed one, the not-a-number and zero probe which words count
        // as an entry still to be filled.
        for (const Fill& f : fills) {
            SharedBlock filled;
            filled.allocate(65536);
            for (uint32_t i = 0; i < 16384; ++i) std::memcpy(filled.data.get() + 4 * i, &f.word, 4);
            r.call(std::string("setTemperatureTable filled ") + f.name, [&] { return res(c->setTemperatureTable(filled)); });
            opMeasure(r, *c, rect, "rect");
            opCalculatePixel(r, *c, {12, 12});
            opCalculateGray(r, *c, 3100);
            r.call("table", [&] { return entries(filled); });
        }
        // Comes right after the zero-filled table, so the measurement shows whether installing an
        // empty block detaches the previous one.
        r.call("setTemperatureTable empty", [&] { return res(c->setTemperatureTable(SharedBlock())); });
        opMeasure(r, *c, rect, "rect");
    }
}

void sweepAverages(Recorder& r)
{
    r.section("average temperatures");
    struct AvgCase {
        uint16_t avgGray, minGray, maxGray;
        int32_t minT, maxT;
    };
    // Includes spans that are awkward to interpolate: equal minimum and maximum gray, which gives
    // a width of 0; temperatures from INT32_MIN to INT32_MAX, whose difference does not fit 32
    // bits; and a minimum gray of 20000 above a maximum of 2000.
    const AvgCase cases[] = {
        {5000, 3000, 9000, 10 * 8192, 90 * 8192}, {0, 0, 0, 0, 0},
        {16383, 16383, 16383, 0, 0},            {65535, 1, 65535, INT32_MIN, INT32_MAX},
        {3200, 3100, 3300, INT32_MAX, INT32_MAX}, {3200, 3100, 3300, INT32_MIN, INT32_MIN},
        {4000, 20000, 2000, -5, 5},
    };
    for (int32_t v : kAllVersions) {
        for (uint8_t sse : {0, 1}) {
            TempInitParameters p = description(v);
            p.sseEnabled = sse;
            std::unique_ptr<ITempCalculator> c = opCreate(r, p, kSmall, vname(v) + (sse ? " sse" : ""));
            opSetModel(r, *c, cameraState(v, 64));
            opSetExpert(r, *c, cameraObject());
            for (const AvgCase& a : cases) {
                Special s;
                s.avgGray = a.avgGray;
                s.minGray = a.minGray;
                s.maxGray = a.maxGray;
                s.minPoint = {{1, 2}, a.minT};
                s.maxPoint = {{3, 4}, a.maxT};
                // A known fill, so an average that was not written can be told from a computed
                // one.
                s.avgTemperature = kFill32;
                opAverage(r, *c, s);
            }
        }
        TempInitParameters bare = description(v);
        // Two calculators lacking something basic: the first has no calibration block, the second
        // a handle of 0 by 0 pixels.
        bare.calibFile = SharedBlock();
        std::unique_ptr<ITempCalculator> uncal = opCreate(r, bare, kSmall, "no block");
        Special s;
        s.avgGray = 5000;
        s.avgTemperature = kFill32;
        opAverage(r, *uncal, s);
        std::unique_ptr<ITempCalculator> none = opCreate(r, description(v), mResolution{0, 0}, "no handle");
        opAverage(r, *none, s);
    }
}

// ---- size-of-source effect ----------------------------------------------------

void sweepSourceSize(Recorder& r)
{
    r.section("size-of-source effect");
    // After the name, the third, fourth and fifth numbers are the tag diameter, the object
    // diameter at calibration and the threshold. The last case has an object diameter of 0, which
    // would be a zero divisor in a ratio.
    const SseBlock blocks[] = {
        kSseCalibratedAt8,
        {"calibrated at 3, tag 4", 1.2f, 1.5f, 4.0f, 3.0f, 120.0f, 100},
        {"calibrated at 20, threshold 10", 3.5f, 0.5f, 2.0f, 20.0f, 10.0f, 127},
        {"no object diameter", 2.0f, 1.0f, 1.0f, 0.0f, 60.0f, 0},
    };
    const PointList hot = rectPoints(40, 10, 56, 22);
    const PointList body = rectPoints(10, 18, 22, 30);
    for (const SseBlock& sb : blocks) {
        for (int32_t v : kAllVersions) {
            r.note("%s %s", sb.name, vname(v).c_str());
            // Integer versions take the same block whatever sb holds, so their four passes differ
            // in the note alone; the float versions get the coefficients of sb.
            TempInitParameters p = description(v, isInteger(v) ? camera::integerBlock() : sseBlock(sb));
            p.sseEnabled = 1;
            std::unique_ptr<ITempCalculator> c = opCreate(r, p, kSmall, vname(v) + " sse");
            opSetModel(r, *c, cameraState(v, 64));
            opSetExpert(r, *c, cameraObject());
            opKeys(r, *c);
            // Target sizing refuses a frame with grays beyond 14 bits: the
            // scene without its edge row, then with it.
            opChangeSrc(r, *c, sceneFrame(64, 48, 0, false), "scene without edge grays");
            opKeys(r, *c);
            opMeasure(r, *c, hot, "hot");
            opMeasure(r, *c, body, "body");
            opMeasureSpecial(r, *c, hot, "hot");
            opCalculatePixel(r, *c, {48, 16});
            opChangeSrc(r, *c, sceneFrame(64, 48), "scene");
            opMeasure(r, *c, hot, "hot");
            opMeasure(r, *c, body, "body");
            opMeasureSpecial(r, *c, hot, "hot");
            opMeasureSpecial(r, *c, rectPoints(0, 0, 63, 47), "full");
            opCalculatePixel(r, *c, {48, 16});
            opCalculatePixel(r, *c, {5, 5});
            opCalculateGray(r, *c, 11000);
            r.call("enableAlgorithmPrint", [&] {
                c->enableAlgorithmPrint();
                return std::string();
            });
            // Follows the scene with edge grays, so it shows whether a usable frame restores
            // target sizing after an unusable one. Printing is on during the frame change as well
            // as the pixel query.
            opChangeSrc(r, *c, sceneFrame(64, 48, 0, false), "scene without edge grays again");
            opCalculatePixel(r, *c, {48, 16});
            r.call("disableAlgorithmPrint", [&] {
                c->disableAlgorithmPrint();
                return std::string();
            });
            opChangeSrc(r, *c, sceneFrame(32, 24), "32x24");
            opMeasure(r, *c, rectPoints(20, 4, 28, 12), "hot of the small frame");
            // A full frame needs 64 * 48 * 2 = 6144 bytes; this one has 6146, so an exact size
            // check and a minimum size check give different answers.
            opChangeSrc(r, *c, sceneFrame(64, 48, 64 * 48 * 2 + 2), "2 bytes long");
            opMeasure(r, *c, hot, "hot");
            // Squares of 8 by 8 pixels alternate between 3200 at {0, 0} and 9000 at {8, 0}. The
            // hand-made result s below uses these two points and grays as its extremes.
            opChangeSrc(r, *c, frameOf(64, 48, [](uint32_t x, uint32_t y) {
                                return static_cast<uint16_t>((x / 8 + y / 8) % 2 ? 9000 : 3200);
                            }),
                        "checkers");
            opMeasureSpecial(r, *c, rectPoints(0, 0, 31, 31), "checkers");
            std::unique_ptr<ITempCalculator> copy = opClone(r, *c);
            opMeasure(r, *copy, hot, "copy hot");
            Special s;
            s.avgGray = 6000;
            s.minGray = 3200;
            s.maxGray = 9000;
            s.minPoint = {{0, 0}, 20 * 8192};
            s.maxPoint = {{8, 0}, 70 * 8192};
            opAverage(r, *c, s);
        }
    }
}

void sweepFullFrame(Recorder& r)
{
    r.section("full frame camera");
    const RawDataInfo scene = tavix_test::scene::frame();
    const PointList full = tavix_test::scene::fullFrame();
    for (int32_t v : kVersions) {
        const TempInitParameters p = description(v);
        // Created from the frame itself instead of from a resolution, so no opChangeSrc call is
        // needed before measuring.
        std::unique_ptr<ITempCalculator> c = opCreate(r, p, scene, vname(v));
        opSetModel(r, *c, cameraState(v, camera::kWidth));
        opSetExpert(r, *c, cameraObject());
        opMeasure(r, *c, full, "full frame");
        opMeasureSpecial(r, *c, full, "full frame");
        // Created after state and object are set, then installed, so the same region is measured
        // without this table first and with it afterwards.
        SharedBlock table = c->createTemperatureTable();
        r.call("setTemperatureTable", [&] { return res(c->setTemperatureTable(table)); });
        opMeasureSpecial(r, *c, full, "full frame, installed table", Form::Shared);
        r.call("table", [&] { return block(table); });
        for (const Coordinate2D& pt : {Coordinate2D{300, 450}, Coordinate2D{150, 300}, Coordinate2D{500, 380},
                                       Coordinate2D{420, 120}, Coordinate2D{0, 0}, Coordinate2D{639, 511}}) {
            opCalculatePixel(r, *c, pt);
        }
    }
}

}  // namespace interface_sweep
