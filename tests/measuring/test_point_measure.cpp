// Point lists of the current frame: checks, the per-pixel conversion and
// correction, the single-pixel query, and a whole frame against single values.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "tests/measuring/PointLists.h"
#include "tests/support/Scene.h"

namespace tavix_measure_test {
namespace {

// Follows pixel positions through to temperatures in the float and fixed-point calculators.
// changeSrc supplies the frame, a pixel's gray selects a table entry or a core conversion, and a
// compensating float calculator then divides by the pixel's factor from fsMap before scaling to
// units of 1/8192 degC. Tests that control the factors write fsMap through the handle once the
// frame is loaded, and measure after that. Expected numbers come from the single-gray calculate or
// from worked constants. The constant here is the amount added to a factor before dividing, so
// expected values must be computed in float with the same sum.
constexpr float kEps = 1.1920928955078125e-07f;  // 2^-23

// Every measuring form refuses the same way and leaves its outputs alone.
void expectRefused(ITempCalculator* c, const ITempCalculator::PointList& points, uint64_t code,
                   const std::string& message)
{
    LogCapture log;
    // The code is logged as seven hex digits. The last branch catches all remaining codes, so a
    // new refusal code needs its own case here or it would be looked up as 0x0005003.
    const std::string logText = "[" + std::string(code == 0x57 ? "0x0000057" : code == 0x5002 ? "0x0005002" : "0x0005003") +
                                "] " + message;
    // The output starts with marked entries instead of empty, so a refusal that resized, cleared
    // or partly wrote the array shows up in sameOut.
    std::vector<MeasurementPoint> out = kMarkedOut;
    resetLastError();
    EXPECT_FALSE(c->measure(out, points));
    EXPECT_EQ(LastError::code, code);
    EXPECT_EQ(LastError::message, message);
    EXPECT_TRUE(sameOut(out, kMarkedOut));
    expectOneError(log, logText);

    Special s = markedSpecial();
    resetLastError();
    EXPECT_FALSE(c->measureWithSpecialPt(out, s, points));
    EXPECT_EQ(LastError::code, code);
    EXPECT_TRUE(sameOut(out, kMarkedOut));
    expectMarked(s);
    expectOneError(log, logText);

    // The shared-pointer overload must refuse with the same log record. Its LastError is not
    // compared here, which is why it is not reset first.
    EXPECT_FALSE(c->measure(out, std::make_shared<ITempCalculator::PointList>(points)));
    EXPECT_TRUE(sameOut(out, kMarkedOut));
    expectOneError(log, logText);

    // A list of one point can also be put to the single-pixel query, which has to refuse with the
    // same code and text as the list forms.
    if (points.size() == 1) {
        // The calculators differ in what a refused single-pixel query leaves behind: a
        // ReductionismCalculator keeps the caller's 777, the others set the temperature to 0.
        const bool clears = dynamic_cast<ReductionismCalculator*>(c) == nullptr;
        int32_t t = 777;
        resetLastError();
        EXPECT_FALSE(c->calculate(t, points[0]));
        EXPECT_EQ(LastError::code, code);
        EXPECT_EQ(t, clears ? 0 : 777);
        expectOneError(log, logText);
    }
}

TEST(PointMeasure, InputsAreCheckedInOrderBeforeAnythingIsConverted)
{
    const ITempCalculator::PointList none;
    // The point lies well inside a 640 x 512 frame, so a refusal of this list comes from the
    // handle or the frame and not from the position.
    const ITempCalculator::PointList one = {{3, 4}};
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        // A width of 0 leaves the calculator without a core handle. The frame is still supplied,
        // so the handle is the only thing lacking for the one-point list.
        auto noHandle = make(cameraParameters(k.version), mResolution{0, 480});
        noHandle->changeSrc(uniformFrame(3152));
        expectRefused(noHandle.get(), one, 0x5003, "Lib is not initialized.");
        // The list is empty as well here, yet 0x5003 is reported: the handle is tested ahead of
        // the list.
        expectRefused(noHandle.get(), none, 0x5003, "Lib is not initialized.");

        auto c = cameraCalculator(k);
        // No frame yet: the floating-point calculators test it first.
        if (k.fixed) {
            // The fixed-point calculator looks at the list before the frame, so with both lacking
            // it reports the empty list.
            expectRefused(c.get(), none, 0x57, "Input points is empty.");
        } else {
            expectRefused(c.get(), none, 0x5002, "Raw is empty.");
        }
        expectRefused(c.get(), one, 0x5002, "Raw is empty.");

        ASSERT_TRUE(c->changeSrc(uniformFrame(3152)));
        expectRefused(c.get(), none, 0x57, "Input points is empty.");
        // The limits are exclusive and apply to x and y separately. Point (640, 0) would give the
        // linear index 0 * 640 + 640 = 640, which is inside the buffer but belongs to (0, 1), so a
        // test of the index alone would accept it. Point (0, 512) is the first row past the end.
        for (const Coordinate2D p : {Coordinate2D{640, 0}, Coordinate2D{0, 512}, Coordinate2D{0xFFFFFFFFu, 0xFFFFFFFFu}}) {
            expectRefused(c.get(), {p}, 0x57, "Input pos is outside.");
            // The bad point comes last, after both valid corners. The marked output must still be
            // untouched, so the whole list is checked before any result is written.
            expectRefused(c.get(), {{0, 0}, {639, 511}, p}, 0x57, "Input pos is outside.");
        }

        // The frame's buffer holds fewer than width x height values.
        ASSERT_TRUE(c->changeSrc(uniformFrame(3152, kCameraSize, 640 * 512 * 2 - 2)));
        // The buffer is one 16-bit gray short. Pixel (0, 0) is present in it and is refused all
        // the same, because the buffer is held against the full frame size and not against the
        // requested position.
        expectRefused(c.get(), {{0, 0}}, 0x57, "Input pos is outside.");
        // Width 0.
        RawDataInfo flat = uniformFrame(3152);
        // The buffer stays in place and only the width goes to 0. changeSrc accepts such a frame;
        // it is measuring that refuses it.
        flat.resolution.width = 0;
        ASSERT_TRUE(c->changeSrc(flat));
        expectRefused(c.get(), one, 0x5002, "Raw is empty.");
        // Here the float calculators report the empty list too, unlike with no frame at all. Their
        // order is therefore: frame data present, list not empty, frame size not zero.
        expectRefused(c.get(), none, 0x57, "Input points is empty.");
    }
}

TEST(PointMeasure, OutputHoldsExactlyOneEntryPerPointInOrder)
{
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        ASSERT_TRUE(c->changeSrc(frameWith({3152, 4096, 9404})));
        // The points are deliberately out of pixel order. Pixels 2, 0, 1 hold 9404, 3152, 4096, so
        // results stored by pixel instead of by list position would not match.
        const ITempCalculator::PointList points = {{2, 0}, {0, 0}, {1, 0}};
        std::vector<MeasurementPoint> out(10);
        out.reserve(100);
        ASSERT_TRUE(c->measure(out, points));
        ASSERT_EQ(out.size(), 3u);
        // Shrinking with resize would leave the capacity at 100 or more. A capacity of 3 means the
        // array's storage was replaced by one of the list's size.
        EXPECT_EQ(out.capacity(), 3u);
        const uint16_t grays[] = {9404, 3152, 4096};
        for (size_t i = 0; i < 3; ++i) {
            int32_t t = 0;
            ASSERT_TRUE(c->calculate(t, grays[i]));
            EXPECT_EQ(out[i].position, points[i]);
            EXPECT_EQ(out[i].temperature, t);
        }
        // A smaller array grows to exactly the list; one with the room but
        // not the entries gets them.
        std::vector<MeasurementPoint> small(1);
        ASSERT_TRUE(c->measure(small, points));
        EXPECT_EQ(small.size(), 3u);
        EXPECT_EQ(small.capacity(), 3u);
        // Capacity is already 3 while the size is 0 or 2. Writing by index without setting the
        // size would leave entries outside the vector's bounds, so the size has to be corrected
        // even when no allocation is needed.
        for (size_t held : {0u, 2u}) {
            std::vector<MeasurementPoint> room;
            room.reserve(3);
            room.resize(held);
            ASSERT_TRUE(c->measure(room, points));
            ASSERT_EQ(room.size(), 3u);
            EXPECT_EQ(room.capacity(), 3u);
            EXPECT_TRUE(sameOut(room, out));
        }
    }
}

