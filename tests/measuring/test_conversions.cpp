// The arithmetic between the core and the interface: point records built
// from the object parameters, and core temperatures scaled to 1/8192 degC.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calculators/PointRecord.h"
#include "calculators/ScratchTable.h"

namespace {

using namespace TavixSDK;
using namespace TavixSDK::measuring;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Follows both scaling rules by hand. 25.37 x 10 is cut from 253.7 to 253, and 25.3 x 8192 =
// 207257.6 gives 207257; without the cut to tenths 25.37 x 8192 gives 207831. Negative inputs
// mirror the positive ones, which rounding down would not do.
TEST(FloatProcessScaling, WorkedValuesCutTowardZero)
{
    struct Case {
        float t;
        int32_t truncated;
        int32_t direct;
    };
    const Case cases[] = {
        {25.37f, 207257, 207831},   {-25.37f, -207257, -207831}, {0.05f, 0, 409},
        {-0.05f, 0, -409},          {36.57f, 299008, 299581},    {-273.15f, -2237235, -2237644},
        {25.0f, 204800, 204800},    {0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(toInterface<true>(c.t), c.truncated);
        EXPECT_EQ(toInterface<false>(c.t), c.direct);
        // The overload that takes the process type at run time must agree with the one fixed at
        // compile time.
        EXPECT_EQ(toInterface(c.t, ITempCalculator::FloatProcessTruncated), c.truncated);
        EXPECT_EQ(toInterface(c.t, ITempCalculator::FloatProcessDirect), c.direct);
    }
}

// Converting a float outside the int32_t range with a plain cast is undefined in C++, so the
// bounds have to be tested before the cast. NaN compares false with everything and needs a defined
// result too: here the lower bound.
TEST(FloatProcessScaling, OutOfRangeSaturatesInsteadOfWrapping)
{
    struct Case {
        float t;
        int32_t truncated;
        int32_t direct;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {300000.0f, kMax, kMax},   // 2.46e9 / 8192
        {-300000.0f, kMin, kMin},
        {1.0e30f, kMax, kMax},     // t x 10 saturates too
        {-1.0e30f, kMin, kMin},
        {inf, kMax, kMax},
        {-inf, kMin, kMin},
        {nan, kMin, kMin},
        // The largest whole degrees that still fit.
        {262143.0f, 2147475456, 2147475456},
        {-262144.0f, kMin, kMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(toInterface<true>(c.t), c.truncated);
        EXPECT_EQ(toInterface<false>(c.t), c.direct);
    }
    // Floats just below 2^31 are 128 apart, so 2147483520 is the largest that fits. kMax itself
    // has no float value and rounds up to 2^31, which is why 2147483648.0f must count as out of
    // range.
    EXPECT_EQ(truncSat(2147483520.0f), 2147483520);
    EXPECT_EQ(truncSat(2147483648.0f), kMax);
    EXPECT_EQ(truncSat(-2147483648.0f), kMin);
    EXPECT_EQ(truncSat(-2147483520.0f), -2147483520);
    EXPECT_EQ(truncSat(-0.99f), 0);
}

// The cut to tenths works on degrees, not on the core's 1/64 steps: 1624 / 64 = 25.375 becomes
// 25.3, then 25.3 x 8192 gives 207257. -7 / 64 = -0.109 becomes -0.1 and then -819.
TEST(FixedEntry, CoreTemperatureCutToTenthsThenScaled)
{
    struct Case {
        int32_t core;  // 1/64 degC
        int32_t entry;
    };
    const Case cases[] = {
        {1624, 207257},       // 25.375 degC: 25.3 degC
        {-17481, -2237235},   // the core's fail value lands on the computed threshold
        {6400, 819200},       // 100 degC
        {-3, 0},              // -0.047 degC: toward zero
        {-7, -819},           // -0.109 degC: -0.1 degC
        {0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.core);
        EXPECT_EQ(fixedEntry(c.core), c.entry);
    }
    // kMax / 64 is about 33.5 million degC, far beyond what 1/8192 steps can hold in 32 bits, so
    // both ends saturate.
    EXPECT_EQ(fixedEntry(kMax), kMax);
    EXPECT_EQ(fixedEntry(kMin), kMin);
}

// Emissivity comes in 1/65536 steps, is rounded to a thousandth and limited to 1.0. 328 / 65536 =
// 0.005005 therefore becomes 0.005. Rounding matters here: cutting 0.949997 would give 0.949.
TEST(FloatRecord, ObjectParametersInTheCoreUnits)
{
    struct Case {
        uint32_t emissivity;
        float emiss;
    };
    const Case cases[] = {
        {62259, 0.95f},   // 0.949997 rounds to a thousandth
        {65536, 1.0f},
        {70000, 1.0f},    // above 1.0: 1.0
        {32768, 0.5f},
        {328, 0.005f},
        {0, 0.0f},
        {0xFFFFFFFFu, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emissivity);
        MeasureExpertParameters p;
        p.emissivity = c.emissivity;
        EXPECT_EQ(floatRecord(p).emiss, c.emiss);
    }

    MeasureExpertParameters p;
    // -40.5 and 5.25 are exact in binary, and stay so when multiplied and divided by ten, so exact
    // comparison is sound.
    p.reflectedTemperature = -8192 * 40 - 4096;  // -40.5 degC
    p.distance = 5 * 8192 + 2048;                // 5.25 m
    p.emissivity = 62259;
    const MT_POINT r = floatRecord(p);
    EXPECT_EQ(r.refTemp, -40.5f);
    EXPECT_EQ(r.distance, 5.25f);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.gray, 0u);
    EXPECT_EQ(r.temperature, 0.0f);
    EXPECT_EQ(r.intTemperature, 0);
    for (uint8_t b : r.reserved) EXPECT_EQ(b, 0);
}

TEST(FloatRecord, TenthStepsArePerformedNotFoldedAway)
{
    // 3357219 / 8192 is 409.816772 in single precision; times 10 and divided
    // by 10 it ends one step higher, and that is the record's value.
    MeasureExpertParameters p;
    // The product and the quotient must each round to single precision. Simplifying x * 10 / 10 to
    // x, as relaxed floating-point build options permit, would give 409.816772 and fail here.
    p.reflectedTemperature = 3357219;
    p.distance = 3357219;
    const MT_POINT r = floatRecord(p);
    EXPECT_EQ(r.refTemp, 409.816803f);
    EXPECT_EQ(r.distance, 409.816803f);
    EXPECT_NE(r.refTemp, 409.816772f);
    // Here the two roundings move the value one step toward zero, from -410.118774, so the effect
    // is not a constant offset.
    p.reflectedTemperature = -3359693;
    EXPECT_EQ(floatRecord(p).refTemp, -410.118744f);
}

// The shift by three bits turns 1/65536 steps into 1/8192 steps: 62259 / 8 = 7782.375 gives 7782.
// The result has to be limited before it is narrowed to 16 bits, since the excess bits would
// otherwise be dropped.
TEST(FixedRecord, EmissivityShiftedAndSaturatedOthersUnchanged)
{
    struct Case {
        uint32_t emissivity;
        uint16_t q13;
    };
    const Case cases[] = {
        {62259, 7782},     // 0.95
        {65536, 8192},
        {70000, 8750},     // not clamped: the core decides
        {524287, 65535},   // the largest that fits
        {524288, 65535},   // would wrap to 0
        {589824, 65535},   // would wrap to 8192, an emissivity of 1.0
        {0xFFFFFFFFu, 65535},
        {7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emissivity);
        EXPECT_EQ(fixedEmissivity(c.emissivity), c.q13);
        MeasureExpertParameters p;
        p.emissivity = c.emissivity;
        p.reflectedTemperature = -2237656;
        // The largest 32-bit distance shows that the field passes through without a signed or
        // narrower step.
        p.distance = 4294967295u;
        const MTI_POINT r = fixedRecord(p);
        EXPECT_EQ(r.emiss, c.q13);
        EXPECT_EQ(r.refTemp, -2237656);
        EXPECT_EQ(r.distance, 4294967295u);
        EXPECT_EQ(r.temperature, 0);
        EXPECT_EQ(r.gray, 0u);
    }
}

// One input step is 32 interface steps. -33 / 32 gives -1, where an arithmetic right shift would
// give -2. kMax gives 67108864 and not the integer quotient 67108863, which is the result once
// kMax has rounded to 2^31 in single precision.
TEST(FixedRecord, TemperatureInputIn256thsOfADegree)
{
    struct Case {
        int32_t temperature;  // 1/8192 degC
        int32_t input;        // 1/256 degC
    };
    const Case cases[] = {
        {204800, 6400},   // 25 degC
        {-204800, -6400},
        {31, 0},          // 0.97/256 degC: toward zero
        {-33, -1},
        {kMax, 67108864},
        {kMin, -67108864},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temperature);
        EXPECT_EQ(fixedTemperatureInput(c.temperature), c.input);
    }
}

TEST(ScratchTable, AQueryStartsWithEveryEntryNew)
{
    ScratchTable<float>& t = ScratchTable<float>::forThisThread();
    EXPECT_EQ(&t, &ScratchTable<float>::forThisThread());
    // The table outlives a single test on this thread, so begin() comes first to drop whatever an
    // earlier user wrote.
    t.begin();
    EXPECT_EQ(t.find(100), nullptr);
    t.write(100, 36.5f);
    ASSERT_NE(t.find(100), nullptr);
    EXPECT_EQ(*t.find(100), 36.5f);
    EXPECT_EQ(t.find(101), nullptr);
    const uint32_t before = t.generation();
    // A new query must hide the entry for 100 although nothing overwrote it; the generation goes
    // up by exactly one.
    t.begin();
    EXPECT_EQ(t.generation(), before + 1);
    EXPECT_EQ(t.find(100), nullptr);
    t.write(16383, -1.0f);
    EXPECT_EQ(*t.find(16383), -1.0f);
}

}  // namespace
