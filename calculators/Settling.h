#pragma once
// How a gray's value is settled: its table entry (filled by a library call
// when not yet computed), the size-of-source-effect correction and the
// conversion to the interface's 1/8192 degC, for one pixel or, up front, for
// every computed entry of an installed table.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "calculators/Calculators.h"
#include "calculators/MeasuringCall.h"
#include "calculators/PointRecord.h"
#include "frame/Limits.h"

namespace TavixSDK {
namespace measuring {

// The divisor of the per-pixel correction is never exactly its factor: the
// float epsilon, 2^-23, is always added.
constexpr float kFloatEpsilon = std::numeric_limits<float>::epsilon();

// A map entry that is not a positive finite factor (the map starts zeroed,
// and stays so when the compensation's set-up failed) counts as 1.0.
inline float factorAt(const float* map, uint64_t index)
{
    const float m = map[index];
    return (m > 0.0f && m <= FLT_MAX) ? m : 1.0f;
}

// The fill step for a gray whose entry is not yet computed, stored when the
// library converted it.
template <class Traits, class View>
typename Traits::TableEntry fillEntry(MeasuringCall<Traits>& call, View table, uint32_t gray)
{
    typename Traits::TableEntry entry;
    if (TempCalculator<Traits>::fillTemperatureEntry(call, gray, entry)) table.write(gray, entry);
    return entry;
}

// Beyond the 14 bits the table covers: converted, never stored.
template <class Traits>
typename Traits::TableEntry convertWide(MeasuringCall<Traits>& call, uint32_t gray)
{
    typename Traits::TableEntry entry;
    TempCalculator<Traits>::fillTemperatureEntry(call, gray, entry);
    return entry;
}

// The table entry of a 14-bit gray: read, or filled when not yet computed.
template <class Traits, class View>
inline typename Traits::TableEntry tableEntry(MeasuringCall<Traits>& call, View table, uint32_t gray)
{
    typename Traits::TableEntry entry = table.read(gray);
    if (!(entry >= Traits::Table::kComputedFrom)) entry = fillEntry(call, table, gray);
    return entry;
}

// Whether an entry's correction takes its pixel's factor: with the factor
// map, an entry more than 15 degC from the ambient temperature does; every
// other one is divided by 1.0 (+ 2^-23), or not at all without correction.
template <Correction Corr>
inline bool takesPixelFactor(float entry, float ambient)
{
    return Corr == Correction::Map && !(std::fabs(entry - ambient) <= 15.0f);
}

// An entry corrected by factor and converted to 1/8192 degC.
template <class Traits, bool Truncated, Correction Corr>
inline int32_t valueOf(typename Traits::TableEntry entry, float factor)
{
    if constexpr (Traits::Core::kFixed) {
        return entry;  // the entry is the result
    } else {
        float c = entry;
        if constexpr (Corr != Correction::None) c = c / (factor + kFloatEpsilon);
        return toInterface<Truncated>(c);
    }
}

// The value of a computed entry when it depends on the gray alone, else
// kUnsettled.
template <class Traits, bool Truncated, Correction Corr>
inline int32_t valueOfEntry(typename Traits::TableEntry entry, float ambient)
{
    if constexpr (!Traits::Core::kFixed) {
        if (takesPixelFactor<Corr>(entry, ambient)) return kUnsettled;
    }
    return valueOf<Traits, Truncated, Corr>(entry, 1.0f);
}

// The value of pixel index with gray g, which has none settled: its entry
// (filled when not yet computed), corrected and converted. The value is
// settled for the gray when it depends on the gray alone: the entry counts
// as computed (an entry that does not is looked up, and tried again, at its
// next pixel) and the pixel does not take the factor map's value.
template <class Traits, class View, bool Truncated, Correction Corr>
int32_t settlePixel(const LoopArgs<Traits, View>& a, uint32_t g, uint64_t index)
{
    const bool narrow = g < limits::kTableEntries;
    const typename Traits::TableEntry entry = narrow ? tableEntry(*a.call, a.table, g) : convertWide(*a.call, g);
    bool byGray = narrow && entry >= Traits::Table::kComputedFrom;
    float factor = 1.0f;
    if constexpr (!Traits::Core::kFixed) {
        if (takesPixelFactor<Corr>(entry, a.ambient)) {
            factor = factorAt(a.factorMap, index);
            byGray = false;
        }
    }
    const int32_t t = valueOf<Traits, Truncated, Corr>(entry, factor);
    if (byGray && t != kUnsettled && a.values != nullptr) a.values->settle(g, t);
    return t;
}

// Settles every gray whose entry is computed at the start of the call, as
// its first pixel would. Worth it for lists long enough to meet most grays.
template <class Traits, class View, bool Truncated, Correction Corr>
void settleAll(const LoopArgs<Traits, View>& a)
{
    int32_t* values = a.values->wholeRange();
    int32_t last = std::numeric_limits<int32_t>::min();
    bool ordered = true;
    for (uint32_t g = 0; g < limits::kTableEntries; ++g) {
        const typename Traits::TableEntry entry = a.table.read(g);
        const int32_t t = entry >= Traits::Table::kComputedFrom
                              ? valueOfEntry<Traits, Truncated, Corr>(entry, a.ambient)
                              : kUnsettled;
        values[g] = t;
        if (t != kUnsettled) {
            ordered = ordered && t >= last;
            last = t;
        }
    }
    a.values->setOrdered(ordered);
}

}  // namespace measuring
}  // namespace TavixSDK
