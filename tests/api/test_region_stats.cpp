// Region statistics through the analyzer: what goes into MeasurementStats
// for each shape, the centre entry, the failures and what they leave, and
// the gray calculator of regionStatsETC.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <TavixSDK/TavixTA.h>
#include <TavixSDK/TempAnalyzer.h>

#include "AnalyzerRig.h"
#include "FakeCalculator.h"
#include "LogCapture.h"
#include "StatsRecords.h"
#include "tests/support/AnalyzerSeam.h"
#include "frame/LastError.h"

using namespace TavixSDK;
using apitest::FakeCalculator;
using apitest::LogCapture;
using apitest::rect;
using apitest::sentinelStats;

namespace {

// The scene frame the analyzers are given spans columns 0 to 639 and rows 0 to 511. W and H used
// as coordinates are therefore the first column and row off the frame, while W - 1 and H - 1 name
// its last pixel.
constexpr uint32_t W = 640;
constexpr uint32_t H = 512;
// A coordinate of all ones marks a corner or point as unset. Such a region is refused as invalid,
// which is a different failure from a coordinate that is set but lies off the frame.
constexpr uint32_t U = 0xFFFFFFFFu;

// The calculator's own measurement of a list, for comparison.
struct Direct {
    std::vector<MeasurementPoint> points;
    ITempCalculator::MeasureSpecialPoints special;
};

// Gets the expected values from a calculator built for the same version and frame but separate
// from the analyzer under test, so a match shows that the analyzer passed the measurement on
// unchanged. A failed measurement is recorded but does not stop the caller, which then compares
// against whatever `d` holds.
Direct measureDirectly(int version, const std::vector<Coordinate2D>& list)
{
    auto calc = apitest::directCalculator(version, apitest::sceneFrame());
    Direct d;
    EXPECT_TRUE(calc->measureWithSpecialPt(d.points, d.special, list));
    return d;
}

// Entries are compared index by index, so both lists must name their pixels in the same order. The
// size check has to come first because the loop indexes d.points by the length of s.points. The
// asserts inside the loop end it at the first mismatch, since a full frame has 327680 entries.
// They leave only this helper, so the calling test carries on. The centre fields are not compared
// here; callers check them.
void expectStatsFromCalculator(const MeasurementStats& s, const Direct& d)
{
    ASSERT_EQ(s.points.size(), d.points.size());
    for (size_t i = 0; i < s.points.size(); ++i) {
        ASSERT_EQ(s.points[i].position, d.points[i].position) << i;
        ASSERT_EQ(s.points[i].temperature, d.points[i].temperature) << i;
    }
    EXPECT_EQ(s.maxGray, d.special.maxGray);
    EXPECT_EQ(s.maxPoint.position, d.special.maxPoint.position);
    EXPECT_EQ(s.maxPoint.temperature, d.special.maxPoint.temperature);
    EXPECT_EQ(s.minGray, d.special.minGray);
    EXPECT_EQ(s.minPoint.position, d.special.minPoint.position);
    EXPECT_EQ(s.minPoint.temperature, d.special.minPoint.temperature);
    EXPECT_EQ(s.avgGray, d.special.avgGray);
    EXPECT_EQ(s.avgTemperature, d.special.avgTemperature);
}

// ---- refused regions ----

// regionStats over a sentinel record, refused with 0x57 and `message`; the
// record as the call left it, and the log records it wrote.
struct Refusal {
    // Starting from the sentinel values lets a caller tell a field the call left alone from one it
    // wrote.
    MeasurementStats stats = sentinelStats();
    std::vector<tavix_test::LogRecord> records;
};

Refusal refusedStats(TempAnalyzer& a, const std::shared_ptr<Region>& region, const std::string& message)
{
    Refusal r;
    // The code is cleared first because a failure stays the last error through later successes.
    // Without this, a 0x57 left by the previous case would satisfy the check below.
    LastError::code = 0;
    LogCapture log;
    EXPECT_FALSE(a.regionStats(r.stats, region));
    EXPECT_EQ(TavixTA::lastError(), 0x57u);
    EXPECT_EQ(LastError::message, message);
    // The records are copied out while the capture still exists, so the caller can count them
    // after this function has returned.
    r.records = log.records();
    return r;
}

TEST(RegionStatsRefused, InvalidRegionsLeaveEveryFieldAlone)
{
    struct Case {
        const char* what;
        std::shared_ptr<Region> region;
    };
    const Case cases[] = {
        {"no region", nullptr},
        {"unset point", std::make_shared<PointRegion>(Coordinate2D{U, U})},
        {"line with an unset corner", std::make_shared<LineRegion>(Coordinate2D{3, 3}, Coordinate2D{U, U})},
        {"polyline with one vertex", std::make_shared<FoldLineRegion>(std::vector<Coordinate2D>{{3, 3}})},
        {"polygon with two vertices", std::make_shared<PolygonRegion>(std::vector<Coordinate2D>{{3, 3}, {9, 9}})},
        {"rectangle with an unset corner", std::make_shared<RectRegion>(rect(U, U, 9, 9))},
    };
    for (int version : apitest::kVersions) {
        auto a = apitest::rigAnalyzer(version);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " v" + std::to_string(version));
            Refusal r = refusedStats(*a, c.region, "Input region is invalid.");
            MeasurementStats& s = r.stats;
            tavix_test::expectOneRecord(r.records, "ERROR", "TavixTA.cpp", "[0x0000057] Input region is invalid.");
            apitest::expectSameStats(s, sentinelStats());  // points too
            // regionStatsETC reports nothing of its own.
            LastError::code = 0;
            // The returned GrayCalculator is tested through its conversion to bool, which is false
            // for an empty one. The code still reads 0 just before the call, so the 0x57 checked
            // next comes from this call and not from regionStats above.
            EXPECT_FALSE(a->regionStatsETC(s, c.region));
            EXPECT_EQ(TavixTA::lastError(), 0x57u);
        }
    }
}

