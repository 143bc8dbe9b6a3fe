#include "algorithm/float/ConnectedRegion.h"

#include <algorithm>
#include <cstring>

#include "algorithm/float/SseFactor.h"

namespace mt_float {

namespace {

constexpr uint32_t kTableEntries = 256;
constexpr uint32_t kLabelLimit = 255;  // labels are bytes; 255 would be one too many

// Most of a frame is background: eight mask bytes are tested at once.
inline bool zeroWord(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof(v));
    return v == 0;
}

// Root of a provisional label. Every entry points to a smaller label (or to
// itself), so the walk ends; halving the path keeps later walks short.
inline uint8_t findRoot(uint8_t* eq, uint8_t label)
{
    while (eq[label] != label) {
        eq[label] = eq[eq[label]];
        label = eq[label];
    }
    return label;
}

// Joins the sets of two labels by linking the larger root to the smaller and
// returns the smaller root. Linking roots (not the labels themselves) keeps
// every earlier link, so one connected object can never end as two regions.
inline uint8_t unite(uint8_t* eq, uint8_t a, uint8_t b)
{
    const uint8_t ra = findRoot(eq, a);
    const uint8_t rb = findRoot(eq, b);
    if (ra < rb) {
        eq[rb] = ra;
        return ra;
    }
    eq[ra] = rb;
    return rb;
}

// First pass: provisional labels in place, counts per provisional label in
// `counts`. Returns the number of provisional labels opened.
uint32_t labelFirstPass(uint8_t* mask, uint32_t width, uint32_t height, uint8_t* eq, uint32_t* counts)
{
    uint32_t next = 1;
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = mask + static_cast<size_t>(y) * width;
        const uint8_t* up = y > 0 ? row - width : nullptr;
        for (uint32_t x = 0; x < width; ++x) {
            while (x + 8 <= width && zeroWord(row + x)) {
                x += 8;
            }
            if (x >= width) {
                break;
            }
            if (row[x] == 0) {
                continue;
            }
            // Of the visited neighbours, up touches all three others, and left
            // touches up-left, so those are already joined when labelled. Only
            // up-right may still belong to another set than left / up-left.
            uint8_t label = 0;
            if (up != nullptr && up[x] != 0) {
                label = findRoot(eq, up[x]);
            } else {
                uint8_t side = 0;
                if (x > 0) {
                    side = row[x - 1] != 0 ? row[x - 1] : (up != nullptr ? up[x - 1] : 0);
                }
                const uint8_t upRight = (up != nullptr && x + 1 < width) ? up[x + 1] : 0;
                if (side != 0 && upRight != 0) {
                    label = unite(eq, side, upRight);
                } else if (side != 0) {
                    label = findRoot(eq, side);
                } else if (upRight != 0) {
                    label = findRoot(eq, upRight);
                }
            }
            if (label == 0) {
                if (next == kLabelLimit) {
                    return next - 1;  // the pixels not visited keep 1 and join region 1
                }
                label = static_cast<uint8_t>(next++);
                eq[label] = label;
            }
            row[x] = label;
            ++counts[label];
        }
    }
    return next - 1;
}

}  // namespace

