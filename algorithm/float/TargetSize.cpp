#include "algorithm/float/TargetSize.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "algorithm/common/Constants.h"
#include "algorithm/CalibLayout.h"
#include "algorithm/common/Truncate.h"
#include "algorithm/float/ConnectedRegion.h"
#include "algorithm/float/Handle.h"
#include "algorithm/float/SseFactor.h"

namespace mt_float {

namespace {

using mt_common::kFloatEpsilon;  // below it a term counts as zero
using mt_common::kGrayLevels;
constexpr uint32_t kGrayMask = static_cast<uint32_t>(mt_common::kMaxGray);
constexpr float kBkgTrim = 0.1f;
constexpr float kDiameterDamping = 2.0f;  // previous-diameter band outside live-body mode
constexpr int kDiameterDampingPrint = 2;

bool printsParams(const MT_HANDLE* h) { return h->debugLevel <= 2; }

bool hasFactorMap(const MT_HANDLE* h) { return h->fsMapMemFlag == 1 && h->fsMap != nullptr; }

int32_t clampBound(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -1, 65536)); }

// Blocks of a fixed length let the compiler turn the per-pixel test into
// vector code; the tail runs one by one.
constexpr size_t kBlock = 32;

template <typename Pred>
void buildMask(const uint16_t* frame, uint8_t* mask, size_t pixels, Pred inTarget)
{
    size_t i = 0;
    for (; i + kBlock <= pixels; i += kBlock) {
        // Local copies: the frame and the mask could alias as far as the
        // compiler knows.
        uint16_t in[kBlock];
        uint8_t out[kBlock];
        std::memcpy(in, frame + i, sizeof(in));
        for (size_t j = 0; j < kBlock; ++j) {
            out[j] = static_cast<uint8_t>(inTarget(static_cast<int32_t>(in[j])));
        }
        std::memcpy(mask + i, out, sizeof(out));
    }
    for (; i < pixels; ++i) {
        mask[i] = static_cast<uint8_t>(inTarget(static_cast<int32_t>(frame[i])));
    }
}

// True when some gray has a bit above the 14 significant ones.
bool anyGrayAboveMax(const uint16_t* frame, size_t pixels)
{
    uint32_t bits = 0;
    size_t i = 0;
    for (; i + kBlock <= pixels; i += kBlock) {
        uint16_t block = 0;
        for (size_t j = 0; j < kBlock; ++j) {
            block = static_cast<uint16_t>(block | frame[i + j]);
        }
        bits |= block;
    }
    for (; i < pixels; ++i) {
        bits |= frame[i];
    }
    return (bits & ~kGrayMask) != 0;
}

}  // namespace

int32_t MT_CalcBkgGray(MT_HANDLE* h, const uint16_t* frame, uint16_t* bkgGray, float trim)
{
    if (h == nullptr || frame == nullptr || bkgGray == nullptr || h->bkgHist == nullptr ||
        h->bkgHistCum == nullptr) {
        return MT_ERR_NULL;
    }
    uint32_t* hist = h->bkgHist;
    uint32_t* cum = h->bkgHistCum;
    std::fill_n(hist, kGrayLevels, 0u);
    std::fill_n(cum, kGrayLevels, 0u);

    const uint32_t n = static_cast<uint32_t>(h->width) * h->height;
    if (anyGrayAboveMax(frame, n)) {
        return MT_ERR_RANGE;
    }
    // Even and odd pixels count into two tables (the cumulative one is free
    // until it is formed below), so neighbouring equal grays do not wait on
    // each other's increments.
    uint32_t i = 0;
    for (; i + 2 <= n; i += 2) {
        ++hist[frame[i]];
        ++cum[frame[i + 1]];
    }
    if (i < n) {
        ++hist[frame[i]];
    }
    uint32_t minGray = kGrayMask;
    for (uint32_t g = kGrayLevels; g-- > 0;) {
        hist[g] += cum[g];
        cum[g] = 0;
        if (hist[g] != 0) {
            minGray = g;
        }
    }

    cum[minGray] = hist[minGray];
    for (uint32_t g = minGray + 1; g < kGrayLevels; ++g) {
        cum[g] = cum[g - 1] + hist[g];
    }

    const float nf = static_cast<float>(n);
    uint32_t lo = 0;
    for (uint32_t g = minGray; g < kGrayLevels; ++g) {
        if (static_cast<float>(cum[g]) / nf > trim) {
            lo = g;
            break;
        }
    }
    const float upper = 1.0f - trim;
    uint32_t hi = 0;
    for (uint32_t g = minGray; g < kGrayLevels; ++g) {
        if (static_cast<float>(cum[g]) / nf >= upper) {
            hi = g;
            break;
        }
    }

    double sum = 0.0;
    for (uint32_t g = lo; g <= hi; ++g) {
        sum += static_cast<double>(g) * static_cast<double>(hist[g]);
    }
    const double eps = static_cast<double>(kFloatEpsilon);
    const double count = lo != 0 ? static_cast<double>(cum[hi] - cum[lo - 1]) : static_cast<double>(cum[hi]);
    int32_t gray = mt_common::truncToInt32(sum / (count + eps));
    if (gray >= static_cast<int32_t>(kGrayLevels)) {
        gray = mt_common::kMaxGray;
    }
    *bkgGray = static_cast<uint16_t>(gray);
    return MT_OK;
}

}  // namespace mt_float