// These regions are well formed, so they get past the validity check and it is the measurement
// that refuses their pixels. The difference shows in the record: an invalid region leaves the old
// points in place, while here the points come back empty and the other fields keep their values.
TEST(RegionStatsRefused, PixelsOutsideTheFrameAreRefusedByTheCalculator)
{
    struct Case {
        const char* what;
        std::shared_ptr<Region> region;
    };
    // Column 640 and row 512 are tried at exactly one past the edge. The rectangle and the line
    // start inside, so one stray pixel must be enough to refuse the whole list. The line moves one
    // row per column and so reaches (640, 510), off the right edge while its row is still valid.
    const Case cases[] = {
        {"point one column right", std::make_shared<PointRegion>(Coordinate2D{W, 0})},
        {"point one row below", std::make_shared<PointRegion>(Coordinate2D{0, H})},
        {"rectangle past the right edge", std::make_shared<RectRegion>(rect(600, 10, 700, 20))},
        {"line leaving the frame", std::make_shared<LineRegion>(Coordinate2D{630, 500}, Coordinate2D{650, 520})},
    };
    for (int version : apitest::kVersions) {
        auto a = apitest::rigAnalyzer(version);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " v" + std::to_string(version));
            const Refusal r = refusedStats(*a, c.region, "Input pos is outside.");
            ASSERT_EQ(r.records.size(), 1u);  // the calculator's; the analyzer adds none
            EXPECT_EQ(r.records[0].message, "[0x0000057] Input pos is outside.");
            EXPECT_TRUE(r.stats.points.empty());
            apitest::expectSameScalars(r.stats, sentinelStats());
        }
    }
}

TEST(RegionStatsRefused, ARegionWithoutPixelsIsReportedByTheCalculator)
{
    auto a = apitest::rigAnalyzer(1);
    MeasurementStats s = sentinelStats();
    LastError::code = 0;
    // Both corners are set, so the region counts as valid, but the second lies above and to the
    // left of the first and the rectangle covers no pixels. The message is therefore about an
    // empty list and not about an invalid region.
    EXPECT_FALSE(a->regionStats(s, std::make_shared<RectRegion>(rect(9, 9, 2, 2))));
    EXPECT_EQ(TavixTA::lastError(), 0x57u);
    EXPECT_EQ(LastError::message, "Input points is empty.");
    EXPECT_TRUE(s.points.empty());
    apitest::expectSameScalars(s, sentinelStats());
}

