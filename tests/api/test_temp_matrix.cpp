// Statistics over a float temperature image: conversion at construction,
// bounds of the lookups, region statistics, and what failures leave behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include <TavixSDK/Region.h>
#include <TavixSDK/TavixTA.h>
#include <TavixSDK/TempMatrix.h>

#include "LogCapture.h"
#include "StatsRecords.h"
#include "frame/LastError.h"

using namespace TavixSDK;
using apitest::LogCapture;
using apitest::expectSameStats;
using apitest::rect;
using apitest::sentinelStats;

namespace {

// These are the two ends that conversion saturates to: products at or above 2^31 are expected as
// kMax, those below -2^31 and NaN as kMin.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The block is sized from the number of values and not from w * h, so the caller has to pass
// exactly w * h values in row order to get a usable image. An empty vector leaves the block
// unallocated.
IRDataInfo image(uint32_t w, uint32_t h, const std::vector<float>& values)
{
    IRDataInfo info;
    info.width = w;
    info.height = h;
    if (!values.empty()) {
        info.data.allocate(values.size() * sizeof(float));
        // The length is taken from the block, so this relies on allocate() having set size to the
        // requested byte count; a larger size would read past the end of values.
        std::memcpy(info.data.data.get(), values.data(), info.data.size);
    }
    return info;
}

// The same image with a data block of exactly `bytes` bytes.
IRDataInfo withBlockSize(uint32_t w, uint32_t h, uint64_t bytes)
{
    IRDataInfo info;
    info.width = w;
    info.height = h;
    // With 0 bytes nothing is allocated, whatever the dimensions say. That lets a test claim 65536
    // x 65536 pixels without needing the memory.
    if (bytes) {
        info.data.allocate(bytes);
        std::memset(info.data.data.get(), 0, bytes);
    }
    return info;
}

// 1/8192 degC values as the floats that carry them exactly.
std::vector<float> fromFixed(const std::vector<int32_t>& v)
{
    // Dividing by 2^13 changes only the exponent, so the exactness depends on the cast: the
    // integer may have at most 24 significant bits. 2147483520 (2^31 - 128) qualifies, while
    // 2147483647 would round up to 2^31 and come back saturated.
    std::vector<float> out;
    for (int32_t t : v) out.push_back(static_cast<float>(t) / 8192.0f);
    return out;
}

int32_t entry(TempMatrix& m, uint32_t x, uint32_t y)
{
    // The filler makes an output that was never written stand out in the comparison. The check
    // below is non-fatal, so a failed lookup still returns to the caller and is reported with its
    // position.
    int32_t t = 0x5A5A5A5A;
    EXPECT_TRUE(m.temp(t, Coordinate2D{x, y})) << x << "," << y;
    return t;
}

TEST(TempMatrixBuild, ConvertsEveryValueOnceIntoRows)
{
    // Values are stored in units of 1/8192 degC with the fraction dropped: 36.6 * 8192 is about
    // 299827.2 and becomes 299827. It is the third value, so with a width of 2 it lands at column
    // 0 of row 1.
    TempMatrix m(image(2, 2, {20.0f, -0.5f, 36.6f, 100.0f}));
    EXPECT_EQ(entry(m, 0, 0), 163840);
    EXPECT_EQ(entry(m, 1, 0), -4096);
    EXPECT_EQ(entry(m, 0, 1), 299827);
    EXPECT_EQ(entry(m, 1, 1), 819200);
    float c = 0.0f;
    ASSERT_TRUE(m.temp(c, Coordinate2D{1, 0}));
    EXPECT_EQ(c, -0.5f);
    ASSERT_TRUE(m.temp(c, Coordinate2D{0, 1}));
    // The float overload gives back the stored integer divided by 8192, not the original input:
    // 299827 / 8192 is about 36.59998. The -0.5 above survives unchanged because -4096 / 8192 is
    // exact.
    EXPECT_EQ(c, 299827.0f / 8192.0f);

    // A host may build the matrix straight from its image.
    TempMatrix fromImage = image(1, 1, {36.6f});
    EXPECT_EQ(entry(fromImage, 0, 0), 299827);
}

TEST(TempMatrixBuild, ValuesOutsideTheIntegerRangeSaturateAndNaNIsBelowAbsoluteZero)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value;
        int32_t expected;
    };
    // Casting a float outside the int32_t range, or NaN, is undefined in C++, so the limits have
    // to be decided before the cast. The first two rows are neighbouring floats on either side of
    // the upper limit. NaN compares false with everything and would slip through plain range
    // comparisons.
    const Case cases[] = {
        {262143.984375f, 2147483520},  // the largest product below 2^31
        {262144.0f, kMax},             // 2^31 exactly
        {1.0e30f, kMax},
        {inf, kMax},
        {-262144.0f, kMin},            // -2^31 fits
        {-262145.0f, kMin},
        {-1.0e30f, kMin},
        {-inf, kMin},
        {nan, kMin},
        {-nan, kMin},
        {-0.00006103515625f, 0},       // -0.5 / 8192 truncates toward zero
        {0.000244140625f, 2},
    };
    std::vector<float> values;
    for (const Case& c : cases) values.push_back(c.value);
    // All cases form one row, so the column of an entry is the index of its case.
    TempMatrix m(image(static_cast<uint32_t>(values.size()), 1, values));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entry(m, static_cast<uint32_t>(i), 0), cases[i].expected);
    }
}