using namespace mt_float;

extern "C" int32_t MT_TargetSizeCal(void* handle)
{
    MT_HANDLE* h = static_cast<MT_HANDLE*>(handle);
    if (h == nullptr || h->targetMask == nullptr) {
        return MT_ERR_NULL;
    }
    // The remaining work regions and the frame are laid out together with the
    // mask; a record without a frame cannot be sized.
    const uint16_t* frame = h->sseFrame.frame;
    if (frame == nullptr || h->sseTable0 == nullptr || h->sseTable1 == nullptr || h->sseTable2 == nullptr ||
        h->sseTable3 == nullptr || h->calibParam == nullptr) {
        return MT_ERR_NULL;
    }

    const size_t pixels = static_cast<size_t>(h->width) * h->height;
    std::fill_n(h->sseTable1, 256, 0u);
    std::fill_n(h->sseTable2, 256 * 4, static_cast<uint16_t>(0));
    std::fill_n(h->targetMask, pixels, static_cast<uint8_t>(0));

    uint16_t bkg = 0;
    if (h->livBodyFlag == 0) {
        const int32_t rc = MT_CalcBkgGray(h, frame, &bkg, kBkgTrim);
        if (rc != MT_OK) {
            // The previous frame's factors do not describe this frame.
            if (rc == MT_ERR_RANGE && hasFactorMap(h)) {
                std::fill_n(h->fsMap, pixels, 1.0f);
            }
            return rc;
        }
    }
    h->bkgGray = bkg;

    const SseCoeffs c = MT_ReadSseCoeffs(h);
    const bool pointMode = h->livBodyFlag == 1 || c.tagDiameter <= 1.0f;
    const int32_t thrd = mt_common::truncToInt32(c.segThrd);

    if (h->iveCCLFlag == 1) {
        return MT_ERR_NULL;  // no external labelling can be installed
    }

    // |g - ref| > T is g > ref + T or g < ref - T; |g - ref| < T is
    // ref - T < g < ref + T. The bounds are formed in 64 bits (T may be any
    // int32) and kept just outside the u16 range, so the loop compares only.
    const int64_t ref = pointMode ? static_cast<int64_t>(h->sseFrame.targetGray) : static_cast<int64_t>(bkg);
    const int32_t lower = clampBound(ref - thrd);
    const int32_t upper = clampBound(ref + thrd);
    if (pointMode) {
        buildMask(frame, h->targetMask, pixels, [=](int32_t g) { return g > lower && g < upper; });
    } else {
        buildMask(frame, h->targetMask, pixels, [=](int32_t g) { return g > upper || g < lower; });
    }

    const int32_t rc = MT_GetConnectedRegion(h, &h->sseFrame);
    if (rc != MT_OK) {
        return rc;
    }
    if (printsParams(h)) {
        std::printf("MT_TargetSizeCal: MT_GetConnectedRegion labelNum = %d, MT_pBkgGray = %d, MT_pSegThrd = %d\n",
                    static_cast<int>(h->sseTable1[0]), static_cast<int>(bkg), static_cast<int>(thrd));
    }
    return MT_OK;
}