TEST(RegionStatsRefused, NoFrameIsReportedByTheCalculator)
{
    for (int version : apitest::kVersions) {
        SCOPED_TRACE(version);
        // This analyzer is never handed a frame through changeSrc. The code is the same 0x5002 as
        // for a frame without usable data, so the message, "Raw is empty." against "Raw is
        // invalid.", is what tells the two apart.
        TempAnalyzer a(apitest::cameraParameters(version), mResolution{W, H});
        apitest::feed(a);
        MeasurementStats s = sentinelStats();
        LastError::code = 0;
        EXPECT_FALSE(a.regionStats(s, std::make_shared<PointRegion>(Coordinate2D{1, 1})));
        EXPECT_EQ(TavixTA::lastError(), 0x5002u);
        EXPECT_EQ(LastError::message, "Raw is empty.");
        EXPECT_TRUE(s.points.empty());
        apitest::expectSameScalars(s, sentinelStats());
    }
}

// A region whose pixel list cannot be had, as when memory runs out: it sets
// its own code and gives no list.
class ListlessRegion : public PointRegion {
public:
    // The base gets a real pixel so that the region passes the validity check, and the failure
    // comes from pointsPtr alone.
    ListlessRegion() : PointRegion(Coordinate2D{1, 1}) {}
    PointListPtr pointsPtr() override
    {
        // No other check in these tests expects this code, so finding it afterwards shows that the
        // analyzer kept the region's code and did not put its own in its place.
        setLastError(0x50C9);
        return nullptr;
    }
};

TEST(RegionStatsRefused, ARegionWithoutAListFailsWithItsOwnCodeAndNothingIsMeasured)
{
    TempAnalyzer a(apitest::cameraParameters(1), mResolution{W, H});
    auto fake = std::make_shared<FakeCalculator>();
    seam::installCalculator(a, fake);
    MeasurementStats s = sentinelStats();
    LastError::code = 0;
    LogCapture log;
    EXPECT_FALSE(a.regionStats(s, std::make_shared<ListlessRegion>()));
    EXPECT_EQ(TavixTA::lastError(), 0x50C9u);
    EXPECT_TRUE(log.records().empty());
    EXPECT_TRUE(s.points.empty());
    apitest::expectSameScalars(s, sentinelStats());
    // The fake saw no call at all, so the emptied points are the analyzer's doing and not the
    // result of a measurement.
    EXPECT_TRUE(fake->log->calls.empty());
    EXPECT_FALSE(a.regionStatsETC(s, std::make_shared<ListlessRegion>()));
}

TEST(RegionStatsRefused, AFailedMeasurementLeavesPointsEmptyAndAddsNothing)
{
    TempAnalyzer a(apitest::cameraParameters(1), mResolution{W, H});
    auto fake = std::make_shared<FakeCalculator>();
    seam::installCalculator(a, fake);
    a.changeSrc(apitest::sceneFrame());
    fake->result = false;
    // The script writes maxGray before it fails. The sentinel scalars checked below can only
    // survive if the analyzer measures into special points of its own and copies them to the
    // host's record after success.
    fake->measureScript = [](std::vector<MeasurementPoint>& out, ITempCalculator::MeasureSpecialPoints& sp,
                             const ITempCalculator::PointList&) {
        out.clear();
        sp.maxGray = 1;  // special points filled, as the calculators do
        return false;
    };
    MeasurementStats s = sentinelStats();
    LastError::code = 0;
    LogCapture log;
    EXPECT_FALSE(a.regionStats(s, std::make_shared<PointRegion>(Coordinate2D{1, 1})));
    // The fake sets no error, so a code of 0 and an empty log show that the analyzer adds nothing
    // when a measurement fails. Reporting is left to the calculator, and a real one would
    // otherwise have its failure logged twice.
    EXPECT_EQ(LastError::code, 0u);
    EXPECT_TRUE(log.records().empty());
    EXPECT_TRUE(s.points.empty());
    apitest::expectSameScalars(s, sentinelStats());
    fake->log->calls.clear();
    EXPECT_FALSE(a.regionStatsETC(s, std::make_shared<PointRegion>(Coordinate2D{1, 1})));
    // The log was cleared just before, so this is the complete sequence for regionStatsETC. The
    // failed measurement ends it before a calculator is cloned for the gray conversion.
    EXPECT_EQ(fake->log->calls, (std::vector<std::string>{"measureWithSpecialPt"}));  // no clone
}

