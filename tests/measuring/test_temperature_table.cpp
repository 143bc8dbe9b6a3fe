// The gray-to-temperature table: creating, installing, reading back and
// dropping it, and how measuring calls fill and read it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/measuring/MeasureRig.h"

namespace tavix_measure_test {
namespace {

// Returns a copy of the block's bytes, so a snapshot taken before measuring does not change when
// the calculator later writes into the shared buffer. An empty block gives an empty vector.
std::vector<uint8_t> bytesOf(const SharedBlock& b) { return std::vector<uint8_t>(b.data.get(), b.data.get() + b.size); }

// Measures the first grays.size() pixels of a frame holding them.
std::vector<MeasurementPoint> measureGrays(ITempCalculator* c, const std::vector<uint16_t>& grays, bool expectOk = true)
{
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so compile
    // only in void functions.
    EXPECT_TRUE(c->changeSrc(frameWith(grays)));
    std::vector<MeasurementPoint> out;
    EXPECT_EQ(c->measure(out, firstPixels(grays.size())), expectOk);
    return out;
}

std::vector<int32_t> temperaturesOf(const std::vector<MeasurementPoint>& points)
{
    // Keeps the order of the points, so two results can be compared as whole vectors, pixel by
    // pixel.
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
        // One 4-byte entry per 14-bit gray: 16384 * 4 = 65536 bytes, the size checked above.
        for (uint32_t g = 0; g < 16384; ++g) {
            ASSERT_TRUE(isNewEntry(k, t, g));
        }
        EXPECT_EQ(c->temperatureTable().data, nullptr);
        // t is still alive here, so a different address proves that each call allocates its own
        // buffer.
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
        // Reading the table back shares ownership instead of copying the bytes: the count is 3
        // inside this scope and falls again when copy goes.
        SharedBlock copy = c->temperatureTable();
        EXPECT_EQ(t.data.use_count(), 3);
    }

    // Any block is taken as it is.
    SharedBlock odd;
    odd.allocate(10);
    EXPECT_TRUE(c->setTemperatureTable(odd));
    EXPECT_EQ(c->temperatureTable().size, 10u);
    EXPECT_EQ(t.data.use_count(), 1);  // the previous table was let go
    // Installing an empty block succeeds too and leaves the calculator with no table, like
    // clearing it.
    EXPECT_TRUE(c->setTemperatureTable(SharedBlock{}));
    EXPECT_EQ(c->temperatureTable().data, nullptr);

    // t is down to one owner here, so the count of 1 after clearing shows that the calculator gave
    // up the share it takes on this line.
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
        const SharedBlock t = installNewTable(c.get());
        std::unique_ptr<ITempCalculator> copy(c->clone());
        EXPECT_EQ(copy->temperatureTable().data, nullptr);
        EXPECT_EQ(copy->temperatureTable().size, 0u);
        // Cloning must not take the table away from the source either.
        EXPECT_EQ(c->temperatureTable().data, t.data);
    }
}

TEST(TemperatureTable, MeasuringFillsTheMeasuredGraysOnly)
{
    // 3152 appears twice, so a repeated gray within one call is covered as well.
    const std::vector<uint16_t> grays = {3152, 4096, 3152, 9404};
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        CoreTwin core(c.get());
        installNewTable(c.get());
        measureGrays(c.get(), grays);
        const SharedBlock seen = c->temperatureTable();
        for (uint32_t g = 0; g < 16384; ++g) {
            const bool measured = g == 3152 || g == 4096 || g == 9404;
            if (!measured) {
                ASSERT_TRUE(isNewEntry(k, seen, g));
            } else if (k.fixed) {
                // The fixed-point table holds the calculator's own result.
                int32_t expected = 0;
                ASSERT_TRUE(c->calculate(expected, static_cast<uint16_t>(g)));
                // entryIs takes the integer and the float expectation side by side. The
                // fixed-point kinds pass 0.0f for the float one, and the float kinds below pass 0
                // for the integer one.
                ASSERT_TRUE(entryIs(k, seen, g, expected, 0.0f));
            } else {
                ASSERT_TRUE(entryIs(k, seen, g, 0, core.floatTemperature(g).temperature));
            }
        }
    }
}

