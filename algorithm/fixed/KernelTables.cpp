#include "algorithm/fixed/KernelTables.h"

#include <cstddef>

namespace mt_fixed {
namespace {

// The two transcendental tables are summed as power series in long double at
// compile time: the error (far below 1e-12 of a unit) cannot move any entry
// across a rounding boundary, which the kernel tests confirm entry by entry.
// The root and reciprocal tables are exact integer computations.

// exp(x) for 0 <= x < 1.
constexpr long double expSeries(long double x)
{
    long double sum = 1.0L;
    long double term = 1.0L;
    for (int n = 1; n < 40; ++n) {
        term *= x / n;
        sum += term;
    }
    return sum;
}

// ln(1 + t) for 0 <= t < 1, as 2 atanh(t / (2 + t)); the argument stays
// below 1/3, so 30 odd terms are far more than enough.
constexpr long double log1pSeries(long double t)
{
    const long double z = t / (2.0L + t);
    const long double z2 = z * z;
    long double power = z;
    long double sum = 0.0L;
    for (int k = 0; k < 30; ++k) {
        sum += power / (2 * k + 1);
        power *= z2;
    }
    return 2.0L * sum;
}

constexpr uint16_t nearestU16(long double v) { return static_cast<uint16_t>(v + 0.5L); }

// floor(sqrt(n)), bit by bit.
constexpr uint64_t isqrt(uint64_t n)
{
    uint64_t root = 0;
    uint64_t bit = uint64_t{1} << 62;
    while (bit > n) {
        bit >>= 2;
    }
    while (bit != 0) {
        if (n >= root + bit) {
            n -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return root;
}

// Nearest integer to sqrt(n): r + 1 when n lies above (r + 1/2)^2, i.e. when
// n - r^2 > r (n is an integer, so no tie is possible).
constexpr uint64_t nearestSqrt(uint64_t n)
{
    const uint64_t r = isqrt(n);
    return (n - r * r > r) ? r + 1 : r;
}

constexpr std::array<uint16_t, 16384> makeExpTable()
{
    std::array<uint16_t, 16384> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i] = nearestU16(16384.0L * expSeries(static_cast<long double>(i) / 16384.0L));
    }
    return t;
}

constexpr std::array<uint16_t, 1024> makeLogTable()
{
    std::array<uint16_t, 1024> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i] = nearestU16(16384.0L * log1pSeries(static_cast<long double>(i) / 1024.0L));
    }
    return t;
}

// 8192 sqrt((2048 + 2i) / 4096) = sqrt(2^15 (1024 + i)).
constexpr std::array<uint16_t, 1024> makeSqrtCoarseTable()
{
    std::array<uint16_t, 1024> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i] = static_cast<uint16_t>(nearestSqrt((uint64_t{1024} + i) << 15));
    }
    return t;
}

constexpr uint64_t fineMid(std::size_t i) { return 526336 + 4096 * static_cast<uint64_t>(i); }

// sqrt(c 2^22) / 8 = sqrt(c 2^16).
constexpr std::array<int64_t, 128> makeSqrtFineValue()
{
    std::array<int64_t, 128> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i] = static_cast<int64_t>(nearestSqrt(fineMid(i) << 16));
    }
    return t;
}

// 2^27 / sqrt(c): with r = floor(2^27 / sqrt(c)) = isqrt(floor(2^54 / c)),
// round up when 2^27 / sqrt(c) >= r + 1/2, i.e. when 2^56 >= c (2r + 1)^2.
constexpr std::array<int64_t, 128> makeSqrtFineSlope()
{
    std::array<int64_t, 128> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
        const uint64_t c = fineMid(i);
        const uint64_t r = isqrt((uint64_t{1} << 54) / c);
        const uint64_t odd = 2 * r + 1;
        t[i] = static_cast<int64_t>(c * odd * odd <= (uint64_t{1} << 56) ? r + 1 : r);
    }
    return t;
}

constexpr uint64_t recipMid(std::size_t j) { return 32832 + 128 * static_cast<uint64_t>(j); }

constexpr std::array<int64_t, 256> makeRecipValue()
{
    std::array<int64_t, 256> t{};
    for (std::size_t j = 0; j < t.size(); ++j) {
        t[j] = static_cast<int64_t>((uint64_t{1} << 30) / recipMid(j));
    }
    return t;
}

// Nearest to 2^45 / c^2: floor((2^45 + c^2 / 2) / c^2) = floor((2^46 + c^2) / (2 c^2)).
constexpr std::array<int64_t, 256> makeRecipSlope()
{
    std::array<int64_t, 256> t{};
    for (std::size_t j = 0; j < t.size(); ++j) {
        const uint64_t c2 = recipMid(j) * recipMid(j);
        t[j] = static_cast<int64_t>(((uint64_t{1} << 46) + c2) / (2 * c2));
    }
    return t;
}

}  // namespace

constexpr std::array<uint16_t, 16384> kExpTable = makeExpTable();
constexpr std::array<uint16_t, 1024> kLogTable = makeLogTable();
constexpr std::array<uint16_t, 1024> kSqrtCoarseTable = makeSqrtCoarseTable();
constexpr std::array<int64_t, 128> kSqrtFineValue = makeSqrtFineValue();
constexpr std::array<int64_t, 128> kSqrtFineSlope = makeSqrtFineSlope();
constexpr std::array<int64_t, 256> kRecipValue = makeRecipValue();
constexpr std::array<int64_t, 256> kRecipSlope = makeRecipSlope();

// Known entries, checked where the tables are built.
static_assert(kExpTable[0] == 16384 && kExpTable[8192] == 27013 && kExpTable[16383] == 44534);
static_assert(kLogTable[0] == 0 && kLogTable[512] == 6643 && kLogTable[1023] == 11349);
static_assert(kSqrtCoarseTable[0] == 5793 && kSqrtCoarseTable[512] == 7094 && kSqrtCoarseTable[1023] == 8190);
static_assert(kSqrtFineValue[0] == 185725 && kSqrtFineValue[127] == 261888);
static_assert(kSqrtFineSlope[0] == 185003 && kSqrtFineSlope[127] == 131200);
static_assert(kRecipValue[0] == 32704 && kRecipValue[255] == 16400);
static_assert(kRecipSlope[0] == 32640 && kRecipSlope[255] == 8208);

}  // namespace mt_fixed
