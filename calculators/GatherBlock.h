#pragma once
// The measuring loop's innermost step: for a block of points, read each
// pixel's gray, look up its settled value, write the record {position,
// value}, and sum up the block: its gray sum and its largest and smallest
// value. The
// x86-64 form takes four points at a time and writes their four 12-byte
// records with three 16-byte stores, which keeps the loop near the speed of
// a plain copy of the same bytes; the portable form is the same loop one
// pixel at a time.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include <TavixSDK/TavixSDKTypes.h>

#include "frame/FramePixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TavixSDK {
namespace measuring {

struct Gathered {
    uint64_t graySum = 0;
    int32_t highest = std::numeric_limits<int32_t>::min();
    int32_t lowest = std::numeric_limits<int32_t>::max();

    void take(int32_t v, uint32_t gray)
    {
        graySum += gray;
        highest = v > highest ? v : highest;
        lowest = v < lowest ? v : lowest;
    }
};

// One pixel at a time.
inline void gatherPixels(const Coordinate2D* points, size_t n, const uint8_t* frame, uint64_t width,
                         const int32_t* values, MeasurementPoint* out, Gathered& sums)
{
    for (size_t i = 0; i < n; ++i) {
        const Coordinate2D p = points[i];
        const uint16_t gray = grayAt(frame, pixelIndex(p, width));
        const int32_t v = values[gray];
        out[i].position = p;
        out[i].temperature = v;
        sums.take(v, gray);
    }
}

#if defined(__SSE2__)

// Four points at a time. The records of points 0 to 3 are the twelve words
// x0 y0 t0 x1 | y1 t1 x2 y2 | t2 x3 y3 t3, put together from the points'
// words and the values' by shuffles. Each lane keeps the extremes of every
// fourth pixel; the lanes are combined at the end.
inline Gathered gatherBlock(const Coordinate2D* points, size_t n, const uint8_t* frame, uint64_t width,
                            const int32_t* values, MeasurementPoint* out)
{
    static_assert(sizeof(Coordinate2D) == 8 && sizeof(MeasurementPoint) == 12, "records of three words");
    const size_t whole = n & ~size_t{3};
    uint64_t sum = 0;
    __m128i hi = _mm_set1_epi32(std::numeric_limits<int32_t>::min());
    __m128i lo = _mm_set1_epi32(std::numeric_limits<int32_t>::max());
    for (size_t i = 0; i < whole; i += 4) {
        const Coordinate2D* p = points + i;
        const uint32_t g0 = grayAt(frame, pixelIndex(p[0], width));
        const uint32_t g1 = grayAt(frame, pixelIndex(p[1], width));
        const uint32_t g2 = grayAt(frame, pixelIndex(p[2], width));
        const uint32_t g3 = grayAt(frame, pixelIndex(p[3], width));
        sum += g0 + g1 + g2 + g3;
        const __m128i t = _mm_setr_epi32(values[g0], values[g1], values[g2], values[g3]);

        const __m128 tw = _mm_castsi128_ps(t);
        const __m128 p01 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        const __m128 p23 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2)));
        const __m128 t0x1 = _mm_shuffle_ps(tw, p01, _MM_SHUFFLE(2, 2, 0, 0));
        const __m128 y1t1 = _mm_shuffle_ps(p01, tw, _MM_SHUFFLE(1, 1, 3, 3));
        const __m128 t2x3 = _mm_shuffle_ps(tw, p23, _MM_SHUFFLE(2, 2, 2, 2));
        const __m128 y3t3 = _mm_shuffle_ps(p23, tw, _MM_SHUFFLE(3, 3, 3, 3));
        float* dst = reinterpret_cast<float*>(out + i);
        _mm_storeu_ps(dst, _mm_shuffle_ps(p01, t0x1, _MM_SHUFFLE(2, 0, 1, 0)));
        _mm_storeu_ps(dst + 4, _mm_shuffle_ps(y1t1, p23, _MM_SHUFFLE(1, 0, 2, 0)));
        _mm_storeu_ps(dst + 8, _mm_shuffle_ps(t2x3, y3t3, _MM_SHUFFLE(2, 0, 2, 0)));

        const __m128i above = _mm_cmpgt_epi32(t, hi);
        hi = _mm_or_si128(_mm_and_si128(above, t), _mm_andnot_si128(above, hi));
        const __m128i below = _mm_cmpgt_epi32(lo, t);
        lo = _mm_or_si128(_mm_and_si128(below, t), _mm_andnot_si128(below, lo));
    }
    alignas(16) int32_t h[4];
    alignas(16) int32_t l[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(h), hi);
    _mm_store_si128(reinterpret_cast<__m128i*>(l), lo);
    Gathered sums;
    for (int k = 0; k < 4; ++k) {
        sums.highest = h[k] > sums.highest ? h[k] : sums.highest;
        sums.lowest = l[k] < sums.lowest ? l[k] : sums.lowest;
    }
    sums.graySum = sum;
    gatherPixels(points + whole, n - whole, frame, width, values, out + whole, sums);
    return sums;
}

#else

inline Gathered gatherBlock(const Coordinate2D* points, size_t n, const uint8_t* frame, uint64_t width,
                            const int32_t* values, MeasurementPoint* out)
{
    Gathered sums;
    gatherPixels(points, n, frame, width, values, out, sums);
    return sums;
}

#endif

}  // namespace measuring
}  // namespace TavixSDK
