#pragma once
// The interface values that one measuring call settles per gray: kept in a
// per-thread array, so that a pixel whose gray has one is a single read.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "frame/Limits.h"

namespace TavixSDK {
namespace measuring {

// A gray without a settled value. No settled value can be it: a settled
// value comes from a computed entry (at least -273.15 degC, divided by at
// most 1 + 2^-23) or is the integer entry itself, and settling refuses it
// anyway.
constexpr int32_t kUnsettled = std::numeric_limits<int32_t>::min();

// The interface values of the grays settled in the current call, one per
// 16-bit gray, kUnsettled where none is. Per thread; every call leaves it
// all unsettled again, so the next one starts from nothing.
class GrayValues {
public:
    static constexpr uint32_t kSize = 65536;  // every gray a frame can hold

    static GrayValues& forThisThread()
    {
        thread_local std::unique_ptr<GrayValues> values;
        if (!values) values = std::make_unique<GrayValues>();
        return *values;
    }

    GrayValues() : values_(kSize, kUnsettled) { written_.reserve(limits::kGrayLevels); }

    const int32_t* data() const { return values_.data(); }

    // Only 14-bit grays are settled: those beyond have no table entry.
    void settle(uint32_t gray, int32_t value)
    {
        values_[gray] = value;
        if (!whole_) written_.push_back(static_cast<uint16_t>(gray));
        ordered_ = false;
    }
    // The whole 14-bit range is rewritten at once (settleAll), which then
    // tells whether the settled values rise with the gray.
    int32_t* wholeRange()
    {
        whole_ = true;
        return values_.data();
    }
    void setOrdered(bool ordered) { ordered_ = ordered; }

    // Whether the settled values never fall as the gray rises, since
    // settleAll and without a settle after it.
    bool ordered() const { return ordered_; }

    // Back to all unsettled.
    void clear()
    {
        if (whole_) {
            std::fill(values_.begin(), values_.begin() + limits::kGrayLevels, kUnsettled);
        } else {
            for (uint16_t g : written_) values_[g] = kUnsettled;
        }
        written_.clear();
        whole_ = false;
        ordered_ = false;
    }

private:
    std::vector<int32_t> values_;
    std::vector<uint16_t> written_;
    bool whole_ = false;
    bool ordered_ = false;
};

// Leaves the values (where the call has them) unsettled whichever way the
// call ends.
class SettledForThisCall {
public:
    explicit SettledForThisCall(GrayValues* values) : values_(values) {}
    ~SettledForThisCall()
    {
        if (values_ != nullptr) values_->clear();
    }
    SettledForThisCall(const SettledForThisCall&) = delete;
    SettledForThisCall& operator=(const SettledForThisCall&) = delete;

private:
    GrayValues* values_;
};

}  // namespace measuring
}  // namespace TavixSDK