// Every malformed image gives an empty matrix: lookups fail as outside and
// statistics as not initialised.
TEST(TempMatrixBuild, MalformedImagesGiveAnEmptyMatrix)
{
    struct Case {
        const char* what;
        IRDataInfo info;
    };
    IRDataInfo noBuffer;
    noBuffer.width = 2;
    noBuffer.height = 2;
    // 16 is the right size for 2 x 2 floats, so only the missing buffer can give this image away.
    noBuffer.data.size = 16;  // a size without a buffer
    // The 15 and 17 byte blocks sit on either side of the 16 that 2 x 2 floats need, so the size
    // must match exactly. In the last row, 32-bit arithmetic would give 0xFFFFFFFF * 0xFFFFFFFF =
    // 1 pixel, or 4 bytes, which equals the block size.
    Case cases[] = {
        {"15-byte block", withBlockSize(2, 2, 15)},
        {"17-byte block", withBlockSize(2, 2, 17)},
        {"0 x 0, empty block", withBlockSize(0, 0, 0)},
        {"0 x 2, empty block", withBlockSize(0, 2, 0)},
        {"2 x 0, empty block", withBlockSize(2, 0, 0)},
        {"0 x 0 with bytes", withBlockSize(0, 0, 4)},
        {"size without buffer", noBuffer},
        // Products that wrap in 32 bits to the block's size of 0.
        {"65536 x 65536, empty block", withBlockSize(65536, 65536, 0)},
        {"2^30 x 1, empty block", withBlockSize(0x40000000u, 1, 0)},
        // w * h * 4 wraps even in 64 bits.
        {"2^31 x 2^31, empty block", withBlockSize(0x80000000u, 0x80000000u, 0)},
        {"max x max, 4 bytes", withBlockSize(0xFFFFFFFFu, 0xFFFFFFFFu, 4)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempMatrix m(c.info);
        // Both positions lie inside the 2 x 2 size some of these images claim, so a matrix that
        // kept the dimensions of a rejected image would accept them.
        for (Coordinate2D p : {Coordinate2D{0, 0}, Coordinate2D{1, 1}}) {
            int32_t t = 77;
            // The code outlives each call, so without this reset a value left by the previous
            // lookup could satisfy the check below.
            LastError::code = 0;
            LogCapture log;
            EXPECT_FALSE(m.temp(t, p));
            EXPECT_EQ(t, 77);
            EXPECT_EQ(TavixTA::lastError(), 0x57u);
            EXPECT_EQ(LastError::message, "Input pos is outside.");
            EXPECT_EQ(log.messages(), (std::vector<std::string>{"ERROR [0x0000057] Input pos is outside."}));
        }
        MeasurementStats s = sentinelStats();
        LogCapture log;
        // Rectangle corners are inclusive, so this is a valid region of one pixel and the refusal
        // can only come from the matrix. The code still holds 0x57 from the lookups, which shows
        // that this call replaced it.
        EXPECT_FALSE(m.regionStats(s, std::make_shared<RectRegion>(rect(0, 0, 0, 0))));
        EXPECT_EQ(TavixTA::lastError(), 0x5003u);
        EXPECT_EQ(LastError::message, "Lib is not initialized.");
        EXPECT_EQ(log.messages(), (std::vector<std::string>{"ERROR [0x0005003] Lib is not initialized."}));
        expectSameStats(s, sentinelStats());
    }
}

TEST(TempMatrixLookup, BoundsAreTheImageSize)
{
    TempMatrix m(image(3, 2, {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(entry(m, 2, 1), 6 * 8192);
    EXPECT_EQ(entry(m, 0, 0), 1 * 8192);
    // x and y have to be checked separately: (3, 0) flattens to index 3, which exists in this 3 x
    // 2 image as the first pixel of row 1.
    const Coordinate2D outside[] = {{3, 0}, {0, 2}, {3, 2}, {0xFFFFFFFFu, 0}, {0, 0xFFFFFFFFu},
                                    {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const Coordinate2D& p : outside) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        int32_t t = 55;
        float f = 5.5f;
        LogCapture log;
        LastError::code = 0;
        EXPECT_FALSE(m.temp(t, p));
        EXPECT_EQ(TavixTA::lastError(), 0x57u);
        // Cleared again so that the float overload has to set the code itself. Both overloads
        // share one log capture, hence the two records expected below.
        LastError::code = 0;
        EXPECT_FALSE(m.temp(f, p));
        EXPECT_EQ(TavixTA::lastError(), 0x57u);
        EXPECT_EQ(t, 55);
        EXPECT_EQ(f, 5.5f);
        const auto records = log.records();
        ASSERT_EQ(records.size(), 2u);
        for (const auto& r : records) {
            EXPECT_EQ(r.level, "ERROR");
            EXPECT_EQ(r.file, "TavixTA.cpp");
            EXPECT_EQ(r.message, "[0x0000057] Input pos is outside.");
            EXPECT_NE(r.function.find("TempMatrix::temp"), std::string::npos) << r.function;
        }
    }
}

TEST(TempMatrixLookup, SuccessLeavesAnEarlierFailureInPlace)
{
    TempMatrix m(image(1, 1, {1.0f}));
    int32_t t = 0;
    EXPECT_FALSE(m.temp(t, Coordinate2D{1, 0}));
    EXPECT_TRUE(m.temp(t, Coordinate2D{0, 0}));
    // A successful call does not clear the code, so callers must go by the return value;
    // lastError() only has meaning after a failure.
    EXPECT_EQ(TavixTA::lastError(), 0x57u);
}

TEST(TempMatrixStats, FullImageRectangleGivesEveryPixelRowByRow)
{
    // The pairs of equal values create a tie for both extremes, and the average is 28 / 4 = 7.
    TempMatrix m(image(2, 2, fromFixed({5, 9, 9, 5})));
    MeasurementStats s = sentinelStats();
    ASSERT_TRUE(m.regionStats(s, std::make_shared<RectRegion>(rect(0, 0, 1, 1))));
    ASSERT_EQ(s.points.size(), 4u);
    const Coordinate2D order[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const int32_t temps[] = {5, 9, 9, 5};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.points[i].position, order[i]);
        EXPECT_EQ(s.points[i].temperature, temps[i]);
    }
    // Ties keep the first occurrence.
    EXPECT_EQ(s.maxPoint.position, (Coordinate2D{1, 0}));
    EXPECT_EQ(s.maxPoint.temperature, 9);
    EXPECT_EQ(s.minPoint.position, (Coordinate2D{0, 0}));
    EXPECT_EQ(s.minPoint.temperature, 5);
    EXPECT_EQ(s.avgTemperature, 7);
    // Never written: the gray fields and the centre.
    const MeasurementStats before = sentinelStats();
    EXPECT_EQ(s.maxGray, before.maxGray);
    EXPECT_EQ(s.minGray, before.minGray);
    EXPECT_EQ(s.avgGray, before.avgGray);
    apitest::expectSameCentre(s, before);
}

TEST(TempMatrixStats, AverageTruncatesTowardZeroWithoutOverflow)
{
    struct Case {
        std::vector<int32_t> values;
        int32_t average;
    };
    // The sum -3 over 2 values gives -1, where rounding down would give -2. In the mixed case the
    // sum is -128, giving -64.
    const Case cases[] = {
        {{1, 2}, 1},
        {{-1, -2}, -1},
        {{2147483520, 2147483520}, 2147483520},    // the sum needs more than 32 bits
        {{-2147483648, -2147483648}, -2147483648},
        {{-2147483648, 2147483520}, -64},
        {{7}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.average);
        const uint32_t n = static_cast<uint32_t>(c.values.size());
        TempMatrix m(image(n, 1, fromFixed(c.values)));
        MeasurementStats s;
        // A line leaves out its end point, so ending at column n, one past the image, covers
        // exactly columns 0 to n - 1.
        ASSERT_TRUE(m.regionStats(s, std::make_shared<LineRegion>(Coordinate2D{0, 0}, Coordinate2D{n, 0})));
        ASSERT_EQ(s.points.size(), n);
        EXPECT_EQ(s.avgTemperature, c.average);
    }
}

TEST(TempMatrixStats, ExtremesAreTheFirstOccurrenceInListOrder)
{
    // Polyline order visits column 2 before column 0.
    TempMatrix m(image(4, 1, fromFixed({3, 8, 3, 8})));
    MeasurementStats s;
    const std::vector<Coordinate2D> path = {{3, 0}, {2, 0}, {0, 0}};
    ASSERT_TRUE(m.regionStats(s, std::make_shared<FoldLineRegion>(path)));
    ASSERT_EQ(s.points.size(), 3u);  // (3,0), (2,0), (1,0)
    // The temperatures in list order are 8, 3, 8. The tied maximum goes to column 3, which is
    // visited first, although column 1 comes earlier in the image.
    EXPECT_EQ(s.maxPoint.position, (Coordinate2D{3, 0}));
    EXPECT_EQ(s.minPoint.position, (Coordinate2D{2, 0}));
}

TEST(TempMatrixStats, RefusedRegionsLeaveTheStatisticsAlone)
{
    TempMatrix m(image(4, 4, std::vector<float>(16, 1.0f)));
    struct Case {
        const char* what;
        std::shared_ptr<Region> region;
        uint64_t code;
        const char* text;
    };
    // Both kinds of refusal share code 0x57, and only the text tells an invalid region from one
    // that reaches outside. The line to (6, 2) and the rectangle ending at row 4 begin with pixels
    // inside the image, so results must not reach the caller's statistics until every position has
    // passed.
    const Case cases[] = {
        {"no region", nullptr, 0x57, "Input region is invalid."},
        {"unset point", std::make_shared<PointRegion>(Coordinate2D{0xFFFFFFFFu, 0xFFFFFFFFu}), 0x57,
         "Input region is invalid."},
        {"line with an unset end", std::make_shared<LineRegion>(Coordinate2D{1, 1}, Coordinate2D{0xFFFFFFFFu, 0xFFFFFFFFu}),
         0x57, "Input region is invalid."},
        {"reversed rectangle", std::make_shared<RectRegion>(rect(3, 0, 0, 3)), 0x57, "Input region is invalid."},
        {"polygon without pixels",
         std::make_shared<PolygonRegion>(std::vector<Coordinate2D>{{0, 0}, {0xFFFFFFFFu, 0xFFFFFFFFu}, {1, 1}}), 0x57,
         "Input region is invalid."},
        {"line leaving the image", std::make_shared<LineRegion>(Coordinate2D{0, 0}, Coordinate2D{6, 2}), 0x57,
         "Input pos is outside."},
        {"point outside", std::make_shared<PointRegion>(Coordinate2D{4, 0}), 0x57, "Input pos is outside."},
        {"rectangle one row too tall", std::make_shared<RectRegion>(rect(0, 0, 3, 4)), 0x57, "Input pos is outside."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeasurementStats s = sentinelStats();
        LastError::code = 0;
        LogCapture log;
        EXPECT_FALSE(m.regionStats(s, c.region));
        EXPECT_EQ(LastError::code, c.code);
        EXPECT_EQ(LastError::message, c.text);
        tavix_test::expectOneRecord(log.records(), "ERROR", "TavixTA.cpp", "[0x0000057] " + std::string(c.text));
        expectSameStats(s, sentinelStats());
    }
}

// A region that tells whether its cache was filled and whose list can be
// changed after the cache was.
class ProbeRegion : public Region {
public:
    explicit ProbeRegion(PointList list) : list_(std::move(list)) {}
    bool isNull() const override { return false; }
    // Returns a copy of the current list and counts the request, so a test can tell how often the
    // list was really asked for.
    PointList points() const override
    {
        ++calls;
        return list_;
    }
    Coordinate2D centerPoint() const override { return {0xFFFFFFFFu, 0xFFFFFFFFu}; }
    bool equal(const Region*) override { return false; }
    Region* clone() const override { return new ProbeRegion(*this); }

    bool cached() const { return pointsCache != nullptr; }
    // Leaves the cache as it is, so after pointsPtr() the cached points and the list can differ on
    // purpose.
    void setList(PointList list) { list_ = std::move(list); }
    mutable int calls = 0;

private:
    PointList list_;
};

TEST(TempMatrixStats, TheRegionCacheIsNeitherUsedNorFilled)
{
    TempMatrix m(image(3, 1, fromFixed({10, 20, 30})));
    auto probe = std::make_shared<ProbeRegion>(Region::PointList{{0, 0}});
    MeasurementStats s;
    ASSERT_TRUE(m.regionStats(s, probe));
    EXPECT_FALSE(probe->cached());
    EXPECT_EQ(probe->calls, 1);

    probe->pointsPtr();  // caches {(0, 0)}
    probe->setList({{2, 0}, {1, 0}});
    // The cache still names the pixel with 10, while the new list names those with 30 and 20. Two
    // points in that order with an average of 25 show that points() was asked again.
    ASSERT_TRUE(m.regionStats(s, probe));
    ASSERT_EQ(s.points.size(), 2u);
    EXPECT_EQ(s.points[0].temperature, 30);
    EXPECT_EQ(s.points[1].temperature, 20);
    EXPECT_EQ(s.avgTemperature, 25);
}

TEST(TempMatrixStats, TheRegionIsReleasedWhenTheCallReturns)
{
    TempMatrix m(image(1, 1, {1.0f}));
    auto region = std::make_shared<PointRegion>(Coordinate2D{0, 0});
    MeasurementStats s;
    ASSERT_TRUE(m.regionStats(s, region));
    // A count of 1 means that neither the matrix nor the statistics kept a shared reference to the
    // region.
    EXPECT_EQ(region.use_count(), 1);
}

TEST(TempMatrixValue, CopiesAreIndependentAndMovesEmptyTheSource)
{
    TempMatrix a(image(2, 1, {1.0f, 2.0f}));
    TempMatrix b(a);
    EXPECT_EQ(entry(b, 1, 0), 2 * 8192);

    TempMatrix c(image(1, 1, {9.0f}));
    c = a;
    // c started as 1 x 1, so column 1 is readable only if the assignment replaced the dimensions
    // along with the data.
    EXPECT_EQ(entry(c, 1, 0), 2 * 8192);

    TempMatrix d(std::move(a));
    EXPECT_EQ(entry(d, 1, 0), 2 * 8192);
    int32_t t = 0;
    MeasurementStats s;
    // Reading a after the move is intended: a moved-from matrix must behave like an empty one,
    // with lookups failing and statistics reporting 0x5003.
    EXPECT_FALSE(a.temp(t, Coordinate2D{0, 0}));
    EXPECT_FALSE(a.regionStats(s, std::make_shared<PointRegion>(Coordinate2D{0, 0})));
    EXPECT_EQ(TavixTA::lastError(), 0x5003u);

    TempMatrix e(image(1, 1, {3.0f}));
    e = std::move(d);
    EXPECT_EQ(entry(e, 1, 0), 2 * 8192);
    EXPECT_FALSE(d.temp(t, Coordinate2D{0, 0}));

    TempMatrix& self = e;
    // The reference makes source and target the same object. An assignment that released its own
    // data before taking the source's would lose the image here, and the copy below has the same
    // hazard.
    e = std::move(self);
    EXPECT_EQ(entry(e, 0, 0), 1 * 8192);
    e = self;
    EXPECT_EQ(entry(e, 1, 0), 2 * 8192);
}

}  // namespace
