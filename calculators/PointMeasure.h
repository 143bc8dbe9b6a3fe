#pragma once
// The measuring loop of the three calculators: one template over the
// calculator's traits. What differs between the calculators, and what a call
// settles once before its loop (the table in use, the float-process rule,
// whether and how the size-of-source-effect correction applies, whether
// extremes are tracked), are template arguments, so the body of a pixel is a
// few loads, compares and stores: no virtual call, no allocation, no logging
// and no test of a setting. A gray value whose entry is not yet computed, or
// whose value the floating-point calculators have not converted yet in this
// call, leaves the loop body for an out-of-line step.

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "calculators/Calculators.h"
#include "calculators/PointRecord.h"
#include "calculators/ScratchTable.h"
#include "frame/FramePixels.h"
#include "frame/Limits.h"

namespace TavixSDK {
namespace measuring {

// The divisor of the per-pixel correction is never exactly its factor: the
// float epsilon, 2^-23, is always added.
constexpr float kFloatEpsilon = std::numeric_limits<float>::epsilon();

// What a measuring call is asked for: a list form (out set) or the
// single-pixel query (single set), with or without the statistics.
struct MeasureRequest {
    const Coordinate2D* points = nullptr;
    size_t count = 0;
    std::vector<MeasurementPoint>* out = nullptr;
    MeasurementPoint* single = nullptr;
    ITempCalculator::MeasureSpecialPoints* special = nullptr;
};

template <class Traits>
struct MeasuringCall {
    void* handle = nullptr;
    // Cleared and filled once per call from the stored object parameters;
    // every library call of the call uses it, so its status is the last
    // call's.
    typename Traits::Point record{};
    MeasureExpertParameters expert;
    int32_t lastResult = 0;
};

// An installed table or one made for the call: 16384 four-byte entries in
// the machine's order. Read and written bytewise: a host's block need not
// be aligned for the entry type.
template <class Traits>
struct BlockTable {
    using Entry = typename Traits::TableEntry;
    uint8_t* bytes;

    Entry read(uint32_t gray) const
    {
        Entry entry;
        std::memcpy(&entry, bytes + sizeof(Entry) * gray, sizeof(Entry));
        return entry;
    }
    void write(uint32_t gray, Entry entry) { std::memcpy(bytes + sizeof(Entry) * gray, &entry, sizeof(Entry)); }
};

// The single-pixel query's per-thread table (calculators/ScratchTable.h).
template <class Traits>
struct ScratchView {
    using Entry = typename Traits::TableEntry;
    ScratchTable<Entry>* table;

