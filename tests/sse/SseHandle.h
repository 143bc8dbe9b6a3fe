/*
 * Creates a library handle on two heap blocks and lets a test write coefficients, gray levels and
 * target labels straight into the memory the handle works on. Construction runs in a fixed order:
 * size query, allocation, create, then pointing the handle's sseFrame at the frame vector kept
 * here. The coefficient record is chosen from the handle's current lens and range, so those are
 * set before the coefficients. Frame, mask and factor map are addressed row by row with the width
 * as stride.
 */
#pragma once
// A floating-point handle created over its own two blocks, with a frame and
// helpers to set the lens-range record's size-of-source-effect coefficients.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"

namespace sse_test {

struct SseCoeffValues {
    float ratio = 2.0f;
    float expo = 1.0f;
    float tagDiameter = 2.0f;
    float calibObjDiameter = 10.0f;
    float segThrd = 50.0f;
    uint8_t factorMin = 0;
};

class SseHandle {
public:
    SseHandle(uint32_t width, uint32_t height, uint32_t fsMapMemFlag) : width_(width), height_(height)
    {
        MT_CREATE_PARAM param{width, height, fsMapMemFlag};
        _MEM_TAB table[2] = {};
        if (MT_GetMemSize(&param, table) != MT_OK) {
            throw std::runtime_error("MT_GetMemSize failed");
        }
        for (int i = 0; i < 2; ++i) {
            blocks_[i] = std::aligned_alloc(128, table[i].size);
            // aligned_alloc leaves the bytes indeterminate, so the block is cleared before
            // MT_Create sees it.
            std::memset(blocks_[i], 0, table[i].size);
            table[i].base = blocks_[i];
        }
        void* handle = nullptr;
        if (MT_Create(&param, table, &handle) != MT_OK) {
            throw std::runtime_error("MT_Create failed");
        }
        h = static_cast<MT_HANDLE*>(handle);
        frame.assign(static_cast<size_t>(width) * height, 0);
        // The handle keeps a raw pointer into the vector's storage, so frame must not be resized
        // or reallocated afterwards.
        h->sseFrame.frame = frame.data();
        h->sseFrame.one = 1.0f;
        h->sseFrame.two = 2.0f;
        h->sseFrame.preObjDiameter = 65535.0f;
    }
    ~SseHandle()
    {
        std::free(blocks_[0]);
        std::free(blocks_[1]);
    }
    // A copy would free both blocks a second time.
    SseHandle(const SseHandle&) = delete;
    SseHandle& operator=(const SseHandle&) = delete;

    // Writes the coefficients into the record of the handle's lens and range.
    void setCoeffs(const SseCoeffValues& v)
    {
        // The index is taken at call time: after changing lensType or rangeIndex, call this again
        // to fill the newly selected record.
        const uint32_t rec = mt_calib::kLensRangeRecord +
                             mt_calib::kLensRangeRecordStride * mt_calib::indexP(h->lensType, h->rangeIndex);
        void* cal = h->calibParam;
        mt_calib::write<float>(cal, rec + mt_calib::kLrSseRatioCoeff, v.ratio);
        mt_calib::write<float>(cal, rec + mt_calib::kLrSseExpCoeff, v.expo);
        mt_calib::write<float>(cal, rec + mt_calib::kLrTagDiameter, v.tagDiameter);
        mt_calib::write<float>(cal, rec + mt_calib::kLrCalibObjDiameter, v.calibObjDiameter);
        mt_calib::write<float>(cal, rec + mt_calib::kLrPSegThrd, v.segThrd);
        // This byte lies outside the record, so one value serves every lens and range and the last
        // call wins.
        mt_calib::write<uint8_t>(cal, mt_calib::kSseFactorMin, v.factorMin);
    }

    // Assigning the same size keeps the storage, and with it the handle's pointer, in place.
    void fill(uint16_t gray) { frame.assign(frame.size(), gray); }
    void rect(uint32_t x0, uint32_t y0, uint32_t w, uint32_t hgt, uint16_t gray)
    {
        // There is no clipping: at width 64, x = 64 in row 0 is index 64, the first pixel of row
        // 1.
        for (uint32_t y = y0; y < y0 + hgt; ++y) {
            for (uint32_t x = x0; x < x0 + w; ++x) {
                frame[static_cast<size_t>(y) * width_ + x] = gray;
            }
        }
    }
    // Rows of '#' (target) and '.' (background) into the mask at (x0, y0).
    void maskPattern(const std::vector<std::string>& rows, uint32_t x0 = 0, uint32_t y0 = 0)
    {
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                // Any character other than '#' clears the label, while pixels outside the pattern
                // keep theirs.
                h->targetMask[(y0 + r) * width_ + x0 + c] = rows[r][c] == '#' ? 1 : 0;
            }
        }
    }

    uint8_t label(uint32_t x, uint32_t y) const { return h->targetMask[static_cast<size_t>(y) * width_ + x]; }
    float factorAt(uint32_t x, uint32_t y) const { return h->fsMap[static_cast<size_t>(y) * width_ + x]; }
    size_t pixels() const { return frame.size(); }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }

    MT_HANDLE* h = nullptr;
    std::vector<uint16_t> frame;

private:
    uint32_t width_;
    uint32_t height_;
    void* blocks_[2] = {nullptr, nullptr};
};

}  // namespace sse_test
