// The gray-to-temperature table: creating, installing, reading back and
// dropping it, and how measuring calls fill and read it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/measuring/MeasureRig.h"

namespace tavix_measure_test {
namespace {

constexpr float kNewFloat = -300.0f;
constexpr int32_t kNewFixed = -2457600;

std::vector<uint8_t> bytesOf(const SharedBlock& b) { return std::vector<uint8_t>(b.data.get(), b.data.get() + b.size); }

// Measures the first grays.size() pixels of a frame holding them.
std::vector<MeasurementPoint> measureGrays(ITempCalculator* c, const std::vector<uint16_t>& grays, bool expectOk = true)
{
    EXPECT_TRUE(c->changeSrc(frameWith(grays)));
    std::vector<MeasurementPoint> out;
    EXPECT_EQ(c->measure(out, firstPixels(grays.size())), expectOk);
    return out;
}

std::vector<int32_t> temperaturesOf(const std::vector<MeasurementPoint>& points)
{
    std::vector<int32_t> t;
    for (const MeasurementPoint& p : points) t.push_back(p.temperature);
    return t;
}

TEST(TemperatureTable, NewTablesHoldTheNewEntryValueAndAreNotInstalled)
{
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        const SharedBlock t = c->createTemperatureTable();
        ASSERT_NE(t.data, nullptr);
        ASSERT_EQ(t.size, 65536u);
        for (uint32_t g = 0; g < 16384; ++g) {
            if (k.fixed) {
                ASSERT_EQ(entryOf<int32_t>(t, g), kNewFixed) << g;
            } else {
                ASSERT_EQ(entryOf<float>(t, g), kNewFloat) << g;
            }
        }
        EXPECT_EQ(c->temperatureTable().data, nullptr);
        EXPECT_NE(c->createTemperatureTable().data, t.data);
    }
}

TEST(TemperatureTable, InstallSharesReadBackAndClear)
{
    auto c = cameraCalculator(kReductionism0);
    EXPECT_EQ(c->temperatureTable().data, nullptr);
    EXPECT_EQ(c->temperatureTable().size, 0u);

    SharedBlock t = c->createTemperatureTable();
    EXPECT_TRUE(c->setTemperatureTable(t));
    EXPECT_EQ(c->temperatureTable().data, t.data);
    EXPECT_EQ(c->temperatureTable().size, 65536u);
    EXPECT_EQ(t.data.use_count(), 2);  // t and the member
    {
        SharedBlock copy = c->temperatureTable();
        EXPECT_EQ(t.data.use_count(), 3);
    }

    // Any block is taken as it is.
    SharedBlock odd;
    odd.allocate(10);
    EXPECT_TRUE(c->setTemperatureTable(odd));
    EXPECT_EQ(c->temperatureTable().size, 10u);
    EXPECT_EQ(t.data.use_count(), 1);  // the previous table was let go
    EXPECT_TRUE(c->setTemperatureTable(SharedBlock{}));
    EXPECT_EQ(c->temperatureTable().data, nullptr);

    EXPECT_TRUE(c->setTemperatureTable(t));
    c->clearTemperatureTable();
    EXPECT_EQ(c->temperatureTable().data, nullptr);
    EXPECT_EQ(c->temperatureTable().size, 0u);
    EXPECT_EQ(t.data.use_count(), 1);
}

TEST(TemperatureTable, ACloneStartsWithoutOne)
{
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        SharedBlock t = c->createTemperatureTable();
        c->setTemperatureTable(t);
        std::unique_ptr<ITempCalculator> copy(c->clone());
        EXPECT_EQ(copy->temperatureTable().data, nullptr);
        EXPECT_EQ(copy->temperatureTable().size, 0u);
        EXPECT_EQ(c->temperatureTable().data, t.data);
    }
}

TEST(TemperatureTable, MeasuringFillsTheMeasuredGraysOnly)
{
    const std::vector<uint16_t> grays = {3152, 4096, 3152, 9404};
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        CoreTwin core(c.get());
        SharedBlock t = c->createTemperatureTable();
        c->setTemperatureTable(t);
        measureGrays(c.get(), grays);
        const SharedBlock seen = c->temperatureTable();
        for (uint32_t g = 0; g < 16384; ++g) {
            const bool measured = g == 3152 || g == 4096 || g == 9404;
            if (k.fixed) {
                int32_t expected = kNewFixed;
                if (measured) {
                    ASSERT_TRUE(c->calculate(expected, static_cast<uint16_t>(g)));
                }
                ASSERT_EQ(entryOf<int32_t>(seen, g), expected) << g;
            } else {
                const float expected = measured ? core.floatTemperature(g).temperature : kNewFloat;
                ASSERT_EQ(entryOf<float>(seen, g), expected) << g;
            }
        }
    }
}