TEST(PointMeasure, ARepeatedPixelMakesOneLibraryCall)
{
    // Eight copies of pixel 5, whose gray is 4444 in the frame loaded below.
    const ITempCalculator::PointList points(8, Coordinate2D{5, 0});
    for (const Kind& k : kAllKinds) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        ASSERT_TRUE(c->changeSrc(frameWith({3000, 3100, 3200, 3300, 3400, 4444})));
        std::vector<MeasurementPoint> out;
        if (!k.fixed) {
            // Conversions are remembered by gray within one measure call, so eight points of gray
            // 4444 cost one core call.
            EXPECT_EQ(floatCoreCalls(c.get(), [&] { EXPECT_TRUE(c->measure(out, points)); }), 1);
            // The count is six and not five although 4444 was converted just before: with no table
            // installed, nothing is carried from one measure call to the next.
            EXPECT_EQ(floatCoreCalls(c.get(), [&] { EXPECT_TRUE(c->measure(out, firstPixels(6))); }), 6);
            // Measures the eight points again, since the output now holds the six pixels of the
            // counting run and the check at the end expects gray 4444 throughout.
            ASSERT_TRUE(c->measure(out, points));
        } else {
            // For the fixed-point calculator the calls are not counted. An installed table serves
            // as the witness instead: a conversion leaves its result there, so entries other than
            // 4444 must still look new.
            const SharedBlock t = installNewTable(c.get());
            ASSERT_TRUE(c->measure(out, points));
            for (uint32_t g = 0; g < 16384; ++g) {
                if (g != 4444) {
                    ASSERT_TRUE(isNewEntry(k, t, g));
                }
            }
        }
        int32_t expected = 0;
        ASSERT_TRUE(c->calculate(expected, 4444));
        for (const MeasurementPoint& p : out) EXPECT_EQ(p.temperature, expected);
    }
}