TEST(RegionStatsRefused, AFrameWithoutDataAfterMeasuringIsRawInvalid)
{
    struct Case {
        const char* what;
        RawDataInfo frame;
    };
    RawDataInfo widthZero = apitest::sceneFrame();
    widthZero.resolution.width = 0;
    RawDataInfo noData;
    noData.resolution = {W, H};
    // The frame claims a resolution and a size but has no buffer behind them, so a check of those
    // two fields alone would let it through.
    noData.data.size = 8;
    for (const Case& c : {Case{"width 0", widthZero}, Case{"no buffer", noData}}) {
        SCOPED_TRACE(c.what);
        TempAnalyzer a(apitest::cameraParameters(1), mResolution{W, H});
        // The fake measures without needing a usable frame, which lets the call get as far as the
        // analyzer's own check of the frame after the measurement.
        auto fake = std::make_shared<FakeCalculator>();
        seam::installCalculator(a, fake);
        a.changeSrc(c.frame);
        MeasurementStats s = sentinelStats();
        LogCapture log;
        EXPECT_FALSE(a.regionStats(s, std::make_shared<PointRegion>(Coordinate2D{2, 1})));
        EXPECT_EQ(TavixTA::lastError(), 0x5002u);
        EXPECT_EQ(LastError::message, "Raw is invalid.");
        const auto records = log.records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].file, "TavixTA.cpp");
        EXPECT_EQ(records[0].message, "[0x0005002] Raw is invalid.");
        // In this failure the points are already new while the scalars are still the host's old
        // ones. The record is then a mixture, so the return value has to be checked before it is
        // used.
        ASSERT_EQ(s.points.size(), 1u);  // filled by the measurement
        EXPECT_EQ(s.points[0].position, (Coordinate2D{2, 1}));
        apitest::expectSameScalars(s, sentinelStats());
    }
}

// A failure stays the thread's last error through later successful calls.
TEST(RegionStatsRefused, TheFailureOutlivesALaterSuccess)
{
    auto a = apitest::rigAnalyzer(1);
    MeasurementStats s;
    LastError::code = 0;
    EXPECT_FALSE(a->regionStats(s, nullptr));
    // 87 is 0x57 in decimal. The successful calls that follow do not reset it, so a host can rely
    // on the last error only after a call has returned false.
    EXPECT_EQ(TavixTA::lastError(), 87u);
    ASSERT_TRUE(a->regionStats(s, std::make_shared<PointRegion>(Coordinate2D{500, 380})));
    EXPECT_EQ(TavixTA::lastError(), 87u);
    EXPECT_TRUE(a->regionStatsETC(s, std::make_shared<RectRegion>(rect(0, 0, W - 1, H - 1))));
    EXPECT_EQ(TavixTA::lastError(), 87u);
}

// ---- shapes ----

TEST(RegionStatsShapes, APointRegionIsItsOwnExtremeAverageAndCentre)
{
    const Coordinate2D p{500, 380};
    const uint16_t gray = apitest::sceneGray(apitest::sceneFrame(), p);
    for (int version : apitest::kVersions) {
        SCOPED_TRACE(version);
        auto a = apitest::rigAnalyzer(version);
        int32_t t = 0;
        ASSERT_TRUE(a->calculate(t, p));
        MeasurementStats s = sentinelStats();
        ASSERT_TRUE(a->regionStats(s, std::make_shared<PointRegion>(p)));
        ASSERT_EQ(s.points.size(), 1u);
        EXPECT_EQ(s.points[0].position, p);
        EXPECT_EQ(s.points[0].temperature, t);
        for (const MeasurementPoint* m : {&s.maxPoint, &s.minPoint, &s.centerPoint}) {
            EXPECT_EQ(m->position, p);
            EXPECT_EQ(m->temperature, t);
        }
        EXPECT_EQ(s.maxGray, gray);
        EXPECT_EQ(s.minGray, gray);
        EXPECT_EQ(s.avgGray, gray);
        EXPECT_EQ(s.centerGray, gray);
        Direct d = measureDirectly(version, {p});
        // The average is compared with the calculator's own and not with `t`, so a difference from
        // averaging in the calculator would not count against the analyzer.
        EXPECT_EQ(s.avgTemperature, d.special.avgTemperature);
    }
}

