// A calculator whose calibration block was refused at construction refuses
// every conversion of a gray or a temperature, instead of measuring with an
// empty calibration (every pixel at -273.1 degC and a true result).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/calculators/CalcRig.h"

namespace tavix_calc_test {
namespace {

// What a host may hand in as a calibration block that step 1 of the set-up
// refuses.
struct Uncalibrated {
    const char* name;
    std::function<SharedBlock(int32_t version)> block;
    bool fixedOnly;
};

std::vector<uint8_t> cameraBytes(int32_t version) { return isFixed(version) ? camera::integerBlock() : camera::floatBlock(); }

const Uncalibrated kUncalibrated[] = {
    {"no block", [](int32_t) { return SharedBlock{}; }, false},
    {"14337 bytes",
     [](int32_t version) {
         std::vector<uint8_t> bytes = cameraBytes(version);
         bytes.resize(14337, 0);
         return blockOf(bytes);
     },
     false},
    {"version 1031",
     [](int32_t version) {
         std::vector<uint8_t> bytes = cameraBytes(version);
         const uint32_t v = 1031;
         std::memcpy(bytes.data(), &v, sizeof v);
         return blockOf(bytes);
     },
     true},
};

// A calculator of the test camera with the given block, fed a frame, the
// camera state and the object; its construction left 0x5065.
std::unique_ptr<ITempCalculator> fedCalculator(int32_t version, const SharedBlock& block)
{
    TempInitParameters p = cameraParameters(version);
    p.calibFile = block;
    auto calc = make(p);
    calc->changeSrc(uniformFrame(5000));
    // With the base gray the decoupling path needs.
    calc->setModelConfig(tavix_test::inputs::cameraState(cameraLines()));
    calc->setExpertConfig(cameraObject());
    return calc;
}

const ITempCalculator::PointList kPoints{{0, 0}, {10, 20}, {639, 511}};

// One refused operation: runs it and checks the out-parameters it must leave
// as the calculators' other refusals leave them.
struct Operation {
    const char* name;
    std::function<bool(ITempCalculator&, int32_t version)> run;
};

const MeasurementPoint kStale{{7, 7}, 1234};

bool measuresNothing(const std::vector<MeasurementPoint>& out)
{
    EXPECT_EQ(out.size(), 1u);
    if (out.size() != 1) return false;
    EXPECT_EQ(out[0].position, kStale.position);
    EXPECT_EQ(out[0].temperature, kStale.temperature);
    return true;
}

void expectSpecialUntouched(const ITempCalculator::MeasureSpecialPoints& s)
{
    EXPECT_EQ(s.minGray, 11);
    EXPECT_EQ(s.maxGray, 22);
    EXPECT_EQ(s.avgGray, 33);
    EXPECT_EQ(s.minPoint.temperature, 44);
    EXPECT_EQ(s.maxPoint.temperature, 55);
}

ITempCalculator::MeasureSpecialPoints staleSpecial()
{
    ITempCalculator::MeasureSpecialPoints s;
    s.minGray = 11;
    s.maxGray = 22;
    s.avgGray = 33;
    s.minPoint.temperature = 44;
    s.maxPoint.temperature = 55;
    s.avgTemperature = 66;
    return s;
}

ITempCalculator::PointListPtr sharedPoints() { return std::make_shared<ITempCalculator::PointList>(kPoints); }

// measure or measureWithSpecialPt, in the form the list's type selects; the
// output and the special points must stay as they were.
template <class List>
bool measureRefused(ITempCalculator& c, const List& points, bool special)
{
    std::vector<MeasurementPoint> out{kStale};
    ITempCalculator::MeasureSpecialPoints s = staleSpecial();
    const bool ok = special ? c.measureWithSpecialPt(out, s, points) : c.measure(out, points);
    measuresNothing(out);
    expectSpecialUntouched(s);
    EXPECT_EQ(s.avgTemperature, 66);
    return ok;
}

const Operation kOperations[] = {
    {"calculate a gray",
     [](ITempCalculator& c, int32_t) {
         int32_t t = 99;
         const bool ok = c.calculate(t, uint16_t{5000});
         EXPECT_EQ(t, 0);
         return ok;
     }},
    {"calculate a pixel",
     [](ITempCalculator& c, int32_t version) {
         int32_t t = 99;
         const bool ok = c.calculate(t, Coordinate2D{10, 20});
         EXPECT_EQ(t, version == 1 ? 99 : 0);  // the reductionism calculator leaves it
         return ok;
     }},
    {"gray of a temperature",
     [](ITempCalculator& c, int32_t) {
         uint16_t g = 99;
         const bool ok = c.gray(g, 30 * 8192);
         EXPECT_EQ(g, 0);
         return ok;
     }},
    {"gray of a pixel",
     [](ITempCalculator& c, int32_t) {
         uint16_t g = 99;
         const bool ok = c.gray(g, Coordinate2D{1, 1});
         EXPECT_EQ(g, 0);
         return ok;
     }},
    {"measure a list", [](ITempCalculator& c, int32_t) { return measureRefused(c, kPoints, false); }},
    {"measure a shared list", [](ITempCalculator& c, int32_t) { return measureRefused(c, sharedPoints(), false); }},
    {"measure a list with special points",
     [](ITempCalculator& c, int32_t) { return measureRefused(c, kPoints, true); }},
    {"measure a shared list with special points",
     [](ITempCalculator& c, int32_t) { return measureRefused(c, sharedPoints(), true); }},
    {"average temperature",
     [](ITempCalculator& c, int32_t) {
         ITempCalculator::MeasureSpecialPoints s = staleSpecial();
         const bool ok = c.measureAvgTemperature(s);
         expectSpecialUntouched(s);
         EXPECT_EQ(s.avgTemperature, 0);  // as a refused conversion of the average gray leaves it
         return ok;
     }},
};

// An error that no refusal here raises, so that the code read afterwards is
// the call's own.
void setUnrelatedError()
{
    LastError::code = ErrorCode::kSseFailed;
    LastError::message = "unrelated";
}

// Every operation of the table on calc: false, 0x5065 and its one record.
void expectEveryOperationRefused(ITempCalculator& calc, int32_t version)
{
    LogCapture log;
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        setUnrelatedError();
        EXPECT_FALSE(op.run(calc, version));
        EXPECT_EQ(LastError::code, 0x5065u);
        EXPECT_EQ(LastError::message, "Calibration file set failed.");
        expectOneError(log, "[0x0005065] Calibration file set failed.");
    }
}

TEST(UncalibratedCalculator, RefusesEveryConversionWithItsCalibrationCode)
{
    for (int32_t version : {1, 2, 5}) {
        for (const Uncalibrated& u : kUncalibrated) {
            if (u.fixedOnly && !isFixed(version)) continue;
            SCOPED_TRACE(std::to_string(version) + ", " + u.name);
            resetLastError();
            auto calc = fedCalculator(version, u.block(version));
            ASSERT_NE(handleOf(calc.get()), nullptr);
            // An installed table shows that no library call filled an entry.
            const SharedBlock table = calc->createTemperatureTable();
            ASSERT_TRUE(calc->setTemperatureTable(table));
            const SharedBlock fresh = calc->createTemperatureTable();
            expectEveryOperationRefused(*calc, version);
            EXPECT_EQ(std::memcmp(table.data.get(), fresh.data.get(), 65536), 0);
        }
    }
}

// The control: the same inputs with the camera's own block measure, every
// pixel at the temperature of its gray.
TEST(UncalibratedCalculator, TheCalibratedTwinMeasuresTheSameInputs)
{
    for (int32_t version : {1, 2, 5}) {
        SCOPED_TRACE(version);
        auto calc = fedCalculator(version, blockOf(cameraBytes(version)));
        int32_t t = 0;
        ASSERT_TRUE(calc->calculate(t, uint16_t{5000})) << LastError::message;
        EXPECT_GT(t, 0);
        int32_t atPixel = 0;
        EXPECT_TRUE(calc->calculate(atPixel, Coordinate2D{10, 20}));
        EXPECT_EQ(atPixel, t);
        uint16_t raw = 0;
        EXPECT_TRUE(calc->gray(raw, Coordinate2D{1, 1}));
        EXPECT_EQ(raw, 5000);
        std::vector<MeasurementPoint> out;
        ITempCalculator::MeasureSpecialPoints s;
        EXPECT_TRUE(calc->measureWithSpecialPt(out, s, kPoints));
        ASSERT_EQ(out.size(), kPoints.size());
        for (const MeasurementPoint& m : out) EXPECT_EQ(m.temperature, t);
        EXPECT_EQ(s.avgTemperature, t);
        uint16_t g = 0;
        EXPECT_TRUE(calc->gray(g, t));
        EXPECT_NEAR(g, 5000, 16);  // the temperature was cut to 0.1 degC
    }
}

TEST(UncalibratedCalculator, ItsCloneCarriesTheRefusal)
{
    for (int32_t version : {1, 2, 5}) {
        SCOPED_TRACE(version);
        auto calc = fedCalculator(version, SharedBlock{});
        std::unique_ptr<ITempCalculator> copy(calc->clone());
        expectEveryOperationRefused(*copy, version);
        // A clone of a calibrated calculator measures.
        auto good = fedCalculator(version, blockOf(cameraBytes(version)));
        std::unique_ptr<ITempCalculator> goodCopy(good->clone());
        int32_t t = 0;
        EXPECT_TRUE(goodCopy->calculate(t, uint16_t{5000})) << LastError::message;
    }
}

// What does not convert works as on any calculator with a handle.
TEST(UncalibratedCalculator, OperationsThatDoNotConvertStillWork)
{
    for (int32_t version : {1, 2, 5}) {
        SCOPED_TRACE(version);
        resetLastError();
        auto calc = fedCalculator(version, SharedBlock{});
        EXPECT_EQ(LastError::code, 0x5065u);  // left by construction
        EXPECT_TRUE(calc->setModelConfig(cameraState())) << LastError::message;
        EXPECT_TRUE(calc->setExpertConfig(cameraObject())) << LastError::message;
        EXPECT_TRUE(calc->changeSrc(uniformFrame(4000)));
        int32_t printLevel = 0;
        EXPECT_TRUE(calc->getConfig(printLevel, mt_key::kDebugLevel)) << LastError::message;
        EXPECT_EQ(calc->rawDataInfo().data.size, 640u * 512u * 2u);
        EXPECT_EQ(calc->createTemperatureTable().size, 65536u);
    }
}

}  // namespace
}  // namespace tavix_calc_test