TEST(PointMeasure, AFilledTableMakesNoCallAndWritesNoWarning)
{
    // 16383 lies above the range: converting it warns (where the calculator
    // reports the last status).
    const std::vector<uint16_t> grays = {16383, 3152, 16383};
    for (const Kind& k : kAllKinds) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        ASSERT_TRUE(c->changeSrc(frameWith(grays)));
        installNewTable(c.get());
        std::vector<MeasurementPoint> out;
        {
            LogCapture log;
            // The gray above the range is placed last. Where only the last status is reported, the
            // reverse order would let the good status of 3152 hide the -300.
            ASSERT_TRUE(c->measure(out, {{1, 0}, {0, 0}}));
            const auto records = log.take();
            // For versions 1 and 4 the -300 of the last conversion is not reported by a list
            // measurement, so silence is expected.
            if (k.version == 1 || k.version == 4) {
                EXPECT_TRUE(records.empty());
            } else {
                ASSERT_EQ(records.size(), 1u);
                EXPECT_EQ(records[0].level, "WARN");
                EXPECT_EQ(records[0].file, "Calculators.cpp");
                EXPECT_EQ(records[0].message, "Temperature measure result is not reliable. MT status:-300");
            }
        }
        const std::vector<MeasurementPoint> first = out;
        LogCapture log;
        resetLastError();
        // Both grays were stored by the first measurement, so this one is served from the table.
        // The clamped value of 16383 is then read back without a warning, and LastError stays 0: a
        // status belongs to the conversion, not to the entry.
        if (k.fixed) {
            ASSERT_TRUE(c->measure(out, firstPixels(3)));
        } else {
            EXPECT_EQ(floatCoreCalls(c.get(), [&] { ASSERT_TRUE(c->measure(out, firstPixels(3))); }), 0);
        }
        expectNoRecord(log);
        EXPECT_EQ(LastError::code, 0u);
        // The first run listed pixel 1 and then pixel 0, so first[1] is the temperature of gray
        // 16383, which pixels 0 and 2 share, and first[0] that of 3152.
        EXPECT_EQ(out[0].temperature, first[1].temperature);
        EXPECT_EQ(out[1].temperature, first[0].temperature);
        EXPECT_EQ(out[2].temperature, first[1].temperature);
    }
}