TEST(RegionStatsShapes, TheFullFrameRectangleHoldsEveryPixelWithItsCentreEntry)
{
    const Coordinate2D centre{320, 256};  // (639 + 1) >> 1, (511 + 1) >> 1
    const uint16_t gray = apitest::sceneGray(apitest::sceneFrame(), centre);
    for (int version : apitest::kVersions) {
        SCOPED_TRACE(version);
        auto a = apitest::rigAnalyzer(version);
        MeasurementStats s = sentinelStats();
        ASSERT_TRUE(a->regionStats(s, std::make_shared<RectRegion>(rect(0, 0, W - 1, H - 1))));
        ASSERT_EQ(s.points.size(), size_t(W) * H);
        // The list runs row by row, so the centre is entry 256 * 640 + 320 = 164160. Its position
        // is checked next, which would expose a list in column order.
        const size_t index = size_t(centre.y) * W + centre.x;
        EXPECT_EQ(s.points[index].position, centre);
        EXPECT_EQ(s.centerPoint.position, centre);
        EXPECT_EQ(s.centerPoint.temperature, s.points[index].temperature);
        EXPECT_EQ(s.centerGray, gray);
        expectStatsFromCalculator(s, measureDirectly(version, tavix_test::scene::fullFrame()));
    }
}

TEST(RegionStatsShapes, ARectangleInsideTheFrameHasItsCentreAt150)
{
    const Coordinate2D centre{150, 150};
    const uint16_t gray = apitest::sceneGray(apitest::sceneFrame(), centre);
    // The expected list is built row by row with both corners included, as the region must do,
    // because positions are compared index by index. It holds 100 * 100 = 10000 pixels.
    std::vector<Coordinate2D> list;
    for (uint32_t y = 100; y <= 199; ++y)
        for (uint32_t x = 100; x <= 199; ++x) list.push_back({x, y});
    for (int version : apitest::kVersions) {
        SCOPED_TRACE(version);
        auto a = apitest::rigAnalyzer(version);
        MeasurementStats s = sentinelStats();
        ASSERT_TRUE(a->regionStats(s, std::make_shared<RectRegion>(rect(100, 100, 199, 199))));
        ASSERT_EQ(s.points.size(), 10000u);
        // The centre is (100 + 199 + 1) >> 1 = 150 on both axes, which is row 50 and column 50 of
        // the rectangle, so entry 5050.
        const MeasurementPoint& entry = s.points[50 * 100 + 50];
        ASSERT_EQ(entry.position, centre);
        EXPECT_EQ(s.centerPoint.position, centre);
        EXPECT_EQ(s.centerPoint.temperature, entry.temperature);
        EXPECT_EQ(s.centerGray, gray);
        int32_t t = 0;
        ASSERT_TRUE(a->calculate(t, centre));
        EXPECT_EQ(s.centerPoint.temperature, t);
        expectStatsFromCalculator(s, measureDirectly(version, list));
    }
}

