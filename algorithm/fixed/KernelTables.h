#pragma once
// Constant tables of the fixed-point kernels. Every entry is fixed by a closed
// rule and is computed at compile time (KernelTables.cpp), so the tables live
// in read-only data and need no start-up code.

#include <array>
#include <cstdint>

namespace mt_fixed {

// exp(i / 16384) in Q14, nearest: 16384 x exp(i / 16384).
extern const std::array<uint16_t, 16384> kExpTable;

// ln(1 + i / 1024) in Q14, nearest: 16384 x ln(1 + i / 1024).
extern const std::array<uint16_t, 1024> kLogTable;

// Coarse root of the mantissa, nearest: 8192 x sqrt((2048 + 2i) / 4096).
extern const std::array<uint16_t, 1024> kSqrtCoarseTable;

// Fine root at the midpoint c = 526336 + 4096 i of each of 128 segments of
// [2^19, 2^20): value sqrt(c x 2^22) / 8 and slope 2^27 / sqrt(c), nearest.
extern const std::array<int64_t, 128> kSqrtFineValue;
extern const std::array<int64_t, 128> kSqrtFineSlope;

// Reciprocal at the midpoint c = 32832 + 128 j of each of 256 segments of
// [32768, 65536): value floor(2^30 / c) (truncated) and slope 2^45 / c^2
// (nearest).
extern const std::array<int64_t, 256> kRecipValue;
extern const std::array<int64_t, 256> kRecipSlope;

// ln 2 in Q14, truncated (16384 x 0.693147... = 11356.5).
constexpr int32_t kLn2Q14 = 11356;

}  // namespace mt_fixed