// A float table whose entries at grays first, first + 1, ... are the cases'
// `entry` temperatures, and a frame whose first pixels hold those grays.
template <class Case, size_t N>
void installEntries(ITempCalculator* c, uint32_t first, const Case (&cases)[N])
{
    std::vector<std::pair<uint32_t, float>> entries;
    std::vector<uint16_t> grays;
    for (size_t i = 0; i < N; ++i) {
        entries.push_back({static_cast<uint32_t>(first + i), cases[i].entry});
        grays.push_back(static_cast<uint16_t>(first + i));
    }
    c->setTemperatureTable(tableWith(c, entries));
    // A fatal assertion in a helper only leaves the helper. Callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE so that they do not go on measuring a frame that was not loaded.
    ASSERT_TRUE(c->changeSrc(frameWith(grays)));
}

TEST(PointMeasure, TableTemperaturesAreScaledByTheFloatProcessRule)
{
    struct Case {
        float entry;
        int32_t truncated;
        int32_t direct;
    };
    // With 36.57 degC the truncated rule first cuts to 36.5 and gives 36.5 * 8192 = 299008, while
    // the direct rule gives 36.57 * 8192 = 299581.44, cut to 299581. Both cut toward zero: -0.05
    // becomes 0 tenths or -409. At 300000 degC the product 2457600000 exceeds 32 bits and ends at
    // the upper bound.
    const Case cases[] = {{36.57f, 299008, 299581}, {-0.05f, 0, -409}, {25.37f, 207257, 207831},
                          {-273.15f, -2237235, -2237644}, {300000.0f, kMax, kMax}};
    for (const Kind& k : kFloatKinds) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        ASSERT_NO_FATAL_FAILURE(installEntries(c.get(), 100, cases));
        std::vector<MeasurementPoint> out;
        ASSERT_TRUE(c->measure(out, firstPixels(std::size(cases))));
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].entry);
            EXPECT_EQ(out[i].temperature, k.truncated ? cases[i].truncated : cases[i].direct);
        }
    }
    // The fixed-point table holds the result itself.
    auto c = cameraCalculator(kInteger);
    // The entry 299581 is not a whole tenth of a degree. It must come back unchanged, so the
    // result is neither scaled nor cut to tenths a second time on reading.
    c->setTemperatureTable(tableWith(c.get(), {}, {{100, 299581}, {101, -409}, {102, kMax}}));
    ASSERT_TRUE(c->changeSrc(frameWith({100, 101, 102})));
    std::vector<MeasurementPoint> out;
    ASSERT_TRUE(c->measure(out, firstPixels(3)));
    EXPECT_EQ(out[0].temperature, 299581);
    EXPECT_EQ(out[1].temperature, -409);
    EXPECT_EQ(out[2].temperature, kMax);
}


TEST(PointMeasure, CorrectionDividesByTheFactorPlusTwoToMinus23)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float entry;   // degC
        float factor;  // the map's value at the pixel
        float base;    // what the pixel divides by, less 2^-23
    };
    // Ambient 23 degC: within 15 degC (inclusive) the factor is not used.
    const Case cases[] = {
        {25.0f, 1.02f, 1.0f},  {60.0f, 1.02f, 1.02f}, {60.0f, 0.97f, 0.97f}, {60.0f, 0.0f, 1.0f},
        {60.0f, -1.0f, 1.0f},  {60.0f, nan, 1.0f},    {60.0f, inf, 1.0f},    {8.0f, 1.02f, 1.0f},
        {7.99f, 1.02f, 1.02f}, {38.0f, 1.02f, 1.0f},  {38.01f, 1.02f, 1.02f}, {-30.0f, 1.02f, 1.02f},
    };
    for (const Kind& k : kFloatKinds) {
        SCOPED_TRACE(k.name);
        auto c = correctingCalculator(k);
        ASSERT_NO_FATAL_FAILURE(installEntries(c.get(), 200, cases));
        MT_HANDLE* h = floatHandleOf(c.get());
        // The map belongs to the handle and is written directly below, so it has to exist by now.
        // The test pixels all lie in row 0, which makes the pixel's x its index in the map.
        ASSERT_NE(h->fsMap, nullptr);
        for (size_t i = 0; i < std::size(cases); ++i) h->fsMap[i] = cases[i].factor;
        // The air-temperature key's 23000 milli-degrees arrive a step above
        // 23.0; exactly 23.0 puts 8.0 and 38.0 on the 15 degC limit.
        h->envParam.atmTemp = 23.0f;
        ++h->stateEpoch;  // direct writes: the core recomputes what it derived
        std::vector<MeasurementPoint> out;
        ASSERT_TRUE(c->measure(out, firstPixels(std::size(cases))));
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(i);
            // The addition and division are done in float, as the expected result depends on float
            // rounding. A factor of 1 still divides by 1 + 2^-23 and so changes the value
            // slightly.
            EXPECT_EQ(out[i].temperature, interfaceValue(cases[i].entry / (cases[i].base + kEps), k.truncated));
        }
        // The worked value: 25.0 degC is not 204800.
        EXPECT_EQ(out[0].temperature, k.truncated ? 203980 : 204799);
        // Entries stay uncorrected.
        EXPECT_EQ(entryOf<float>(c->temperatureTable(), 200), 25.0f);

        // A factor that makes the result leave the 32-bit range saturates.
        h->fsMap[1] = 1.0e-30f;
        ASSERT_TRUE(c->measure(out, firstPixels(2)));
        EXPECT_EQ(out[1].temperature, kMax);
    }
}