TEST(RegionStatsShapes, ShapesWithoutACentreLeaveTheHostsCentre)
{
    struct Case {
        const char* what;
        std::shared_ptr<Region> region;
    };
    const Case cases[] = {
        {"polygon", std::make_shared<PolygonRegion>(std::vector<Coordinate2D>{{100, 100}, {300, 120}, {200, 300}})},
        {"ellipse", std::make_shared<EllipseRegion>(rect(440, 330, 560, 430))},
        {"line", std::make_shared<LineRegion>(Coordinate2D{0, 0}, Coordinate2D{639, 511})},
        {"polyline", std::make_shared<FoldLineRegion>(std::vector<Coordinate2D>{{10, 10}, {200, 10}, {300, 400}})},
    };
    for (int version : apitest::kVersions) {
        auto a = apitest::rigAnalyzer(version);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " v" + std::to_string(version));
            MeasurementStats s = sentinelStats();
            ASSERT_TRUE(a->regionStats(s, c.region));
            // The centre fields are not cleared for these shapes. A host that reuses one record
            // still finds the centre of an earlier region in it.
            apitest::expectSameCentre(s, sentinelStats());
            expectStatsFromCalculator(s, measureDirectly(version, c.region->points()));
        }
    }
}

TEST(RegionStatsShapes, TheSameRecordTwiceGivesTheSamePoints)
{
    auto a = apitest::rigAnalyzer(1);
    auto region = std::make_shared<EllipseRegion>(rect(100, 100, 140, 130));
    MeasurementStats s;
    ASSERT_TRUE(a->regionStats(s, region));
    // A copy is needed because the second call overwrites s.points. Equal sizes afterwards show
    // that the points are replaced and not appended, and the check for an empty list keeps the
    // comparison from passing with nothing to compare.
    const std::vector<MeasurementPoint> first = s.points;
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(a->regionStats(s, region));
    ASSERT_EQ(s.points.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(s.points[i].position, first[i].position);
        EXPECT_EQ(s.points[i].temperature, first[i].temperature);
    }
}

TEST(RegionStatsShapes, ThePixelListIsMadeOnceAndHandedOverUnchanged)
{
    TempAnalyzer a(apitest::cameraParameters(1), mResolution{W, H});
    auto fake = std::make_shared<FakeCalculator>();
    seam::installCalculator(a, fake);
    a.changeSrc(apitest::sceneFrame());
    auto region = std::make_shared<RectRegion>(rect(0, 0, 3, 3));
    MeasurementStats s;
    ASSERT_TRUE(a.regionStats(s, region));
    const Region::PointListPtr cached = region->pointsPtr();
    // Comparing addresses shows that the calculator received the region's own cached list and not
    // a copy of it. The same address after the second call shows that the list was not built
    // again.
    EXPECT_EQ(fake->log->lastList, cached.get());
    ASSERT_TRUE(a.regionStats(s, region));
    EXPECT_EQ(fake->log->lastList, cached.get());
    EXPECT_EQ(region.use_count(), 1);  // the analyzer keeps no share
}

// The centre entry is found by position; when there is none, or the centre
// is off the frame, the centre's position is set and the rest stays.
class CentredRegion : public Region {
public:
    // The list and the centre are given independently, so the centre can be missing from the list,
    // appear twice or lie off the frame.
    CentredRegion(PointList list, Coordinate2D centre) : list_(std::move(list)), centre_(centre) {}
    bool isNull() const override { return false; }
    PointList points() const override { return list_; }
    Coordinate2D centerPoint() const override { return centre_; }
    bool equal(const Region*) override { return false; }
    Region* clone() const override { return new CentredRegion(*this); }

private:
    PointList list_;
    Coordinate2D centre_;
};