TEST(TemperatureTable, EntriesAtTheThresholdCountAsComputed)
{
    const float justBelow = std::nextafter(-273.15f, -1000.0f);
    for (const Kind& k : kAllKinds) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        int32_t real = 0;
        ASSERT_TRUE(c->calculate(real, 3152));
        SharedBlock t = k.fixed ? tableWith(c.get(), {}, {{3152, -2237235}, {4096, -2237236}})
                                : tableWith(c.get(), {{3152, -273.15f}, {4096, justBelow}});
        c->setTemperatureTable(t);
        const auto out = measureGrays(c.get(), {3152, 4096});
        int32_t real4096 = 0;
        ASSERT_TRUE(c->calculate(real4096, 4096));
        // 3152 is read as it stands; 4096 lies below and is converted.
        EXPECT_EQ(out[0].temperature, k.fixed || k.truncated ? -2237235 : -2237644);
        EXPECT_EQ(out[1].temperature, real4096);
        if (k.fixed) {
            EXPECT_EQ(entryOf<int32_t>(t, 3152), -2237235);
        } else {
            EXPECT_EQ(entryOf<float>(t, 3152), -273.15f);
        }
        EXPECT_NE(real, out[0].temperature);
    }
}

// Keeps the base gray at 9000, so that grays well below it have no
// temperature (the core's fail value), or lets the core compute it again.
void holdBaseGray(ITempCalculator* c, bool hold)
{
    void* h = handleOf(c);
    if (dynamic_cast<IntegerCalculator*>(c) != nullptr) {
        ASSERT_EQ(sendKey<FixedCore>(h, mt_key::kBaseGrayMode, hold ? 2 : 0), 0);
        if (hold) fixedHandleOf(c)->curBaseGray = 9000;
        ++fixedHandleOf(c)->stateEpoch;  // a direct write: the core recomputes what it derived
    } else {
        ASSERT_EQ(sendKey<FloatCore>(h, mt_key::kBaseGrayMode, hold ? 1 : 0), 0);
        if (hold) floatHandleOf(c)->curBaseGray = 9000;
        if (dynamic_cast<DecouplingCalculator*>(c) != nullptr) {
            floatHandleOf(c)->interParam[0] = hold ? 9000 : camera::kSentBaseGray[0];
        }
        ++floatHandleOf(c)->stateEpoch;
    }
}

TEST(TemperatureTable, UnconvertibleGraysAreNotRetriedWhileTheTableLives)
{
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        SharedBlock t = c->createTemperatureTable();
        c->setTemperatureTable(t);
        holdBaseGray(c.get(), true);
        const int32_t failValue = k.fixed || k.truncated ? -2237235 : -2237644;
        auto out = measureGrays(c.get(), {3000});
        EXPECT_EQ(out[0].temperature, failValue);
        if (k.fixed) {
            EXPECT_EQ(entryOf<int32_t>(t, 3000), -2237235);
        } else {
            EXPECT_EQ(entryOf<float>(t, 3000), -273.15f);
        }

        holdBaseGray(c.get(), false);
        int32_t real = 0;
        ASSERT_TRUE(c->calculate(real, 3000));
        ASSERT_GT(real, 0);
        out = measureGrays(c.get(), {3000});
        EXPECT_EQ(out[0].temperature, failValue);

        c->clearTemperatureTable();
        out = measureGrays(c.get(), {3000});
        EXPECT_EQ(out[0].temperature, real);
    }
}

TEST(TemperatureTable, EmptyInstalledBlocksAreIgnoredAndStayUntouched)
{
    const std::vector<uint16_t> grays = {3152, 4096, 9404};
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        const auto reference = temperaturesOf(measureGrays(c.get(), grays));

        SharedBlock sizeZero = c->createTemperatureTable();
        const std::vector<uint8_t> before = bytesOf(sizeZero);
        sizeZero.size = 0;
        SharedBlock noBuffer;
        noBuffer.size = 65536;
        for (const SharedBlock& b : {sizeZero, noBuffer}) {
            c->setTemperatureTable(b);
            EXPECT_EQ(temperaturesOf(measureGrays(c.get(), grays)), reference);
            EXPECT_EQ(temperaturesOf(measureGrays(c.get(), grays)), reference);
        }
        sizeZero.size = 65536;
        EXPECT_EQ(bytesOf(sizeZero), before);
    }
}