TEST(PointMeasure, PixelsOfOneGrayEndApartWhereTheirFactorsDiffer)
{
    for (const Kind& k : kFloatKinds) {
        SCOPED_TRACE(k.name);
        auto c = correctingCalculator(k);
        c->setTemperatureTable(tableWith(c.get(), {{600, 60.0f}, {601, 25.0f}}));
        ASSERT_TRUE(c->changeSrc(frameWith({600, 600, 600, 601, 601})));
        MT_HANDLE* h = floatHandleOf(c.get());
        // Pixels 0 to 2 share gray 600 and pixels 3 and 4 share gray 601, so within a gray only
        // the factor can separate the results. A calculator that remembered corrected values by
        // gray would fail for pixel 1.
        const float factors[] = {1.02f, 0.97f, 1.02f, 1.02f, 0.97f};
        for (size_t i = 0; i < 5; ++i) h->fsMap[i] = factors[i];
        std::vector<MeasurementPoint> out;
        ASSERT_TRUE(c->measure(out, firstPixels(5)));
        EXPECT_EQ(out[0].temperature, interfaceValue(60.0f / (1.02f + kEps), k.truncated));
        // The factor 0.97 raises 60 degC to about 61.9, while 1.02 lowers it to about 58.8 for the
        // neighbouring pixels of the same gray.
        EXPECT_EQ(out[1].temperature, interfaceValue(60.0f / (0.97f + kEps), k.truncated));
        EXPECT_EQ(out[2].temperature, out[0].temperature);
        // Near the ambient temperature the factor plays no part.
        EXPECT_EQ(out[3].temperature, out[4].temperature);
        EXPECT_EQ(out[3].temperature, k.truncated ? 203980 : 204799);
    }
}

TEST(PointMeasure, CorrectionAppliesOnlyWithCompensationAndADiameter)
{
    for (const Kind& k : kFloatKinds) {
        SCOPED_TRACE(k.name);
        struct Setup {
            uint8_t sse;
            float diameter;
            bool corrects;
        };
        // The correction needs compensation switched on and a diameter above a tiny threshold. The
        // last two cases enclose that threshold: 1.0e-7 lies just under 2^-23, about 1.19e-7, and
        // 1.2e-7 just over it.
        for (const Setup s : {Setup{1, 10.0f, true}, Setup{1, 0.0f, false}, Setup{0, 10.0f, false},
                              Setup{1, 1.0e-7f, false}, Setup{1, 1.2e-7f, true}}) {
            SCOPED_TRACE(s.diameter);
            auto c = correctingCalculator(k, s.diameter, s.sse);
            c->setTemperatureTable(tableWith(c.get(), {{300, 25.0f}}));
            ASSERT_TRUE(c->changeSrc(frameWith({300})));
            std::vector<MeasurementPoint> out;
            ASSERT_TRUE(c->measure(out, {{0, 0}}));
            // 25 degC is near ambient, so the factor is 1 and only the division by 1 + 2^-23
            // remains. That is enough to tell the two roads apart: 204800 is exactly 25 * 8192 and
            // appears only when no division took place.
            EXPECT_EQ(out[0].temperature, s.corrects ? (k.truncated ? 203980 : 204799) : 204800);
        }
    }
    // The fixed-point calculator has no per-pixel correction.
    Options o;
    // Compensation is switched on for the fixed-point calculator, and the entry 204800 still comes
    // back exactly.
    o.sseEnabled = 1;
    auto c = cameraCalculator(kInteger, o);
    c->setTemperatureTable(tableWith(c.get(), {}, {{300, 204800}}));
    ASSERT_TRUE(c->changeSrc(frameWith({300})));
    std::vector<MeasurementPoint> out;
    ASSERT_TRUE(c->measure(out, {{0, 0}}));
    EXPECT_EQ(out[0].temperature, 204800);
}