int32_t MT_GetConnectedRegion(MT_HANDLE* h, const MT_SSE_FRAME* frame)
{
    if (h == nullptr || frame == nullptr || h->targetMask == nullptr || h->sseTable0 == nullptr ||
        h->sseTable1 == nullptr || h->sseTable2 == nullptr || h->sseTable3 == nullptr || h->calibParam == nullptr) {
        return MT_ERR_NULL;
    }
    uint8_t* eq = h->sseTable0;
    uint32_t* counts = h->sseTable1;
    uint16_t* boxes = h->sseTable2;
    uint32_t* sums = h->sseTable3;
    std::memset(eq, 0, kTableEntries);
    std::fill_n(counts, kTableEntries, 0u);
    std::fill_n(boxes, kTableEntries * 4, static_cast<uint16_t>(0));
    std::fill_n(sums, kTableEntries * 2, 0u);

    const uint32_t width = h->width;
    const uint32_t height = h->height;
    const size_t pixels = static_cast<size_t>(width) * height;
    uint8_t* mask = h->targetMask;

    const uint32_t provisional = labelFirstPass(mask, width, height, eq, counts);

    // Final numbers in increasing label order; an entry always points to a
    // smaller label, whose number is already known. Values that no label took
    // (0, and any byte above the last label) map to background.
    uint8_t finalOf[kTableEntries] = {};
    uint32_t regions = 0;
    for (uint32_t l = 1; l <= provisional; ++l) {
        finalOf[l] = eq[l] == l ? static_cast<uint8_t>(++regions) : finalOf[eq[l]];
    }
    // Counts move from provisional to final slots. finalOf[l] <= l, and slot l is
    // emptied before any later label can add to it.
    for (uint32_t l = 1; l <= provisional; ++l) {
        const uint32_t n = counts[l];
        counts[l] = 0;
        counts[finalOf[l]] += n;
    }
    counts[0] = regions;

    const bool map = h->fsMapMemFlag == 1 && h->fsMap != nullptr;
    const bool factorMap = map && h->fsMapFlag == 1;
    const SseCoeffs c = MT_ReadSseCoeffs(h);

    if (factorMap) {
        float factors[kTableEntries];
        std::fill_n(factors, kTableEntries, 1.0f);
        const int32_t rc = MT_ConnectedRegionParamCal(h, factors);
        float* fs = h->fsMap;
        size_t i = 0;
        while (i < pixels) {
            if (i + 8 <= pixels && zeroWord(mask + i)) {
                std::fill_n(fs + i, 8, factors[0]);  // background keeps label 0
                i += 8;
                continue;
            }
            const uint8_t v = finalOf[mask[i]];
            mask[i] = v;
            fs[i] = factors[v];
            ++i;
        }
        return rc;
    }

    if (c.tagDiameter <= 1.0f && regions >= 1) {
        for (uint32_t j = 0; j < regions; ++j) {
            boxes[4 * j + 0] = static_cast<uint16_t>(height - 1);
            boxes[4 * j + 1] = 0;
            boxes[4 * j + 2] = static_cast<uint16_t>(width - 1);
            boxes[4 * j + 3] = 0;
        }
        float* fs = map ? h->fsMap : nullptr;
        for (uint32_t y = 0; y < height; ++y) {
            uint8_t* row = mask + static_cast<size_t>(y) * width;
            if (fs != nullptr) {
                std::fill_n(fs + static_cast<size_t>(y) * width, width, 1.0f);
            }
            for (uint32_t x = 0; x < width; ++x) {
                while (x + 8 <= width && zeroWord(row + x)) {
                    x += 8;
                }
                if (x >= width) {
                    break;
                }
                const uint8_t v = finalOf[row[x]];
                row[x] = v;
                if (v == 0) {
                    continue;
                }
                uint16_t* box = boxes + 4 * (v - 1);
                box[0] = std::min<uint16_t>(box[0], static_cast<uint16_t>(y));
                box[1] = std::max<uint16_t>(box[1], static_cast<uint16_t>(y));
                box[2] = std::min<uint16_t>(box[2], static_cast<uint16_t>(x));
                box[3] = std::max<uint16_t>(box[3], static_cast<uint16_t>(x));
                sums[2 * (v - 1)] += y;  // unsigned: wraps on huge regions by design
                sums[2 * (v - 1) + 1] += x;
            }
        }
        return MT_OK;
    }

    for (size_t i = 0; i < pixels; ++i) {
        if (i + 8 <= pixels && zeroWord(mask + i)) {
            i += 7;
            continue;
        }
        mask[i] = finalOf[mask[i]];
    }
    if (map) {
        std::fill_n(h->fsMap, pixels, 1.0f);
    }
    return MT_OK;
}

}  // namespace mt_float