    Entry read(uint32_t gray) const
    {
        const Entry* entry = table->find(gray);
        return entry != nullptr ? *entry : Traits::Table::kNew;
    }
    void write(uint32_t gray, Entry entry) { table->write(gray, entry); }
};

// How a pixel's temperature is corrected for the size-of-source effect.
enum class Correction {
    None,  // not at all
    Flat,  // every pixel takes the factor 1.0 (the frame is not the factor map's size)
    Map,   // the factor map's value at the pixel
};

// Interface values of the grays met in one call of a floating-point
// calculator, kept for the pixels whose value depends on their gray alone:
// all of them without correction or with the factor 1.0 everywhere, and,
// with the factor map, those within 15 degC of the ambient temperature. Each
// such gray is then converted once per call instead of once per pixel.
struct MemoTag;
using ConvertedMemo = ScratchTable<int32_t, MemoTag>;

struct FrameView {
    const uint8_t* grays = nullptr;  // width x height 16-bit values at least
    uint64_t width = 0;
    const float* factorMap = nullptr;  // same index as the grays, Correction::Map only
    float ambient = 0.0f;              // degC
    ConvertedMemo* memo = nullptr;     // floating-point calculators
};

// Position in the list of the hottest and the coldest point, their values,
// and the sum of the gray values. An index of kNone: no point beat the
// starting values.
struct Extremes {
    static constexpr size_t kNone = static_cast<size_t>(-1);
    size_t maxIndex = kNone;
    size_t minIndex = kNone;
    int32_t maxT = std::numeric_limits<int32_t>::min();
    int32_t minT = std::numeric_limits<int32_t>::max();
    uint32_t maxGray = 0;
    uint32_t minGray = 0xFFFF;
    uint64_t graySum = 0;
};

// A map entry that is not a positive finite factor (the map starts zeroed,
// and stays so when the compensation's set-up failed) counts as 1.0.
inline float factorAt(const float* map, uint64_t index)
{
    const float m = map[index];
    return (m > 0.0f && m <= FLT_MAX) ? m : 1.0f;
}

// The fill step for a gray whose entry is not yet computed, stored when the
// library converted it. Out of line: the loop body stays small.
template <class Traits, class View>
[[gnu::noinline]] typename Traits::TableEntry fillEntry(MeasuringCall<Traits>& call, View table, uint32_t gray)
{
    typename Traits::TableEntry entry;
    if (TempCalculator<Traits>::fillTemperatureEntry(call, gray, entry)) table.write(gray, entry);
    return entry;
}

// Beyond the 14 bits the table covers: converted, never stored.
template <class Traits>
[[gnu::noinline]] typename Traits::TableEntry convertWide(MeasuringCall<Traits>& call, uint32_t gray)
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

// A gray the memo does not know yet: its entry (filled when not yet
// computed), corrected and converted. The value is remembered when it
// depends on the gray alone: the entry counts as computed (an entry that
// does not is looked up, and tried again, at its next pixel, as without the
// memo) and the pixel does not take the factor map's value.
template <class Traits, class View, bool Truncated, Correction Corr>
[[gnu::noinline]] int32_t memoMiss(MeasuringCall<Traits>& call, View table, const FrameView& frame, uint32_t gray,
                                   uint64_t index)
{
    const bool narrow = gray < limits::kTableEntries;
    float c = narrow ? tableEntry(call, table, gray) : convertWide(call, gray);
    bool byGray = narrow && c >= Traits::Table::kComputedFrom;
    if constexpr (Corr != Correction::None) {
        const bool nearAmbient = std::fabs(c - frame.ambient) <= 15.0f;
        float base = 1.0f;
        if constexpr (Corr == Correction::Map) {
            if (!nearAmbient) {
                base = factorAt(frame.factorMap, index);
                byGray = false;
            }
        }
        c = c / (base + kFloatEpsilon);
    }
    const int32_t t = toInterface<Truncated>(c);
    if (byGray) frame.memo->write(gray, t);
    return t;
}

// points[0 .. count) into out[0 .. count); base is the list position of
// points[0], for the extremes.
template <class Traits, class View, bool Truncated, Correction Corr, bool Stats>
void measureLoop(MeasuringCall<Traits>& call, View table, const FrameView& frame, const Coordinate2D* points,
                 size_t count, MeasurementPoint* out, size_t base, Extremes& ext)
{
    // Locals, so that they stay in registers across the out-of-line calls.
    const uint8_t* const grays = frame.grays;
    const uint64_t width = frame.width;
    // Read through a copy of the call's number: the loop's own stores could
    // otherwise force a reload of it for every pixel.
    const ConvertedMemo::Reader memo = frame.memo != nullptr ? frame.memo->reader() : ConvertedMemo::Reader();
    Extremes e = ext;
    for (size_t i = 0; i < count; ++i) {
        const Coordinate2D p = points[i];
        const uint64_t index = pixelIndex(p, width);
        const uint32_t g = grayAt(grays, index);
        int32_t t;
        if constexpr (Traits::Core::kFixed) {
            // The entry is the result.
            t = g < limits::kTableEntries ? tableEntry(call, table, g) : convertWide(call, g);
        } else {
            const int32_t* known = g < limits::kTableEntries ? memo.find(g) : nullptr;
            t = known != nullptr ? *known : memoMiss<Traits, View, Truncated, Corr>(call, table, frame, g, index);
        }
        out[i].position = p;
        out[i].temperature = t;
        if constexpr (Stats) {
            e.graySum += g;
            if (t > e.maxT || (t == e.maxT && g > e.maxGray)) {
                e.maxT = t;
                e.maxGray = g;
                e.maxIndex = base + i;
            }
            if (t < e.minT || (t == e.minT && g < e.minGray)) {
                e.minT = t;
                e.minGray = g;
                e.minIndex = base + i;
            }
        }
    }
    ext = e;
}

// Settles the template arguments from the call's choices.
template <class Traits, class View, bool Truncated, Correction Corr>
void runWithStats(bool stats, MeasuringCall<Traits>& call, View table, const FrameView& frame,
                  const Coordinate2D* points, size_t count, MeasurementPoint* out, size_t base, Extremes& ext)
{
    if (stats) {
        measureLoop<Traits, View, Truncated, Corr, true>(call, table, frame, points, count, out, base, ext);
    } else {
        measureLoop<Traits, View, Truncated, Corr, false>(call, table, frame, points, count, out, base, ext);
    }
}

template <class Traits, class View, bool Truncated>
void runWithCorrection(Correction corr, bool stats, MeasuringCall<Traits>& call, View table, const FrameView& frame,
                       const Coordinate2D* points, size_t count, MeasurementPoint* out, size_t base, Extremes& ext)
{
    if constexpr (Traits::kPerPixelSse) {
        switch (corr) {
            case Correction::Map:
                return runWithStats<Traits, View, Truncated, Correction::Map>(stats, call, table, frame, points,
                                                                             count, out, base, ext);
            case Correction::Flat:
                return runWithStats<Traits, View, Truncated, Correction::Flat>(stats, call, table, frame, points,
                                                                              count, out, base, ext);
            case Correction::None:
                break;
        }
    }
    runWithStats<Traits, View, Truncated, Correction::None>(stats, call, table, frame, points, count, out, base, ext);
}

template <class Traits, class View>
void runLoop(bool truncated, Correction corr, bool stats, MeasuringCall<Traits>& call, View table,
             const FrameView& frame, const Coordinate2D* points, size_t count, MeasurementPoint* out, size_t base,
             Extremes& ext)
{
    if constexpr (Traits::kScalesByFloatProcess) {
        if (truncated) {
            return runWithCorrection<Traits, View, true>(corr, stats, call, table, frame, points, count, out, base, ext);
        }
    }
    runWithCorrection<Traits, View, false>(corr, stats, call, table, frame, points, count, out, base, ext);
}

// Whether every point lies in the frame and the frame's buffer holds its
// width x height gray values (width is not 0).
inline bool pointsInFrame(const RawDataInfo& frame, const Coordinate2D* points, size_t count)
{
    const uint64_t width = frame.resolution.width;
    const uint64_t height = frame.resolution.height;
    if (grayCount(frame) / width < height) return false;
    uint32_t outside = 0;
    for (size_t i = 0; i < count; ++i) {
        outside |= static_cast<uint32_t>(points[i].x >= width) | static_cast<uint32_t>(points[i].y >= height);
    }
    return outside == 0;
}

}  // namespace measuring
}  // namespace TavixSDK