TEST(PointMeasure, AFrameOfAnotherSizeTakesTheFactorOneEverywhere)
{
    for (const Kind& k : kFloatKinds) {
        SCOPED_TRACE(k.name);
        auto c = correctingCalculator(k);
        c->setTemperatureTable(tableWith(c.get(), {{400, 60.0f}}));
        MT_HANDLE* h = floatHandleOf(c.get());
        const mResolution smaller{320, 256};
        // A quarter of the camera's pixels. The map is laid out for 640 x 512, so its indices
        // would not match the positions of this frame.
        ASSERT_TRUE(c->changeSrc(frameWith({400, 400}, 400, smaller)));
        // The whole map is filled so that any lookup, at whatever index, would give 1.02. 60 degC
        // is far from ambient, so a factor that was read would show in the result.
        for (uint32_t i = 0; i < 640 * 512; ++i) h->fsMap[i] = 1.02f;
        ++h->stateEpoch;
        std::vector<MeasurementPoint> out;
        ASSERT_TRUE(c->measure(out, {{0, 0}, {319, 255}}));
        for (const MeasurementPoint& p : out) EXPECT_EQ(p.temperature, interfaceValue(60.0f / (1.0f + kEps), k.truncated));
        // The camera's own size uses the map.
        ASSERT_TRUE(c->changeSrc(frameWith({400}, 400)));
        // The map is written again after the change of frame size, so the expected 1.02 does not
        // rest on what changeSrc left in it.
        for (uint32_t i = 0; i < 640 * 512; ++i) h->fsMap[i] = 1.02f;
        ASSERT_TRUE(c->measure(out, {{0, 0}, {639, 511}}));
        for (const MeasurementPoint& p : out) EXPECT_EQ(p.temperature, interfaceValue(60.0f / (1.02f + kEps), k.truncated));
    }
}

TEST(SinglePixel, TakesTheRoadOfTheListForOnePoint)
{
    for (const Kind& k : kAllKinds) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        ASSERT_TRUE(c->changeSrc(frameWith({3152, 4096, 16383})));
        // The third pixel holds 16383, which lies above the range: a clamped value must also be
        // the same by both roads, and the query still returns true.
        for (uint32_t x = 0; x < 3; ++x) {
            std::vector<MeasurementPoint> out;
            ASSERT_TRUE(c->measure(out, {{x, 0}}));
            int32_t t = 0;
            EXPECT_TRUE(c->calculate(t, Coordinate2D{x, 0}));
            EXPECT_EQ(t, out[0].temperature);
        }
        // With an installed table, it fills and reads it.
        const SharedBlock table = installNewTable(c.get());
        int32_t t = 0;
        ASSERT_TRUE(c->calculate(t, Coordinate2D{1, 0}));
        int32_t single = 0;
        ASSERT_TRUE(c->calculate(single, 4096));
        EXPECT_EQ(t, single);
        // A fixed-point entry is the final temperature and can be compared directly. A float entry
        // is in degC before scaling, so here it is only checked to have lost its new-table mark.
        if (k.fixed) {
            EXPECT_EQ(entryOf<int32_t>(table, 4096), single);
        } else {
            EXPECT_NE(entryOf<float>(table, 4096), kNewFloatEntry);
        }
    }
}

