#pragma once
// The limits of the interface's gray values and the layout of the
// gray-to-temperature table that hosts create, install and read.

#include <cstdint>

namespace TavixSDK {
namespace limits {

// Gray values carry 14 significant bits: 0 to 16383.
constexpr uint32_t kGrayLevels = 16384;
constexpr uint32_t kMaxGray = kGrayLevels - 1;

// The table: one 4-byte entry per gray value, entry g at byte 4 x g, in the
// machine's byte order.
constexpr uint32_t kTableEntries = kGrayLevels;
constexpr uint64_t kTableBytes = 4ull * kTableEntries;

}  // namespace limits

// The value of a new entry, and the threshold below which an entry counts as
// not yet computed, for each kind of entry: float degC (floating-point
// calculators) and 1/8192 degC (integer calculator). An entry equal to the
// threshold counts as computed: the core gives exactly it for a gray it
// cannot convert.
template <class Entry>
struct TableEntryLimits;

template <>
struct TableEntryLimits<float> {
    static constexpr float kNew = -300.0f;
    static constexpr float kComputedFrom = -273.15f;
};

template <>
struct TableEntryLimits<int32_t> {
    static constexpr int32_t kNew = -2457600;           // -300 degC
    static constexpr int32_t kComputedFrom = -2237235;  // -273.1 degC
};

}  // namespace TavixSDK