extern "C" int32_t MT_SSECompParamCal(void* handle, uint8_t /*unused*/, float* factor)
{
    MT_HANDLE* h = static_cast<MT_HANDLE*>(handle);
    if (h == nullptr || factor == nullptr) {
        return MT_ERR_NULL;
    }
    if (h->targetMask == nullptr || h->sseTable1 == nullptr || h->sseTable2 == nullptr || h->calibParam == nullptr) {
        return MT_ERR_NULL;
    }

    const bool liveBody = h->livBodyFlag == 1;
    const uint32_t x = liveBody ? h->sseFrame.mtPointX : h->ssePointX;
    const uint32_t y = liveBody ? h->sseFrame.mtPointY : h->ssePointY;
    float* prevDiameter = liveBody ? &h->sseFrame.preObjDiameter : &h->ssePreObjDiameter;
    const float prev = *prevDiameter;

    const uint32_t width = h->width;
    const uint32_t height = h->height;
    const uint8_t* mask = h->targetMask;
    const SseCoeffs c = MT_ReadSseCoeffs(h);

    float k = 1.0f;
    float cur = 0.0f;
    float k1 = 0.0f;
    // A point outside the frame lies on no region: treat it like background.
    const uint32_t label = (x < width && y < height) ? mask[static_cast<size_t>(y) * width + x] : 0u;
    // A label whose table entry holds no pixels has no size either.
    const uint32_t count = label != 0 ? h->sseTable1[label] : 0u;

    if (label != 0 && count != 0) {
        if (c.tagDiameter > 1.0f) {
            cur = std::sqrt(static_cast<float>(count));
            if (printsParams(h)) {
                std::printf("MT_SSECompParamCal: pCurObjDiameter = %.2f, preObjDiameter = %.2f\n",
                            static_cast<double>(cur), static_cast<double>(prev));
            }
            if (std::fabs(cur - prev) <= kDiameterDamping && h->livBodyFlag == 0) {
                cur = prev;
            }
            float d = cur;
            if (c.tagDiameter > d) {
                d = c.tagDiameter;
            }
            k = k1 = MT_SSEFactor(c, d);
        } else if (c.tagDiameter <= 1.0f) {
            // A NaN tagDiameter takes neither branch: k stays 1.0 and C 0.
            const uint16_t* box = h->sseTable2 + 4 * (label - 1);
            const uint32_t rowMin = box[0];
            const uint32_t rowMax = std::min<uint32_t>(box[1], height - 1);
            const uint32_t colMin = box[2];
            const uint32_t colMax = std::min<uint32_t>(box[3], width - 1);

            // The centre needs the full index sums; the 32-bit table entries wrap
            // on large regions, so they are formed again here in 64 bits.
            uint64_t rowSum = 0;
            uint64_t colSum = 0;
            for (uint32_t r = rowMin; r <= rowMax; ++r) {
                const uint8_t* row = mask + static_cast<size_t>(r) * width;
                for (uint32_t col = colMin; col <= colMax; ++col) {
                    if (row[col] == label) {
                        rowSum += r;
                        colSum += col;
                    }
                }
            }
            // trunc(sum / count + 0.5), exactly.
            const uint64_t twiceCount = 2ull * count;
            const uint32_t cr = static_cast<uint32_t>(std::min<uint64_t>((2 * rowSum + count) / twiceCount, height - 1));
            const uint32_t cc = static_cast<uint32_t>(std::min<uint64_t>((2 * colSum + count) / twiceCount, width - 1));
            if (printsParams(h)) {
                std::printf("MT_SSECompParamCal: rowmin = %d, rowmax = %d, columnmin = %d, columnmax = %d\n",
                            static_cast<int>(box[0]), static_cast<int>(box[1]), static_cast<int>(box[2]),
                            static_cast<int>(box[3]));
            }
            int32_t nv = 0;
            for (uint32_t r = rowMin; r <= rowMax; ++r) {
                nv += mask[static_cast<size_t>(r) * width + cc] != 0;
            }
            int32_t nh = 0;
            const uint8_t* centreRow = mask + static_cast<size_t>(cr) * width;
            for (uint32_t col = colMin; col <= colMax; ++col) {
                nh += centreRow[col] != 0;
            }
            if (nv > 4 && nh > 4 && std::abs(nh - nv) <= 20) {
                cur = std::sqrt(static_cast<float>(count));
            } else {
                cur = static_cast<float>(std::min(nv, nh));
            }
            if (cur >= 4.0f) {
                k = k1 = MT_SSEFactor(c, cur);
            } else {
                k = finitePositiveOr1(c.tagDiameter);
            }
        }
        *prevDiameter = cur;
    }

    *factor = k;
    if (printsParams(h)) {
        std::printf("MT_SSECompParamCal: pLabHist0 = %d, mtPoint x = %d, y = %d, Label = %d, pCurObjDiameter = %.2f, "
                    "preObjDiameter = %.2f, tagDiameter = %.2f, pDiameterThrd = %d, K1 = %.4f, K = %.4f\n",
                    static_cast<int>(h->sseTable1[0]), static_cast<int>(x), static_cast<int>(y),
                    static_cast<int>(label), static_cast<double>(cur), static_cast<double>(cur),
                    static_cast<double>(c.tagDiameter), kDiameterDampingPrint, static_cast<double>(k1),
                    static_cast<double>(k));
    }
    return MT_OK;
}