TEST(RegionStatsShapes, TheCentreEntryIsFoundByPosition)
{
    TempAnalyzer a(apitest::cameraParameters(1), mResolution{W, H});
    auto fake = std::make_shared<FakeCalculator>();  // entry i gets 100 * i
    seam::installCalculator(a, fake);
    a.changeSrc(apitest::sceneFrame());
    const RawDataInfo frame = apitest::sceneFrame();
    struct Case {
        const char* what;
        Region::PointList list;
        Coordinate2D centre;
        bool found;
        int32_t temperature;
    };
    // Temperatures follow from the index: the third entry has index 2 and gives 200. With (7, 7)
    // at indices 1 and 2 the first match wins, giving 100. The pixel (640, 3) is in the list, and
    // the fake accepts it, but the frame has no gray value there, so neither the centre
    // temperature nor the centre gray is written.
    const Case cases[] = {
        {"third entry", {{5, 5}, {6, 5}, {7, 7}}, {7, 7}, true, 200},
        {"first of two", {{5, 5}, {7, 7}, {7, 7}}, {7, 7}, true, 100},
        {"not in the list", {{5, 5}, {6, 5}}, {7, 7}, false, 0},
        {"in the list but off the frame", {{5, 5}, {W, 3}}, {W, 3}, false, 0},
        {"below the frame", {{0, H}}, {0, H}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeasurementStats s = sentinelStats();
        ASSERT_TRUE(a.regionStats(s, std::make_shared<CentredRegion>(c.list, c.centre)));
        EXPECT_EQ(s.centerPoint.position, c.centre);
        if (c.found) {
            EXPECT_EQ(s.centerPoint.temperature, c.temperature);
            EXPECT_EQ(s.centerGray, apitest::sceneGray(frame, c.centre));
        } else {
            EXPECT_EQ(s.centerPoint.temperature, sentinelStats().centerPoint.temperature);
            EXPECT_EQ(s.centerGray, sentinelStats().centerGray);
        }
        // The special points are copied as the calculator gave them.
        EXPECT_EQ(s.minGray, 1);
        EXPECT_EQ(s.maxGray, 2);
        EXPECT_EQ(s.avgGray, 3);
        EXPECT_EQ(s.avgTemperature, 4);
        EXPECT_EQ(s.minPoint.position, c.list.front());
        EXPECT_EQ(s.maxPoint.position, c.list.back());
    }
}

// ---- regionStatsETC ----

TEST(RegionStatsETC, WithoutCompensationTheGrayCalculatorConvertsThroughACopyOfTheCalculator)
{
    for (int version : apitest::kVersions) {
        SCOPED_TRACE(version);
        auto a = apitest::rigAnalyzer(version);
        MeasurementStats s;
        GrayCalculator g = a->regionStatsETC(s, std::make_shared<RectRegion>(rect(480, 360, 520, 400)));
        ASSERT_TRUE(g);
        // The calculator's inverse conversion, not the line: compare with the
        // analyzer's own calculator.
        const ITempCalculator& calc = *seam::calculatorOf(*a);
        // Temperatures count 8192 steps per degC, so the last value is 100 degC. It is tried along
        // with the two extremes of the region.
        for (int32_t t : {s.minPoint.temperature, s.maxPoint.temperature, 100 * 8192}) {
            uint16_t viaGray = 0, direct = 0;
            ASSERT_TRUE(g.gray(viaGray, t));
            ASSERT_TRUE(const_cast<ITempCalculator&>(calc).gray(direct, t));
            // A GrayCalculator never returns gray 0 but raises it to 1, so a direct result of 0
            // has to be compared as 1.
            EXPECT_EQ(viaGray, direct == 0 ? 1 : direct) << t;
        }
        // The copy lives on without the analyzer.
        uint16_t before = 0, after = 0;
        ASSERT_TRUE(g.gray(before, 90 * 8192));
        // Destroying the analyzer shows that `g` owns its copy and does not refer back into the
        // analyzer.
        a.reset();
        ASSERT_TRUE(g.gray(after, 90 * 8192));
        EXPECT_EQ(after, before);
    }
}

// The fake's measurement of any list: the coldest pixel (gray 8000, 20 degC)
// at the first entry, the hottest (9000, 30 degC) at the last.
void coldestFirstHottestLast(FakeCalculator& fake)
{
    fake.measureScript = [](std::vector<MeasurementPoint>& out, ITempCalculator::MeasureSpecialPoints& sp,
                            const ITempCalculator::PointList& list) {
        // The list gets one default entry per pixel so that its length fits the region. What
        // matters is the special points, which define a line of 1000 gray over 10 degC, or 100
        // gray per degC.
        out.assign(list.size(), MeasurementPoint{});
        sp.minPoint = {list.front(), 163840};
        sp.minGray = 8000;
        sp.maxPoint = {list.back(), 245760};
        sp.maxGray = 9000;
        return true;
    };
}

TEST(RegionStatsETC, TheCopyIsMadeByTheCalculatorsCloneAndTheLineRunsColdestFirst)
{
    TempAnalyzer a(apitest::cameraParameters(1), mResolution{W, H});
    auto fake = std::make_shared<FakeCalculator>();
    seam::installCalculator(a, fake);
    a.changeSrc(apitest::sceneFrame());
    coldestFirstHottestLast(*fake);
    fake->log->calls.clear();
    // A copy made while the calculator fails: the line through the extremes
    // answers.
    fake->result = false;
    MeasurementStats s;
    GrayCalculator g = a.regionStatsETC(s, std::make_shared<RectRegion>(rect(0, 0, 9, 9)));
    ASSERT_TRUE(g);
    EXPECT_EQ(fake->log->calls, (std::vector<std::string>{"measureWithSpecialPt", "clone"}));
    uint16_t out = 0;
    ASSERT_TRUE(g.gray(out, 204800));
    EXPECT_EQ(out, 8500);
    // The midpoint alone would not reveal swapped grays, because 25 degC gives 8500 either way. At
    // 0 degC the right line gives 8000 - 20 * 100 = 6000, while a swapped one would give 11000.
    ASSERT_TRUE(g.gray(out, 0));
    EXPECT_EQ(out, 6000);
    EXPECT_EQ(fake->log->calls.back(), "gray");  // the copy was asked first (it shares the log)
    // A copy made while it succeeds answers itself.
    fake->result = true;
    fake->grayOut = 4321;
    GrayCalculator h = a.regionStatsETC(s, std::make_shared<RectRegion>(rect(0, 0, 9, 9)));
    ASSERT_TRUE(h.gray(out, 204800));
    EXPECT_EQ(out, 4321);
}

TEST(RegionStatsETC, WithCompensationTheGrayCalculatorIsTheLineAlone)
{
    TempAnalyzer a(apitest::cameraParameters(1, /*sse*/ true), mResolution{W, H});
    auto fake = std::make_shared<FakeCalculator>(apitest::cameraParameters(1, true));
    seam::installCalculator(a, fake);
    a.changeSrc(apitest::sceneFrame());
    coldestFirstHottestLast(*fake);
    // This value differs from what the line gives, so a calculator that was consulted and answered
    // would show up as 4321 in place of 8500.
    fake->grayOut = 4321;
    fake->log->calls.clear();
    MeasurementStats s;
    GrayCalculator g = a.regionStatsETC(s, std::make_shared<RectRegion>(rect(0, 0, 9, 9)));
    ASSERT_TRUE(g);
    EXPECT_EQ(fake->log->calls, (std::vector<std::string>{"measureWithSpecialPt"}));  // no copy
    uint16_t out = 0;
    ASSERT_TRUE(g.gray(out, 204800));
    EXPECT_EQ(out, 8500);
    ASSERT_TRUE(g.gray(out, 0));
    EXPECT_EQ(out, 6000);
    // The log is still unchanged after two conversions, so they were answered without asking the
    // calculator.
    EXPECT_EQ(fake->log->calls, (std::vector<std::string>{"measureWithSpecialPt"}));
}

TEST(RegionStatsETC, WithCompensationOnARealCameraNoCalculatorIsCopied)
{
    for (int version : apitest::kVersions) {
        SCOPED_TRACE(version);
        auto a = apitest::rigAnalyzer(version, /*sse*/ true);
        MeasurementStats s;
        GrayCalculator g = a->regionStatsETC(s, std::make_shared<RectRegion>(rect(480, 360, 520, 400)));
        ASSERT_TRUE(g);
        // With equal extremes the line would be flat or undefined, and the checks below would say
        // nothing about its slope.
        ASSERT_NE(s.maxGray, s.minGray);
        // The line through the extremes gives them back.
        uint16_t out = 0;
        ASSERT_TRUE(g.gray(out, s.minPoint.temperature));
        EXPECT_EQ(out, s.minGray);
        ASSERT_TRUE(g.gray(out, s.maxPoint.temperature));
        EXPECT_NEAR(out, s.maxGray, 1);  // the far end carries the line's rounding
        // The analyzer remains the single owner, so the gray calculator was not given a share of
        // the analyzer's calculator either.
        EXPECT_EQ(seam::calculatorOf(*a).use_count(), 1);
    }
}

}  // namespace