TEST(SinglePixel, WithoutATableEveryQueryStartsAfresh)
{
    // The per-thread table of the query must not carry entries from one
    // query to the next: each sees the calculator's current settings.
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        auto other = cameraCalculator(k);
        // The second calculator has the same kind and frame but another state, so the same gray
        // has to give another temperature.
        ASSERT_TRUE(other->setModelConfig(stateFor(k, 80 * 8192)));
        ASSERT_TRUE(c->changeSrc(frameWith({4096})));
        ASSERT_TRUE(other->changeSrc(frameWith({4096})));
        int32_t a = 0, b = 0, a2 = 0;
        ASSERT_TRUE(c->calculate(a, Coordinate2D{0, 0}));
        ASSERT_TRUE(other->calculate(b, Coordinate2D{0, 0}));
        // Both queries ran on one thread for gray 4096. Had the second read the entry left by the
        // first, the two values would be equal.
        EXPECT_NE(a, b);
        ASSERT_TRUE(c->setModelConfig(stateFor(k, 80 * 8192)));
        ASSERT_TRUE(c->calculate(a2, Coordinate2D{0, 0}));
        // After the same configuration the first calculator must agree with the second, so its own
        // earlier entry for 4096 is not reused either.
        EXPECT_EQ(a2, b);
        int32_t single = 0;
        ASSERT_TRUE(c->calculate(single, 4096));
        EXPECT_EQ(a2, single);
        // A frame flag: not converted, and not remembered either.
        const SharedBlock lines = cameraLines();
        std::vector<uint8_t> flagged(lines.data.get(), lines.data.get() + lines.size);
        // Sets the 16-bit value at index 6 of a copy of the lines through its first byte. The
        // shared original stays as it was and is not affected by this case.
        flagged[2 * 6] = 1;
        ASSERT_TRUE(c->setModelConfig(stateFor(k, 80 * 8192, blockOf(flagged))));
        ASSERT_TRUE(c->calculate(a2, Coordinate2D{0, 0}));
        // -2457600 is -300 * 8192, the reading of an unconverted pixel. The query still returns
        // true, so the return value does not tell this reading from a measured one.
        EXPECT_EQ(a2, -2457600);
        ASSERT_TRUE(c->setModelConfig(stateFor(k, 80 * 8192)));
        ASSERT_TRUE(c->calculate(a2, Coordinate2D{0, 0}));
        // With the flag gone the normal value returns. A remembered -300 would have survived the
        // change of configuration.
        EXPECT_EQ(a2, b);
    }
}

TEST(SinglePixel, FailureLeavesOrClearsTheTemperature)
{
    // As with refused input, the reductionism calculator keeps the caller's value on a failed
    // conversion and the fixed-point one clears it.
    for (const Kind& k : {kReductionism0, kInteger}) {
        SCOPED_TRACE(k.name);
        auto c = refusingCalculator(k);
        ASSERT_TRUE(c->changeSrc(frameWith({4096})));
        LogCapture log;
        int32_t t = 777;
        resetLastError();
        EXPECT_FALSE(c->calculate(t, Coordinate2D{0, 0}));
        EXPECT_EQ(t, k.fixed ? 0 : 777);
        EXPECT_EQ(LastError::code, ErrorCode::kMeasureFailed);
        expectOneError(log, "[0x0005001] Temperature measure failed. MT code:-302");
    }
}

TEST(PointMeasure, SharedListOverloadsReachEveryCalculator)
{
    auto c = cameraCalculator(kReductionism0);
    ASSERT_TRUE(c->changeSrc(frameWith({3152, 4096})));
    auto list = std::make_shared<ITempCalculator::PointList>(firstPixels(2));
    // The calls go through the derived type as well because C++ name lookup stops at the first
    // class that declares the name. An override of measure in a derived class hides the base's
    // shared-list overload unless the class brings it back into scope.
    ReductionismCalculator& concrete = *dynamic_cast<ReductionismCalculator*>(c.get());
    std::vector<MeasurementPoint> viaBase, viaClass, plain;
    Special s1, s2;
    ASSERT_TRUE(c->measure(viaBase, list));
    ASSERT_TRUE(concrete.measure(viaClass, list));
    ASSERT_TRUE(concrete.measure(plain, *list));
    EXPECT_TRUE(sameOut(viaBase, plain));
    EXPECT_TRUE(sameOut(viaClass, plain));
    ASSERT_TRUE(concrete.measureWithSpecialPt(viaClass, s1, list));
    ASSERT_TRUE(c->measureWithSpecialPt(viaBase, s2, *list));
    EXPECT_EQ(s1.maxGray, 4096);
    EXPECT_EQ(s2.maxGray, 4096);
    auto d = cameraCalculator(kDecoupling0);
    auto i = cameraCalculator(kInteger);
    ASSERT_TRUE(d->changeSrc(frameWith({3152})));
    ASSERT_TRUE(i->changeSrc(frameWith({3152})));
    // The casts to references throw std::bad_cast if the factory returned another class, so a
    // wrong kind ends the test instead of calling through a null pointer.
    EXPECT_TRUE(dynamic_cast<DecouplingCalculator&>(*d).measure(plain, list));
    EXPECT_TRUE(dynamic_cast<IntegerCalculator&>(*i).measureWithSpecialPt(plain, s1, list));
}