TEST(TemperatureTable, BlocksOfAnotherSizeAreNeverIndexed)
{
    const std::vector<uint16_t> grays = {3152, 4096, 16383};
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        const auto reference = temperaturesOf(measureGrays(c.get(), grays));
        for (uint64_t size : {4u, 1000u, 65532u, 65540u}) {
            SCOPED_TRACE(size);
            SharedBlock odd;
            odd.allocate(size);
            std::memset(odd.data.get(), 0x5A, size);
            c->setTemperatureTable(odd);
            EXPECT_EQ(temperaturesOf(measureGrays(c.get(), grays)), reference);
            for (uint64_t i = 0; i < size; ++i) ASSERT_EQ(odd.data.get()[i], 0x5A) << i;
        }
    }
}

TEST(TemperatureTable, ATableOfTheOtherKindIsComputedAgainNotRead)
{
    const std::vector<uint16_t> grays = {3152, 4096, 9404};
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        auto other = cameraCalculator(k.fixed ? kReductionism0 : kInteger);
        const auto reference = temperaturesOf(measureGrays(c.get(), grays));
        // An integer table's new entries read as float are not numbers; a
        // float table's read as integers lie far below the threshold.
        SharedBlock t = other->createTemperatureTable();
        c->setTemperatureTable(t);
        EXPECT_EQ(temperaturesOf(measureGrays(c.get(), grays)), reference);
        for (uint16_t g : grays) {
            if (k.fixed) {
                int32_t expected = 0;
                ASSERT_TRUE(c->calculate(expected, g));
                EXPECT_EQ(entryOf<int32_t>(t, g), expected);
            } else {
                EXPECT_GE(entryOf<float>(t, g), 0.0f);
            }
        }
    }
}

TEST(TemperatureTable, CameraStateChangesLeaveInstalledEntriesAsTheyAre)
{
    const std::vector<uint16_t> grays = {3152, 4096};
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        SharedBlock t = c->createTemperatureTable();
        c->setTemperatureTable(t);
        const auto first = temperaturesOf(measureGrays(c.get(), grays));
        ASSERT_TRUE(c->setModelConfig(stateFor(k, 80 * 8192)));
        EXPECT_EQ(temperaturesOf(measureGrays(c.get(), grays)), first);
        c->clearTemperatureTable();
        EXPECT_NE(temperaturesOf(measureGrays(c.get(), grays)), first);
    }
}

TEST(TemperatureTable, GraysOfFrameFlaggedCallsAreLeftForALaterFrame)
{
    // Frame flag 1 in the additional lines: the core returns 0 without
    // converting. The entry is not written and the pixel reads the new-entry
    // value of -300 degC.
    std::vector<uint8_t> flagged(bytesOf(cameraLines()));
    flagged[2 * 6] = 1;
    for (const Kind& k : kAllKinds) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        SharedBlock t = c->createTemperatureTable();
        c->setTemperatureTable(t);
        ASSERT_TRUE(c->setModelConfig(stateFor(k, 23 * 8192, blockOf(flagged))));
        LogCapture log;
        auto out = measureGrays(c.get(), {3152, 4096, 3152});
        for (const MeasurementPoint& p : out) EXPECT_EQ(p.temperature, -2457600);
        expectNoRecord(log);
        for (uint16_t g : {3152, 4096}) {
            if (k.fixed) {
                EXPECT_EQ(entryOf<int32_t>(t, g), kNewFixed);
            } else {
                EXPECT_EQ(entryOf<float>(t, g), kNewFloat);
            }
        }
        ASSERT_TRUE(c->setModelConfig(stateFor(k)));
        int32_t real = 0;
        ASSERT_TRUE(c->calculate(real, 3152));
        out = measureGrays(c.get(), {3152, 4096, 3152});
        EXPECT_EQ(out[0].temperature, real);
        EXPECT_EQ(out[2].temperature, real);
    }
}

TEST(TemperatureTable, GraysAbove14BitsAreConvertedWithoutTheTable)
{
    const std::vector<uint16_t> grays = {20000, 3152, 65535, 16384};
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        SharedBlock t = c->createTemperatureTable();
        const std::vector<uint8_t> before = bytesOf(t);
        // Exactly 65536 bytes: an index past it would be caught.
        c->setTemperatureTable(t);
        std::vector<MeasurementPoint> out = measureGrays(c.get(), grays);
        for (size_t i = 0; i < grays.size(); ++i) {
            int32_t expected = 0;
            c->calculate(expected, grays[i]);
            EXPECT_EQ(out[i].temperature, expected) << grays[i];
        }
        std::vector<uint8_t> after = bytesOf(t);
        // Only the 14-bit gray's entry changed.
        std::memcpy(after.data() + 4 * 3152, before.data() + 4 * 3152, 4);
        EXPECT_EQ(after, before);
        c->clearTemperatureTable();
        EXPECT_EQ(temperaturesOf(measureGrays(c.get(), grays)), temperaturesOf(out));
    }
}

}  // namespace
}  // namespace tavix_measure_test
