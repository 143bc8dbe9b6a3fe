#pragma once
// The measuring loop of the three calculators: one template over the
// calculator's traits.
//
// Everything that depends on a pixel's gray alone is settled once per gray
// and call (calculators/Settling.h) into a per-thread array of values
// (calculators/GrayValues.h), so that a pixel is a position read, a gray
// read, a value read and a record written (calculators/GatherBlock.h). The
// points go in blocks: a block is gathered first; the pixels whose gray had
// no settled value yet are then settled in list order (the table's fill
// steps, the library calls and their last result come as a pixel-by-pixel
// loop makes them); the block's extremes follow from its smallest and
// largest value, and its records are looked at only when it may change the
// extremes. A list of a few points goes one pixel at a time.
//
// What a call settles once before its loop (the table in use, the
// float-process rule, whether and how the correction applies, whether
// extremes are tracked) is a template argument, chosen in runLoop.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include <TavixSDK/TavixSDKTypes.h>

#include "calculators/GatherBlock.h"
#include "calculators/GrayValues.h"
#include "calculators/MeasuringCall.h"
#include "calculators/Settling.h"
#include "frame/FramePixels.h"
#include "frame/Limits.h"

namespace TavixSDK {
namespace measuring {

// The points go in blocks of this many; lists shorter than kFewPoints one
// pixel at a time.
constexpr size_t kBlock = 512;
constexpr size_t kFewPoints = 16;

// A block's points and where their records go.
struct Block {
    size_t first;  // list position of the block's first point
    size_t count;  // kBlock, or fewer for the last block
    MeasurementPoint* out;
};

// The block's pixels without a settled value when they were gathered, in
// list order: each takes the value its gray has by now, or is settled. The
// block's smallest and largest value are then those of its records.
template <class Traits, class View, bool Truncated, Correction Corr>
[[gnu::noinline]] void settleBlock(const LoopArgs<Traits, View>& a, const Block& b, Gathered& sums)
{
    const int32_t* values = a.values->data();
    int32_t lo = std::numeric_limits<int32_t>::max();
    int32_t hi = std::numeric_limits<int32_t>::min();
    for (size_t i = 0; i < b.count; ++i) {
        int32_t v = b.out[i].temperature;
        if (v == kUnsettled) {
            const uint64_t index = pixelIndex(b.out[i].position, a.width);
            const uint16_t g = grayAt(a.grays, index);
            v = values[g];
            if (v == kUnsettled) v = settlePixel<Traits, View, Truncated, Corr>(a, g, index);
            b.out[i].temperature = v;
        }
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    sums.lowest = lo;
    sums.highest = hi;
}

// Whether a pixel of a block whose values are all settled ones could be as
// hot as the maximum with a larger gray (Larger) or as cold as the minimum
// with a smaller one. When the settled values rise with the gray and the
// extreme's own gray is settled at the extreme's value, only the grays next
// to it can have that value: looked at until the first other value, for a
// few grays at most. Anything else may win (an extreme taken from a pixel
// with its own factor, say).
template <bool Larger>
inline bool tieMayWin(const GrayValues& values, int32_t t, uint32_t gray)
{
    const int32_t* v = values.data();
    if (!values.ordered() || gray >= limits::kTableEntries || v[gray] != t) return true;
    constexpr int kLook = 64;
    int64_t g = gray;
    for (int k = 0; k < kLook; ++k) {
        g += Larger ? 1 : -1;
        if (g < 0 || g >= static_cast<int64_t>(limits::kTableEntries)) return false;
        if (v[g] == kUnsettled) continue;
        return v[g] == t;
    }
    return true;
}

// The extremes after a block, by the rule a pixel-by-pixel pass follows
// (Extremes). The block's candidates are its first pixel of the largest
// gray among those of its largest value, and its first of the smallest gray
// among those of its smallest value; each is then taken by the rule against
// the extreme so far, which gives what the pass would. The records are
// looked at only when the block may change the extremes, in one pass
// without a branch that the scene decides.
// settled: every value of the block is a settled one (nothing was settled in
// the block).
template <class Traits, class View>
void takeBlockExtremes(const LoopArgs<Traits, View>& a, const Block& b, const Gathered& sums, bool settled)
{
    Extremes& e = *a.extremes;
    const bool maxMayChange =
        sums.highest > e.maxT ||
        (sums.highest == e.maxT && (!settled || tieMayWin<true>(*a.values, e.maxT, e.maxGray)));
    const bool minMayChange =
        sums.lowest < e.minT ||
        (sums.lowest == e.minT && (!settled || tieMayWin<false>(*a.values, e.minT, e.minGray)));
    if (!maxMayChange && !minMayChange) return;
    // The largest gray at the block's hottest and the smallest at its
    // coldest, each at its first pixel.
    int64_t hotGray = -1;
    int64_t coldGray = 0x10000;
    size_t hotAt = 0;
    size_t coldAt = 0;
    for (size_t i = 0; i < b.count; ++i) {
        const int32_t t = b.out[i].temperature;
        const int64_t g = grayAt(a.grays, pixelIndex(b.out[i].position, a.width));
        const int64_t hot = t == sums.highest ? g : -1;
        const int64_t cold = t == sums.lowest ? g : 0x10000;
        const bool hotter = hot > hotGray;
        const bool colder = cold < coldGray;
        hotGray = hotter ? hot : hotGray;
        hotAt = hotter ? i : hotAt;
        coldGray = colder ? cold : coldGray;
        coldAt = colder ? i : coldAt;
    }
    // A block has a pixel of each of its extreme values.
    e.takeMax(sums.highest, static_cast<uint32_t>(hotGray), b.first + hotAt);
    e.takeMin(sums.lowest, static_cast<uint32_t>(coldGray), b.first + coldAt);
}

// One block: gather, settle what is left, then the extremes.
template <class Traits, class View, bool Truncated, Correction Corr, bool Stats>
inline void measureBlock(const LoopArgs<Traits, View>& a, const Block& b)
{
    Gathered sums = gatherBlock(a.points + b.first, b.count, a.grays, a.width, a.values->data(), b.out);
    const bool settled = sums.lowest != kUnsettled;
    if (!settled) settleBlock<Traits, View, Truncated, Corr>(a, b, sums);
    if constexpr (Stats) {
        a.extremes->graySum += sums.graySum;
        takeBlockExtremes(a, b, sums, settled);
    }
}

// A list of a few points (the single-pixel query among them): one pixel at
// a time, each taken into the extremes by the rule. Such a list has no
// values kept for its grays (a.values is null): each pixel's entry is looked
// up, which gives what a kept value would.
template <class Traits, class View, bool Truncated, Correction Corr, bool Stats>
void measurePixels(const LoopArgs<Traits, View>& a, size_t first, size_t count, MeasurementPoint* out)
{
    Extremes& e = *a.extremes;
    for (size_t i = 0; i < count; ++i) {
        const Coordinate2D p = a.points[first + i];
        const uint64_t index = pixelIndex(p, a.width);
        const uint16_t g = grayAt(a.grays, index);
        const int32_t t = settlePixel<Traits, View, Truncated, Corr>(a, g, index);
        out[i].position = p;
        out[i].temperature = t;
        if constexpr (Stats) {
            e.graySum += g;
            e.takeMax(t, g, first + i);
            e.takeMin(t, g, first + i);
        }
    }
}


// points[first .. first + count) into out[0 .. count).
template <class Traits, class View, bool Truncated, Correction Corr, bool Stats>
void measureLoop(const LoopArgs<Traits, View>& a, size_t first, size_t count, MeasurementPoint* out)
{
    if (count < kFewPoints) return measurePixels<Traits, View, Truncated, Corr, Stats>(a, first, count, out);
    for (size_t done = 0; done < count; done += kBlock) {
        const size_t n = std::min(kBlock, count - done);
        measureBlock<Traits, View, Truncated, Corr, Stats>(a, Block{first + done, n, out + done});
    }
}

// What a call settled once: the template arguments of its loop.
struct LoopChoices {
    bool truncated;         // FloatProcess 0 (floating-point calculators)
    Correction correction;  // floating-point calculators
    bool stats;
    bool settleAll;  // a list long enough for settleAll
};

// Runs body(loop) with loop(first, count, out) the loop of the call's
// choices, after settleAll when chosen.
template <class Traits, class View, class Body>
void runLoop(const LoopChoices& c, const LoopArgs<Traits, View>& a, Body&& body)
{
    const auto withStats = [&](auto truncated, auto corr) {
        constexpr bool kTruncated = decltype(truncated)::value;
        constexpr Correction kCorr = decltype(corr)::value;
        if (c.settleAll) settleAll<Traits, View, kTruncated, kCorr>(a);
        const auto run = [&](auto stats) {
            body([&](size_t first, size_t count, MeasurementPoint* out) {
                measureLoop<Traits, View, kTruncated, kCorr, decltype(stats)::value>(a, first, count, out);
            });
        };
        if (c.stats) {
            run(std::true_type{});
        } else {
            run(std::false_type{});
        }
    };
    const auto withCorrection = [&](auto truncated) {
        if constexpr (Traits::kPerPixelSse) {
            switch (c.correction) {
                case Correction::Map:
                    return withStats(truncated, std::integral_constant<Correction, Correction::Map>{});
                case Correction::Flat:
                    return withStats(truncated, std::integral_constant<Correction, Correction::Flat>{});
                case Correction::None: break;
            }
        }
        withStats(truncated, std::integral_constant<Correction, Correction::None>{});
    };
    if constexpr (Traits::kScalesByFloatProcess) {
        if (c.truncated) return withCorrection(std::true_type{});
    }
    withCorrection(std::false_type{});
}

}  // namespace measuring
}  // namespace TavixSDK