TEST(TemperatureTable, EntriesAtTheThresholdCountAsComputed)
{
    // The nearest float below -273.15f, so the two float entries sit directly on either side of
    // the threshold. The integer pair, -2237235 and -2237236, does the same one unit apart.
    const float justBelow = std::nextafter(-273.15f, -1000.0f);
    for (const Kind& k : kAllKinds) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        int32_t real = 0;
        // Taken before a table is installed. The last check of the loop needs it: out[0] must
        // differ from the real temperature, or reading the entry could not be told from converting
        // the gray.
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
        EXPECT_TRUE(entryIs(k, t, 3152, -2237235, -273.15f));
        EXPECT_NE(real, out[0].temperature);
    }
}

// Keeps the base gray at 9000, so that grays well below it have no
// temperature (the core's fail value), or lets the core compute it again.
void holdBaseGray(ITempCalculator* c, bool hold)
{
    void* h = handleOf(c);
    if (dynamic_cast<IntegerCalculator*>(c) != nullptr) {
        // The mode goes first and the gray is written after it. The held mode is 2 for the
        // fixed-point core and 1 for the float core. A failing ASSERT leaves only this helper, not
        // the test that called it.
        ASSERT_EQ(sendKey<FixedCore>(h, mt_key::kBaseGrayMode, hold ? 2 : 0), 0);
        if (hold) fixedHandleOf(c)->curBaseGray = 9000;
        ++fixedHandleOf(c)->stateEpoch;  // a direct write: the core recomputes what it derived
    } else {
        ASSERT_EQ(sendKey<FloatCore>(h, mt_key::kBaseGrayMode, hold ? 1 : 0), 0);
        if (hold) floatHandleOf(c)->curBaseGray = 9000;
        // This class also carries a base gray in interParam[0], so it has to follow the hold and
        // get the sent value back on release.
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
        const SharedBlock t = installNewTable(c.get());
        holdBaseGray(c.get(), true);
        // The same threshold temperature as the calculator reports it: the float kinds that do not
        // truncate give -273.15 degC, the others -273.1 degC.
        const int32_t failValue = k.fixed || k.truncated ? -2237235 : -2237644;
        auto out = measureGrays(c.get(), {3000});
        EXPECT_EQ(out[0].temperature, failValue);
        // The failed conversion is stored as exactly the threshold value, which counts as
        // computed. That is why later calls read it instead of trying again.
        EXPECT_TRUE(entryIs(k, t, 3000, -2237235, -273.15f));

        holdBaseGray(c.get(), false);
        int32_t real = 0;
        // Proves that the gray converts again once the base gray is released, so the fail value
        // measured next can only come from the table.
        ASSERT_TRUE(c->calculate(real, 3000));
        ASSERT_GT(real, 0);
        out = measureGrays(c.get(), {3000});
        EXPECT_EQ(out[0].temperature, failValue);

        c->clearTemperatureTable();
        out = measureGrays(c.get(), {3000});
        EXPECT_EQ(out[0].temperature, real);
    }
}

