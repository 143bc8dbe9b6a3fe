// Every entry of every kernel table against its rule, recomputed here
// independently with the long double math library.

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "algorithm/fixed/KernelTables.h"

namespace {

using mt_fixed::kExpTable;
using mt_fixed::kLogTable;
using mt_fixed::kRecipSlope;
using mt_fixed::kRecipValue;
using mt_fixed::kSqrtCoarseTable;
using mt_fixed::kSqrtFineSlope;
using mt_fixed::kSqrtFineValue;

// Checks table[i] == nearest(exact(i)) for every i. The exact value must also
// keep clear of the half-way point, so that the nearest integer is not a
// matter of the last bits of either computation.
template <typename Table>
void expectNearestEverywhere(const Table& table, const std::function<long double(std::size_t)>& exact)
{
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const long double v = exact(i);
        // Adding a half and flooring rounds to nearest for the non-negative rules used here: 16384
        // exp(0.5) is about 27012.7, so entry 8192 must be 27013.
        const long double nearest = std::floor(v + 0.5L);
        const long double distanceToHalf = std::fabs((v - std::floor(v)) - 0.5L);
        ASSERT_GT(distanceToHalf, 1e-9L) << "entry " << i << " lies on a rounding boundary";
        if (static_cast<long double>(table[i]) != nearest) {
            ADD_FAILURE() << "entry " << i << ": table " << table[i] << ", rule " << static_cast<long long>(nearest);
            // Mismatches are non-fatal so that a pattern shows, but the eleventh ends the scan to
            // keep the log short.
            if (++mismatches > 10) {
                return;
            }
        }
    }
}

// The 16-bit tables: each entry the nearest integer of its rule, and three
// entries pinned by value.
TEST(KernelTables, SixteenBitTablesAreNearestOfTheirRule)
{
    struct Pinned {
        std::size_t index;
        uint16_t value;
    };
    // A 16-bit table of any length.
    struct Entries {
        // A non-owning view, giving tables of different lengths one type so they fit in one case
        // array; size() and operator[] are all expectNearestEverywhere needs.
        const uint16_t* data;
        std::size_t count;
        std::size_t size() const { return count; }
        uint16_t operator[](std::size_t i) const { return data[i]; }
    };
    const struct {
        const char* name;
        Entries table;
        // A plain function pointer suffices because the lambdas capture nothing.
        long double (*exact)(std::size_t);
        Pinned pinned[3];
    } cases[] = {
        {"16384 exp(i / 16384)", {kExpTable.data(), kExpTable.size()},
         [](std::size_t i) { return 16384.0L * std::exp(static_cast<long double>(i) / 16384.0L); },
         {{0, 16384}, {8192, 27013}, {16383, 44534}}},
        {"16384 ln(1 + i / 1024)", {kLogTable.data(), kLogTable.size()},
         [](std::size_t i) { return 16384.0L * std::log1p(static_cast<long double>(i) / 1024.0L); },
         {{0, 0}, {512, 6643}, {1023, 11349}}},
        {"8192 sqrt((2048 + 2 i) / 4096)", {kSqrtCoarseTable.data(), kSqrtCoarseTable.size()},
         [](std::size_t i) { return 8192.0L * std::sqrt((2048.0L + 2.0L * static_cast<long double>(i)) / 4096.0L); },
         {{0, 5793}, {512, 7094}, {1023, 8190}}},
    };
    for (const auto& c : cases) {
        // The helper reports only the entry index, so the trace supplies which table failed.
        SCOPED_TRACE(c.name);
        expectNearestEverywhere(c.table, c.exact);
        for (const Pinned& p : c.pinned) {
            EXPECT_EQ(c.table[p.index], p.value) << "entry " << p.index;
        }
    }
}

// Midpoint of cell i: mantissas start at 2^19 = 524288 in cells of 4096, so cell 0 is centred on
// 524288 + 2048.
long double fineMid(std::size_t i) { return 526336.0L + 4096.0L * static_cast<long double>(i); }
// The same for mantissas from 2^15 = 32768 in cells of 128, centred 64 in.
long double recipMid(std::size_t j) { return 32832.0L + 128.0L * static_cast<long double>(j); }

TEST(KernelTables, FineRootValueAndSlopeAreNearest)
{
    expectNearestEverywhere(kSqrtFineValue, [](std::size_t i) {
        // The root of mid x 2^22, stored divided by 8; entry 0 is about 185725.4.
        return std::sqrt(fineMid(i) * 4194304.0L) / 8.0L;
    });
    expectNearestEverywhere(kSqrtFineSlope, [](std::size_t i) {
        // The derivative of sqrt(m x 2^22) is 2^10 / sqrt(m), held here with 17 fraction bits,
        // hence 2^27.
        return 134217728.0L / std::sqrt(fineMid(i));
    });
    EXPECT_EQ(kSqrtFineValue.front(), 185725);
    // The loops follow the table's own size, so a shortened table would pass them; pinning the
    // last entry (i = 127) catches that.
    EXPECT_EQ(kSqrtFineValue.back(), 261888);
    EXPECT_EQ(kSqrtFineSlope.front(), 185003);
    EXPECT_EQ(kSqrtFineSlope.back(), 131200);
}

TEST(KernelTables, ReciprocalValueIsTruncatedAndSlopeIsNearest)
{
    for (std::size_t j = 0; j < kRecipValue.size(); ++j) {
        // This is 2^24 / (513 + 2j), and an odd divisor above 1 never divides a power of two, so
        // the floor never sits on an integer boundary.
        const long double exact = 1073741824.0L / recipMid(j);
        ASSERT_EQ(static_cast<long double>(kRecipValue[j]), std::floor(exact)) << "entry " << j;
    }
    expectNearestEverywhere(kRecipSlope, [](std::size_t j) {
        // The magnitude of the derivative of 2^30 / m, with 15 fraction bits: 2^45 / m^2. It is
        // stored positive although the reciprocal falls.
        return 35184372088832.0L / (recipMid(j) * recipMid(j));
    });
    EXPECT_EQ(kRecipValue.front(), 32704);
    EXPECT_EQ(kRecipValue.back(), 16400);
    EXPECT_EQ(kRecipSlope.front(), 32640);
    EXPECT_EQ(kRecipSlope.back(), 8208);
}

}  // namespace