TEST(CameraSweep, EveryPixelOfAFrameEqualsItsGraysSingleValue)
{
    const std::vector<uint16_t> grays = tavix_test::scene::grays();
    // The comparison below is only as strong as the variety of grays in the scene, so a scene that
    // became nearly uniform is rejected first.
    ASSERT_GT(tavix_test::scene::distinctGrays(grays), 2000u);
    const RawDataInfo frame = tavix_test::scene::frame();
    const ITempCalculator::PointList all = tavix_test::scene::fullFrame();
    for (const Kind& k : kAllKinds) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        ASSERT_TRUE(c->changeSrc(frame));
        std::vector<MeasurementPoint> out;
        Special s;
        ASSERT_TRUE(c->measureWithSpecialPt(out, s, all));
        ASSERT_EQ(out.size(), all.size());
        // Remembers the single value of each gray, so the conversion runs once per distinct gray
        // and not once per pixel of the frame.
        std::map<uint16_t, int32_t> single;
        int32_t maxT = kMin, minT = kMax;
        for (size_t i = 0; i < out.size(); ++i) {
            const uint16_t g = grays[i];
            auto it = single.find(g);
            if (it == single.end()) {
                int32_t t = 0;
                c->calculate(t, g);
                it = single.emplace(g, t).first;
            }
            // The assertion is fatal on purpose of size: an error in the conversion would
            // otherwise be reported for hundreds of thousands of pixels.
            ASSERT_EQ(out[i].temperature, it->second) << "pixel " << i << " gray " << g;
            ASSERT_EQ(out[i].position, all[i]);
            maxT = std::max(maxT, out[i].temperature);
            minT = std::min(minT, out[i].temperature);
        }
        EXPECT_EQ(s.maxPoint.temperature, maxT);
        EXPECT_EQ(s.minPoint.temperature, minT);
        // at throws when the reported gray does not occur in the frame, so this also checks that
        // the extreme grays were taken from measured pixels.
        EXPECT_EQ(single.at(s.maxGray), maxT);
        EXPECT_EQ(single.at(s.minGray), minT);
        // The first pixel of the hottest temperature with the highest gray,
        // the first of the coldest with the lowest.
        size_t hottest = 0, coldest = 0;
        for (size_t i = 1; i < out.size(); ++i) {
            const int32_t t = out[i].temperature;
            // Strict comparisons keep the earlier pixel when temperature and gray are both equal.
            // The gray has to decide between equal temperatures, since different grays can end on
            // the same scaled value.
            if (t > out[hottest].temperature || (t == out[hottest].temperature && grays[i] > grays[hottest])) hottest = i;
            if (t < out[coldest].temperature || (t == out[coldest].temperature && grays[i] < grays[coldest])) coldest = i;
        }
        EXPECT_EQ(s.maxPoint.position, all[hottest]);
        EXPECT_EQ(s.minPoint.position, all[coldest]);
        EXPECT_EQ(s.maxGray, grays[hottest]);
        EXPECT_EQ(s.minGray, grays[coldest]);

        // Again into the same array, which now has the list's size.
        const std::vector<MeasurementPoint> first = out;
        Special again;
        // The array now needs no resizing, which is a different starting point from the empty one
        // above. Results and special points must not depend on it.
        ASSERT_TRUE(c->measureWithSpecialPt(out, again, all));
        EXPECT_TRUE(sameOut(out, first));
        EXPECT_EQ(again.maxPoint.position, s.maxPoint.position);
        EXPECT_EQ(again.minPoint.position, s.minPoint.position);
        EXPECT_EQ(again.avgGray, s.avgGray);
        EXPECT_EQ(again.avgTemperature, s.avgTemperature);
    }
}

}  // namespace
}  // namespace tavix_measure_test