TEST(TemperatureTable, BlocksThatAreNoTableAreIgnoredAndLeftUntouched)
{
    // With each block installed, every gray measures as without a table, on
    // a later call too, and none of the block's bytes is read as an entry or
    // written. 16383 would index past any block shorter than a table.
    const std::vector<uint16_t> grays = {3152, 4096, 9404, 16383};
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        // Measured before any block is installed, so this is the result without a table that every
        // case must reproduce.
        const auto reference = temperaturesOf(measureGrays(c.get(), grays));

        struct Case {
            std::string what;
            SharedBlock installed;
            SharedBlock bytes;  // what lies behind it
        };
        std::vector<Case> cases;
        SharedBlock table = c->createTemperatureTable();
        // The copy shares the table's buffer and only its own size is changed. The case keeps the
        // full-size block as bytes, so all 65536 bytes are compared afterwards.
        SharedBlock sizeZero = table;
        sizeZero.size = 0;
        cases.push_back({"a table's buffer of size 0", sizeZero, table});
        SharedBlock noBuffer;
        noBuffer.size = 65536;
        // bytes stays empty here, because bytesOf would otherwise read 65536 bytes from a null
        // pointer.
        cases.push_back({"a size without a buffer", noBuffer, SharedBlock{}});
        // 65532 and 65540 are one entry short and one entry long, so only the exact size passes
        // for a table. Gray 16383 has its entry at byte 4 * 16383 = 65532, just past the end of
        // the shorter one.
        for (uint64_t size : {4u, 1000u, 65532u, 65540u}) {
            SharedBlock odd;
            odd.allocate(size);
            // Read as an entry, 0x5A5A5A5A is a huge positive number both as integer and as float.
            // It would count as computed and show up in the temperatures.
            std::memset(odd.data.get(), 0x5A, size);
            cases.push_back({std::to_string(size) + " bytes", odd, odd});
        }
        for (const Case& b : cases) {
            SCOPED_TRACE(b.what);
            const std::vector<uint8_t> before = bytesOf(b.bytes);
            c->setTemperatureTable(b.installed);
            EXPECT_EQ(temperaturesOf(measureGrays(c.get(), grays)), reference);
            EXPECT_EQ(temperaturesOf(measureGrays(c.get(), grays)), reference);
            EXPECT_EQ(bytesOf(b.bytes), before);
        }
    }
}

TEST(TemperatureTable, ATableOfTheOtherKindIsComputedAgainNotRead)
{
    const std::vector<uint16_t> grays = {3152, 4096, 9404};
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        // Picks a calculator whose entries have the other number format; both formats use 4 bytes,
        // so the block's size cannot tell them apart.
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
                // Comparisons with a value that is not a number are false, so this also fails if
                // the integer entry was left in place.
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
        installNewTable(c.get());
        const auto first = temperaturesOf(measureGrays(c.get(), grays));
        ASSERT_TRUE(c->setModelConfig(stateFor(k, 80 * 8192)));
        // The new state has no effect on grays that already have an entry. Whoever changes the
        // state must clear the table to see new temperatures.
        EXPECT_EQ(temperaturesOf(measureGrays(c.get(), grays)), first);
        c->clearTemperatureTable();
        // Shows that the new state does give other temperatures; without this, the equality above
        // would prove nothing.
        EXPECT_NE(temperaturesOf(measureGrays(c.get(), grays)), first);
    }
}

TEST(TemperatureTable, GraysOfFrameFlaggedCallsAreLeftForALaterFrame)
{
    // Frame flag 1 in the additional lines: the core returns 0 without
    // converting. The entry is not written and the pixel reads the new-entry
    // value of -300 degC.
    std::vector<uint8_t> flagged(bytesOf(cameraLines()));
    // Changes a private copy of the lines, so the state set later in the loop is not flagged.
    flagged[2 * 6] = 1;
    for (const Kind& k : kAllKinds) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        const SharedBlock t = installNewTable(c.get());
        ASSERT_TRUE(c->setModelConfig(stateFor(k, 23 * 8192, blockOf(flagged))));
        // Starts after the setup, so only records written while measuring count.
        LogCapture log;
        auto out = measureGrays(c.get(), {3152, 4096, 3152});
        for (const MeasurementPoint& p : out) EXPECT_EQ(p.temperature, kNewFixedEntry);
        expectNoRecord(log);
        for (uint16_t g : {3152, 4096}) {
            EXPECT_TRUE(isNewEntry(k, t, g));
        }
        ASSERT_TRUE(c->setModelConfig(stateFor(k)));
        int32_t real = 0;
        ASSERT_TRUE(c->calculate(real, 3152));
        // The same table is still installed. Its entries kept the new-entry value, which lies
        // below the threshold, so they are converted now.
        out = measureGrays(c.get(), {3152, 4096, 3152});
        EXPECT_EQ(out[0].temperature, real);
        EXPECT_EQ(out[2].temperature, real);
    }
}

TEST(TemperatureTable, GraysAbove14BitsAreConvertedWithoutTheTable)
{
    // 16384 is the first gray without an entry: 4 * 16384 = 65536 is the first byte past the
    // table.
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
