/*
 * Puts a created handle into a known state for size-of-source-effect tests. The constructor ties
 * the handle's input frame to a vector held here, so gray values drawn through the helpers are
 * what the handle's frame pointer sees. Coefficients go straight into the calibration block and
 * target patterns into the handle's mask, and the accessors read the mask and factor map back by
 * pixel.
 */
#pragma once
// A floating-point handle created over its own two blocks, with a frame and
// helpers to set the lens-range record's size-of-source-effect coefficients.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"
#include "tests/support/Handles.h"

namespace tavix_test {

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
    SseHandle(uint32_t width, uint32_t height, uint32_t fsMapMemFlag)
        : blocks_(width, height, fsMapMemFlag), width_(width), height_(height)
    {
        // Throwing here still destroys blocks_, which is already constructed, and leaves no object
        // with a null h.
        if (blocks_.createResult != MT_OK) {
            throw std::runtime_error("creating the handle failed");
        }
        h = blocks_.get();
        frame.assign(static_cast<size_t>(width) * height, 0);
        // The handle keeps a bare pointer into the vector, so frame must not be resized or
        // reassigned to a larger size afterwards.
        h->sseFrame.frame = frame.data();
        h->sseFrame.one = 1.0f;
        h->sseFrame.two = 2.0f;
        h->sseFrame.preObjDiameter = 65535.0f;
    }

    // Writes the coefficients into the record of the handle's lens and range.
    void setCoeffs(const SseCoeffValues& v)
    {
        // Uses the handle's current lens and range, so change those before calling, not after.
        const uint32_t rec = mt_calib::kLensRangeRecord +
                             mt_calib::kLensRangeRecordStride * mt_calib::indexP(h->lensType, h->rangeIndex);
        void* cal = h->calibParam;
        mt_calib::write<float>(cal, rec + mt_calib::kLrSseRatioCoeff, v.ratio);
        mt_calib::write<float>(cal, rec + mt_calib::kLrSseExpCoeff, v.expo);
        mt_calib::write<float>(cal, rec + mt_calib::kLrTagDiameter, v.tagDiameter);
        mt_calib::write<float>(cal, rec + mt_calib::kLrCalibObjDiameter, v.calibObjDiameter);
        mt_calib::write<float>(cal, rec + mt_calib::kLrPSegThrd, v.segThrd);
        // Written without rec: this one value is shared by all lens-range records.
        mt_calib::write<uint8_t>(cal, mt_calib::kSseFactorMin, v.factorMin);
    }

    // Keeps the size, so the storage and the handle's pointer to it stay valid.
    void fill(uint16_t gray) { frame.assign(frame.size(), gray); }
    void rect(uint32_t x0, uint32_t y0, uint32_t w, uint32_t hgt, uint16_t gray)
    {
        // No clipping: the rectangle must lie inside the frame. At width 8, pixel (3, 2) is
        // element 19.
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
                // Any character but '#' clears its pixel; pixels outside the pattern keep their
                // label.
                h->targetMask[(y0 + r) * width_ + x0 + c] = rows[r][c] == '#' ? 1 : 0;
            }
        }
    }

    uint8_t label(uint32_t x, uint32_t y) const { return h->targetMask[static_cast<size_t>(y) * width_ + x]; }
    float factorAt(uint32_t x, uint32_t y) const { return h->fsMap[static_cast<size_t>(y) * width_ + x]; }
    size_t pixels() const { return frame.size(); }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }

private:
    FloatHandle blocks_;  // owns both blocks; declared first so it outlives h

public:
    MT_HANDLE* h = nullptr;
    std::vector<uint16_t> frame;

private:
    uint32_t width_;
    uint32_t height_;
};

}  // namespace tavix_test
