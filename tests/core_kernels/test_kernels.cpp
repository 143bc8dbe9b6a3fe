// The fixed-point kernels: known values, failure codes, agreement with a
// literal transcription of the kernel arithmetic (double products, 32-bit
// intermediates) wherever that arithmetic is exact, and defined, sensible
// results beyond it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "algorithm/fixed/KernelTables.h"
#include "algorithm/fixed/Kernels.h"

namespace {

using namespace mt_fixed;

constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();
constexpr int32_t kI32Max = std::numeric_limits<int32_t>::max();

int floorLog2Ref(int64_t v)
{
    int k = 0;
    while (v >= 2) {
        v >>= 1;
        ++k;
    }
    return k;
}

// ---- Literal transcriptions, valid only inside the exact ranges ---------

int64_t refSqrtCoarse(int64_t x)  // 0 <= x < 2^52
{
    if (x == 0) {
        return 0;
    }
    const int e = floorLog2Ref(x) + 1;
    const uint64_t scaled = static_cast<uint64_t>(x) * 4096u;
    const int64_t m = static_cast<int64_t>(static_cast<double>(scaled) / std::pow(2.0, e));
    const std::size_t i = static_cast<std::size_t>((m - 2048) >> 1);
    const double f = (e % 2 == 0) ? std::pow(2.0, e / 2) : std::pow(2.0, (e - 1) / 2) * 11585 / 8192;
    return static_cast<int64_t>(f * kSqrtCoarseTable[i] / 8192);
}

int64_t refSqrtFine(int64_t x)  // 0 <= x < 2^43
{
    if (x == 0) {
        return 0;
    }
    const int e = floorLog2Ref(x) + 1;
    const int64_t scaled = x * (int64_t{1} << 20);
    const int64_t m = static_cast<int64_t>(static_cast<double>(scaled) / std::pow(2.0, e));
    const int64_t i = ((m - 520192) >> 12) - 1;
    const int64_t c = 526336 + 4096 * i;
    int64_t y = 8 * kSqrtFineValue[i] + (((m - c) * kSqrtFineSlope[i]) >> 17);
    const int64_t n = m * (int64_t{1} << 22);
    if (y * y + 3 * y + 3 < n) {
        y += 2;
    } else if (y * y + y + 1 < n) {
        y += 1;
    }
    const double f = (e % 2 == 0) ? std::pow(2.0, e / 2) : std::pow(2.0, (e - 1) / 2) * 46341 / 32768;
    return static_cast<int64_t>(f * y * std::pow(2.0, -18) * 0.125);
}

int64_t refDiv(int64_t n, int64_t d)  // |n| < 2^33, 0 < |d| < 2^34 (shift below 64)
{
    const int64_t sign = ((n < 0 && d > 0) || (d < 0 && n > 0)) ? -1 : 1;
    const int64_t a = d < 0 ? -d : d;
    const int s = floorLog2Ref(a);
    const int64_t m = (a * 32768) >> s;
    const int64_t j = ((m - 32640) >> 7) - 1;
    const int64_t c = 32832 + 128 * j;
    int64_t r = kRecipValue[j] + (((c - m) * kRecipSlope[j]) >> 15);
    r = (((int64_t{1} << 31) - r * m) * r) >> 15;
    return sign * ((r * (n < 0 ? -n : n)) >> (s + 30));
}

struct RefResult {
    int32_t rc;
    int32_t out;
};

RefResult refResponseExp(const int32_t* k, int32_t t, bool useF)  // |t| < 2^31 / 10
{
    if (t * 10 < 1) {
        return {-19, 0};
    }
    const int64_t q = (int64_t{k[1]} * 1000) / t;
    const int64_t ip = q >> 14;
    const int64_t fp = q - ip * 16384;
    const int64_t v = static_cast<int64_t>(std::exp(static_cast<double>(static_cast<float>(ip))) * kExpTable[fp] / 64);
    const int64_t d = v - (useF ? k[3] : 256);
    if (d == 0) {
        return {-19, 0};
    }
    return {0, static_cast<int32_t>(k[0] / d + k[2] / 256)};
}

int64_t refLnQ14(int64_t v)
{
    const int k = floorLog2Ref(v);
    const int64_t m = static_cast<int64_t>(static_cast<double>(v) * 16384 / std::pow(2.0, k));
    return kLogTable[(m - 16384) >> 4] + 11356 * k;
}

RefResult refResponseExpInv(const int32_t* k, int32_t gray)  // 32-bit products must not wrap
{
    const int32_t R = k[0], B = k[1], O = k[2], F = k[3];
    if (gray * 256 <= O) {
        return {-19, 0};
    }
    const int64_t D = int64_t{gray * 256 - O};
    const int64_t N = int64_t{R - ((F * O) >> 8)} + int64_t{F * gray};
    if (N <= 0 || D <= 0 || N < D) {
        return {-19, 0};
    }
    const int64_t L = (refLnQ14(N) - refLnQ14(D)) >> 2;
    if (L == 0) {
        return {-19, 0};
    }
    return {0, static_cast<int32_t>(refDiv(int64_t{B * 64}, L))};
}

// Exponents up to maxBits, with the values around every power of two.
std::vector<int64_t> sampleArguments(int maxBits, unsigned seed)
{
    std::vector<int64_t> xs;
    for (int64_t x = 0; x <= 70000; ++x) {
        xs.push_back(x);
    }
    for (int b = 17; b < maxBits; ++b) {
        const int64_t p = int64_t{1} << b;
        for (int64_t off : {int64_t{-2}, int64_t{-1}, int64_t{0}, int64_t{1}, int64_t{2}}) {
            xs.push_back(p + off);
        }
    }
    std::mt19937_64 rng(seed);
    for (int n = 0; n < 200000; ++n) {
        const int bits = 1 + static_cast<int>(rng() % static_cast<uint64_t>(maxBits));
        xs.push_back(static_cast<int64_t>(rng() >> (64 - bits)));
    }
    return xs;
}

// ---- Square roots ---------------------------------------------------------

struct RootCase {
    int64_t x;
    int64_t fine;
    int64_t coarse;
};

TEST(SquareRoots, KnownValues)
{
    const RootCase cases[] = {
        {0, 0, 0}, {1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 2, 2}, {9, 3, 3}, {100, 10, 10}, {1000, 31, 31},
    };
    for (const RootCase& c : cases) {
        int64_t fine = -1;
        int64_t coarse = -1;
        EXPECT_EQ(MTI_SqrtFine(c.x, &fine), 0);
        EXPECT_EQ(MTI_SqrtCoarse(c.x, &coarse), 0);
        EXPECT_EQ(fine, c.fine) << "fine root of " << c.x;
        EXPECT_EQ(coarse, c.coarse) << "coarse root of " << c.x;
    }
    int64_t out = -1;
    ASSERT_EQ(MTI_SqrtFine(1000000, &out), 0);
    EXPECT_EQ(out, 999);  // the final truncation, not 1000
    ASSERT_EQ(MTI_SqrtFine(12345678, &out), 0);
    EXPECT_EQ(out, 3513);
    ASSERT_EQ(MTI_SqrtCoarse((int64_t{1} << 40) + 5, &out), 0);
    EXPECT_EQ(out, 1048623);
}

TEST(SquareRoots, NegativeArgumentLeavesOutputUntouched)
{
    for (int64_t x : {int64_t{-1}, int64_t{-1000}, kI64Min}) {
        int64_t out = 77;
        EXPECT_EQ(MTI_SqrtFine(x, &out), -19);
        EXPECT_EQ(MTI_SqrtCoarse(x, &out), -19);
        EXPECT_EQ(out, 77);
        // The argument is tested before the pointer.
        EXPECT_EQ(MTI_SqrtFine(x, nullptr), -19);
        EXPECT_EQ(MTI_SqrtCoarse(x, nullptr), -19);
    }
    EXPECT_EQ(MTI_SqrtFine(0, nullptr), -21);
    EXPECT_EQ(MTI_SqrtCoarse(5, nullptr), -21);
}

TEST(SquareRoots, CoarseMatchesLiteralArithmeticBelow2Pow52)
{
    for (int64_t x : sampleArguments(52, 1)) {
        int64_t out = -1;
        ASSERT_EQ(MTI_SqrtCoarse(x, &out), 0);
        ASSERT_EQ(out, refSqrtCoarse(x)) << "x = " << x;
    }
}

TEST(SquareRoots, FineMatchesLiteralArithmeticBelow2Pow43)
{
    for (int64_t x : sampleArguments(43, 2)) {
        int64_t out = -1;
        ASSERT_EQ(MTI_SqrtFine(x, &out), 0);
        ASSERT_EQ(out, refSqrtFine(x)) << "x = " << x;
    }
}

// Both roots against the exact root: one unit plus the relative error of the
// tables (the fine root's interpolation and 46341 / 32768 for sqrt 2, the
// coarse root's 1024 steps).
TEST(SquareRoots, CloseToTheExactRoot)
{
    for (int64_t x : sampleArguments(43, 3)) {
        const long double exact = std::sqrt(static_cast<long double>(x));
        int64_t fine = -1;
        int64_t coarse = -1;
        ASSERT_EQ(MTI_SqrtFine(x, &fine), 0);
        ASSERT_EQ(MTI_SqrtCoarse(x, &coarse), 0);
        ASSERT_NEAR(static_cast<long double>(fine), exact, 1.0L + 5e-6L * exact) << "x = " << x;
        ASSERT_NEAR(static_cast<long double>(coarse), exact, 1.0L + 1e-3L * exact) << "x = " << x;
    }
}

// Beyond the exact ranges the mantissa comes from a shift: the roots keep
// their accuracy up to the largest argument instead of overflowing.
TEST(SquareRoots, BeyondExactRangeStayAccurate)
{
    std::vector<int64_t> xs = {int64_t{1} << 43, (int64_t{1} << 43) + 1, int64_t{1} << 52, (int64_t{1} << 52) + 12345,
                               int64_t{1} << 60, kI64Max - 1, kI64Max};
    std::mt19937_64 rng(4);
    for (int n = 0; n < 20000; ++n) {
        xs.push_back(static_cast<int64_t>((rng() >> 1) | (uint64_t{1} << 43)));
    }
    for (int64_t x : xs) {
        const long double exact = std::sqrt(static_cast<long double>(x));
        int64_t fine = -1;
        int64_t coarse = -1;
        ASSERT_EQ(MTI_SqrtFine(x, &fine), 0);
        ASSERT_EQ(MTI_SqrtCoarse(x, &coarse), 0);
        EXPECT_NEAR(static_cast<long double>(fine) / exact, 1.0L, 5e-6L) << "x = " << x;
        EXPECT_NEAR(static_cast<long double>(coarse) / exact, 1.0L, 1e-3L) << "x = " << x;
    }
    int64_t out = -1;
    ASSERT_EQ(MTI_SqrtCoarse(int64_t{1} << 52, &out), 0);
    EXPECT_EQ(out, 11585 * 5793);  // 2^26 x (11585 / 8192) x (5793 / 8192)
}

// ---- Division ---------------------------------------------------------------

TEST(Division, KnownQuotients)
{
    struct Case {
        int64_t n, d, q;
    };
    const Case cases[] = {
        {100, 7, 14},
        {-100, 7, -14},
        {100, -7, -14},
        {-100, -7, 14},
        {7, 100, 0},
        {0, 5, 0},
        {123456789, 1000, 123456},
        {int64_t{1} << 32, 3, 1431655760},
    };
    for (const Case& c : cases) {
        int64_t out = 99;
        ASSERT_EQ(MTI_Div(c.n, c.d, &out), 0);
        EXPECT_EQ(out, c.q) << c.n << " / " << c.d;
    }
}

// One unit plus the reciprocal's relative error of under 1e-8: (2^32 - 1) / 3
// is 6 below the exact quotient.
TEST(Division, CloseToTheQuotientBelow2Pow32)
{
    std::mt19937_64 rng(5);
    std::vector<std::pair<int64_t, int64_t>> pairs;
    // Every divisor mantissa, with large numerators of both signs.
    for (int64_t d = 1; d <= 70000; ++d) {
        pairs.emplace_back(4294967295, d);
        pairs.emplace_back(-987654321, -d);
    }
    for (int n = 0; n < 200000; ++n) {
        const int64_t num = static_cast<int64_t>(rng() % 8589934591u) - 4294967295;
        const int bits = 1 + static_cast<int>(rng() % 62);
        int64_t den = static_cast<int64_t>(rng() >> (64 - bits));
        den = den == 0 ? 1 : den;
        pairs.emplace_back(num, (rng() & 1) ? den : -den);
    }
    for (const auto& [num, den] : pairs) {
        int64_t out = 0;
        ASSERT_EQ(MTI_Div(num, den, &out), 0);
        const int64_t exact = num / den;
        ASSERT_NEAR(static_cast<double>(out), static_cast<double>(exact), 1.0 + 1e-8 * std::fabs(static_cast<double>(exact)))
            << num << " / " << den;
        if (std::llabs(num) < (int64_t{1} << 33) && std::llabs(den) < (int64_t{1} << 34)) {
            ASSERT_EQ(out, refDiv(num, den)) << num << " / " << den;
        }
    }
}

TEST(Division, ZeroDivisorAndMissingOutput)
{
    int64_t out = 42;
    EXPECT_EQ(MTI_Div(10, 0, &out), -19);
    EXPECT_EQ(out, 42);
    EXPECT_EQ(MTI_Div(10, 3, nullptr), -21);
}

// Numerators of 2^33 and more overflow a 63-bit product; the quotient keeps
// the kernel's relative accuracy and saturates at the int64 limits.
TEST(Division, LargeArgumentsAreDefined)
{
    struct Case {
        int64_t n, d;
    };
    const Case cases[] = {
        {int64_t{1} << 33, 3}, {int64_t{1} << 40, 7}, {kI64Max, 3}, {kI64Min, 3}, {kI64Max, kI64Min},
        {kI64Min, kI64Max}, {kI64Min, kI64Min}, {-(int64_t{1} << 50), 1000},
        // Divisors of 2^34 and more: the final shift reaches 64 bits.
        {int64_t{1} << 62, int64_t{1} << 34}, {kI64Max, (int64_t{1} << 40) + 3}, {-(int64_t{1} << 60), -(int64_t{1} << 50)},
    };
    for (const Case& c : cases) {
        int64_t out = 0;
        ASSERT_EQ(MTI_Div(c.n, c.d, &out), 0);
        const long double exact = static_cast<long double>(c.n) / static_cast<long double>(c.d);
        EXPECT_NEAR(static_cast<long double>(out), exact, std::fabs(exact) * 1e-8L + 1.0L) << c.n << " / " << c.d;
    }
    int64_t out = 0;
    ASSERT_EQ(MTI_Div(kI64Max, 1, &out), 0);
    EXPECT_GT(out, kI64Max / 2);
    ASSERT_EQ(MTI_Div(kI64Min, -1, &out), 0);
    EXPECT_GT(out, kI64Max / 2);
    ASSERT_EQ(MTI_Div(kI64Min, 1, &out), 0);
    EXPECT_LT(out, kI64Min / 2);
}

// ---- Response ---------------------------------------------------------------

// A plausible long-wave response: R about 976562 gray, B 1439 K, O -1000 gray.
constexpr int32_t kB1439 = 1439 * 16384;

struct ResponseExpTest : ::testing::Test {
    int32_t coeff[4] = {250000000, kB1439, -256000, 256};
};

TEST_F(ResponseExpTest, MatchesLiteralArithmetic)
{
    for (int32_t f : {256, 250, 300}) {
        coeff[3] = f;
        for (int32_t t = 40000; t <= 2000000; t += 997) {  // from 40 K, exp(B / T) in Q8 fits 63 bits
            for (bool useF : {false, true}) {
                const RefResult ref = refResponseExp(coeff, t, useF);
                int32_t out = 0;
                ASSERT_EQ(MT_ResponseEXP(&out, coeff, t, useF ? 1 : 0), ref.rc) << t;
                ASSERT_EQ(out, ref.out) << "T = " << t << " mK, F = " << f;
            }
        }
    }
}

TEST_F(ResponseExpTest, ResponseRisesWithTemperature)
{
    int32_t cold = 0;
    int32_t room = 0;
    int32_t hot = 0;
    ASSERT_EQ(MT_ResponseEXP(&cold, coeff, 250000, 1), 0);
    ASSERT_EQ(MT_ResponseEXP(&room, coeff, 300000, 1), 0);
    ASSERT_EQ(MT_ResponseEXP(&hot, coeff, 400000, 1), 0);
    EXPECT_LT(cold, room);
    EXPECT_LT(room, hot);
    // 250e6 / 256 / (exp(1439 / 300) - 1) - 1000, to within the Q14 exponent.
    EXPECT_NEAR(room, 250000000.0 / 256.0 / (std::exp(1439.0 / 300.0) - 1.0) - 1000.0, 3.0);
}

TEST_F(ResponseExpTest, AtOrBelowAbsoluteZeroFails)
{
    for (int32_t t : {0, -1, -273150, std::numeric_limits<int32_t>::min()}) {
        int32_t out = 5;
        EXPECT_EQ(MT_ResponseEXP(&out, coeff, t, 1), -19) << t;
        EXPECT_EQ(out, 5);
    }
}

TEST_F(ResponseExpTest, VanishingDenominatorFails)
{
    // B / T = 0.5 in Q14 exactly: exp in Q8 is the table entry / 64.
    coeff[1] = 8192;
    const int32_t t = 1000;
    const int32_t expQ8 = kExpTable[8192] / 64;
    coeff[3] = expQ8;
    int32_t out = 5;
    EXPECT_EQ(MT_ResponseEXP(&out, coeff, t, 1), -19);
    EXPECT_EQ(out, 5);
    EXPECT_EQ(MT_ResponseEXP(&out, coeff, t, 0), 0);  // 1.0 is subtracted instead
    // Without F the denominator vanishes at B = 0: exp(0) is exactly 1.0.
    coeff[1] = 0;
    EXPECT_EQ(MT_ResponseEXP(&out, coeff, t, 0), -19);
}

TEST_F(ResponseExpTest, MissingPointers)
{
    int32_t out = 0;
    EXPECT_EQ(MT_ResponseEXP(nullptr, coeff, 300000, 1), -21);
    EXPECT_EQ(MT_ResponseEXP(&out, nullptr, 300000, 1), -21);
}

// A very cold blackbody: exp(B / T) exceeds every integer. It saturates, the
// response term vanishes and the gray is the offset.
TEST_F(ResponseExpTest, VeryColdBlackbodySaturates)
{
    for (int32_t t : {1, 100, 5000, 30000}) {
        for (int32_t f : {256, -256, std::numeric_limits<int32_t>::min()}) {
            coeff[3] = f;
            int32_t out = 5;
            ASSERT_EQ(MT_ResponseEXP(&out, coeff, t, 1), 0) << t;
            EXPECT_EQ(out, -1000) << "T = " << t << " mK, F = " << f;
        }
    }
}

// 10 x T no longer fits 32 bits: the temperature is still taken as positive.
TEST_F(ResponseExpTest, VeryHotTemperatureIsNotRejected)
{
    int32_t out = 0;
    ASSERT_EQ(MT_ResponseEXP(&out, coeff, 214748365, 1), 0);
    // exp(1439 / 214748) - 1 in Q8 is 1 (q = 109, E[109] / 64 = 257).
    EXPECT_EQ(out, 250000000 / 1 - 1000);
    // At 2^31 - 1 mK, exp(B / T) truncates to exactly 1.0 in Q8: a vanishing
    // denominator, not an overflow.
    EXPECT_EQ(MT_ResponseEXP(&out, coeff, std::numeric_limits<int32_t>::max(), 1), -19);
}

TEST_F(ResponseExpTest, OutputSaturatesAtInt32)
{
    coeff[0] = kI32Max;
    coeff[1] = 0;        // exp(0) = 256 in Q8
    coeff[2] = 1 << 30;  // + 2^22 gray
    coeff[3] = 255;      // d = 1
    int32_t out = 0;
    ASSERT_EQ(MT_ResponseEXP(&out, coeff, 1000, 1), 0);
    EXPECT_EQ(out, kI32Max);
    coeff[0] = std::numeric_limits<int32_t>::min();
    coeff[2] = -(1 << 30);
    ASSERT_EQ(MT_ResponseEXP(&out, coeff, 1000, 1), 0);
    EXPECT_EQ(out, std::numeric_limits<int32_t>::min());
}

struct ResponseExpInvTest : ::testing::Test {
    int32_t coeff[4] = {250000000, kB1439, -256000, 256};
};

TEST_F(ResponseExpInvTest, MatchesLiteralArithmetic)
{
    for (int32_t f : {256, 250, 300}) {
        coeff[3] = f;
        for (int32_t gray = -1200; gray <= 60000; gray += 7) {
            const RefResult ref = refResponseExpInv(coeff, gray);
            int32_t out = 0;
            ASSERT_EQ(MT_ResponseEXPInv(&out, coeff, gray), ref.rc) << gray;
            ASSERT_EQ(out, ref.out) << "gray = " << gray << ", F = " << f;
        }
    }
}

TEST_F(ResponseExpInvTest, InvertsTheResponse)
{
    for (int32_t t = 220000; t <= 1500000; t += 10000) {
        int32_t gray = 0;
        ASSERT_EQ(MT_ResponseEXP(&gray, coeff, t, 1), 0);
        int32_t back = 0;
        ASSERT_EQ(MT_ResponseEXPInv(&back, coeff, gray), 0) << gray;
        // Within the gray quantisation at that temperature plus the table.
        int32_t grayUp = 0;
        ASSERT_EQ(MT_ResponseEXP(&grayUp, coeff, t + 1000, 1), 0);
        const double kelvinPerGray = 1.0 / std::max(1, grayUp - gray);
        EXPECT_NEAR(back / 256.0, t / 1000.0, 0.01 * t / 1000.0 + kelvinPerGray) << "T = " << t;
    }
}

TEST_F(ResponseExpInvTest, Failures)
{
    int32_t out = 5;
    // gray x 256 equal to O, and below it.
    coeff[2] = 1000 * 256;
    EXPECT_EQ(MT_ResponseEXPInv(&out, coeff, 1000), -19);
    EXPECT_EQ(MT_ResponseEXPInv(&out, coeff, 999), -19);
    EXPECT_EQ(MT_ResponseEXPInv(&out, coeff, 1001), 0);
    out = 5;
    // R = 0 and F = 1.0: N = D, the logarithm is 0.
    coeff[0] = 0;
    coeff[3] = 256;
    EXPECT_EQ(MT_ResponseEXPInv(&out, coeff, 3000), -19);
    // A ratio below 1.
    coeff[3] = 128;
    EXPECT_EQ(MT_ResponseEXPInv(&out, coeff, 3000), -19);
    EXPECT_EQ(out, 5);
    EXPECT_EQ(MT_ResponseEXPInv(nullptr, coeff, 3000), -21);
    EXPECT_EQ(MT_ResponseEXPInv(&out, nullptr, 3000), -21);
}

// B of 2048 K and more: B x 64 no longer fits 32 bits and is held in 64.
TEST_F(ResponseExpInvTest, LargeBIsNotWrapped)
{
    coeff[0] = 0;
    coeff[2] = 0;
    coeff[3] = 512;  // N / D = 2: T = B / ln 2
    for (int32_t kelvin : {2047, 2048, 3000, 20000, 131071}) {
        coeff[1] = kelvin * 16384;
        int32_t out = 0;
        ASSERT_EQ(MT_ResponseEXPInv(&out, coeff, 1000), 0) << kelvin;
        EXPECT_NEAR(out / 256.0, kelvin / std::log(2.0), kelvin * 2e-3) << kelvin;
    }
}

// Grays and coefficients whose 32-bit products would wrap.
TEST_F(ResponseExpInvTest, LargeGraysAreDefined)
{
    coeff[3] = 512;
    int32_t out = 0;
    ASSERT_EQ(MT_ResponseEXPInv(&out, coeff, kI32Max), 0);
    EXPECT_NEAR(out / 256.0, 1439 / std::log(2.0), 3.0);
    coeff[0] = kI32Max;
    coeff[2] = std::numeric_limits<int32_t>::min();
    coeff[3] = kI32Max;
    ASSERT_EQ(MT_ResponseEXPInv(&out, coeff, 1 << 24), 0);
    EXPECT_GT(out, 0);
}

}  // namespace
