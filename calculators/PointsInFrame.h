#pragma once
// The test every point list passes before anything of it is measured.

#include <cstddef>
#include <cstdint>

#include <TavixSDK/TavixSDKTypes.h>

#include "frame/FramePixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TavixSDK {
namespace measuring {

// Whether every point lies in the frame and the frame's buffer holds its
// width x height gray values (width is not 0). Read every frame, so it goes
// as fast as the list can be read: whole blocks of points are tested at
// once, which the compiler vectorises; on x86-64, for frame sides up to
// 65536, by one saturating subtraction per two points instead.
inline bool pointsInFrame(const RawDataInfo& frame, const Coordinate2D* points, size_t count)
{
    const uint32_t width = frame.resolution.width;
    const uint32_t height = frame.resolution.height;
    if (grayCount(frame) / width < height) return false;
    size_t i = 0;
    uint32_t outside = 0;
#if defined(__SSE2__)
    if (width <= 65536 && height <= 65536 && height != 0) {
        // A point's words as four 16-bit lanes, x low, x high, y low, y high:
        // it lies inside when no lane exceeds {width - 1, 0, height - 1, 0}.
        const auto w1 = static_cast<int16_t>(static_cast<uint16_t>(width - 1));
        const auto h1 = static_cast<int16_t>(static_cast<uint16_t>(height - 1));
        const __m128i limit = _mm_setr_epi16(w1, 0, h1, 0, w1, 0, h1, 0);
        __m128i beyond = _mm_setzero_si128();
        for (; i + 2 <= count; i += 2) {
            const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i*>(points + i));
            beyond = _mm_or_si128(beyond, _mm_subs_epu16(two, limit));
        }
        outside = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(beyond, _mm_setzero_si128())) != 0xFFFF);
    }
#endif
    constexpr size_t kTested = 64;
    for (; i + kTested <= count; i += kTested) {
        uint32_t block = 0;
        for (size_t j = 0; j < kTested; ++j) {
            block |= static_cast<uint32_t>(points[i + j].x >= width) | static_cast<uint32_t>(points[i + j].y >= height);
        }
        outside |= block;
    }
    for (; i < count; ++i) {
        outside |= static_cast<uint32_t>(points[i].x >= width) | static_cast<uint32_t>(points[i].y >= height);
    }
    return outside == 0;
}

}  // namespace measuring
}  // namespace TavixSDK
