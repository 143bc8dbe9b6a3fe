#pragma once
// One measuring call's working state: what it is asked for, its point record
// and last library result, the table it works on, how it corrects, where its
// extremes go, and everything its loop reads and writes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <TavixSDK/ITempCalculator.h>
#include <TavixSDK/TavixSDKTypes.h>

#include "calculators/GrayValues.h"
#include "calculators/ScratchTable.h"

namespace TavixSDK {
namespace measuring {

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

// Position in the list of the hottest and the coldest point, their values,
// and the sum of the gray values. An index of kNone: no point beat the
// starting values.
//
// The rule, in list order: a hotter point, or one as hot with a larger gray,
// takes the maximum; a colder one, or one as cold with a smaller gray, the
// minimum; of equal value and gray the first stays. The gray decides only
// between equal values.
struct Extremes {
    static constexpr size_t kNone = static_cast<size_t>(-1);
    size_t maxIndex = kNone;
    size_t minIndex = kNone;
    int32_t maxT = std::numeric_limits<int32_t>::min();
    int32_t minT = std::numeric_limits<int32_t>::max();
    uint32_t maxGray = 0;
    uint32_t minGray = 0xFFFF;
    uint64_t graySum = 0;

    bool beatsMax(int32_t t, uint32_t gray) const { return t > maxT || (t == maxT && gray > maxGray); }
    bool beatsMin(int32_t t, uint32_t gray) const { return t < minT || (t == minT && gray < minGray); }

    // The point at list position `at` with value t and gray, taken where it
    // beats the current extremes.
    void takeMax(int32_t t, uint32_t gray, size_t at)
    {
        if (!beatsMax(t, gray)) return;
        maxT = t;
        maxGray = gray;
        maxIndex = at;
    }
    void takeMin(int32_t t, uint32_t gray, size_t at)
    {
        if (!beatsMin(t, gray)) return;
        minT = t;
        minGray = gray;
        minIndex = at;
    }
};

// Everything one measuring loop reads and writes.
template <class Traits, class View>
struct LoopArgs {
    MeasuringCall<Traits>* call;
    View table;
    GrayValues* values;
    const uint8_t* grays;  // width x height 16-bit values at least
    uint64_t width;
    const float* factorMap;  // same index as the grays, Correction::Map only
    float ambient;           // degC
    const Coordinate2D* points;
    Extremes* extremes;

    // The same call over another table.
    template <class Other>
    LoopArgs<Traits, Other> withTable(Other other) const
    {
        return LoopArgs<Traits, Other>{call, other, values, grays, width, factorMap, ambient, points, extremes};
    }
};

}  // namespace measuring
}  // namespace TavixSDK
