#pragma once
// Integer helpers of the fixed-point arithmetic. In C++ a signed overflow and
// a right shift of a negative value are undefined (or implementation-defined);
// the library's arithmetic wraps in two's complement and shifts arithmetically
// (toward minus infinity). The wrapping operations are therefore done on
// unsigned values, and the shift never shifts a negative one.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace mt_common {

constexpr int32_t add32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t sub32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t mul32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
constexpr int64_t add64(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
constexpr int64_t sub64(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
constexpr int64_t mul64(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

// Low 32 bits of a 64-bit value, as the 32-bit fields keep them.
constexpr int32_t low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// v >> n rounded toward minus infinity, for int32_t, int64_t or __int128:
// for v < 0, ~v is non-negative and ~(~v >> n) is the floor.
template <class T>
constexpr T asr(T v, unsigned n)
{
    return v >= 0 ? (v >> n) : ~((~v) >> n);
}

// v clamped to the int32 range.
constexpr int32_t saturateInt32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace mt_common
