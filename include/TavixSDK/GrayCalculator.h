#pragma once

#include <cstdint>
#include <memory>

#include <TavixSDK/TavixSDKExport.h>

namespace TavixSDK {

class ITempCalculator;

// The gray value that belongs to a temperature. A calculator, when given one,
// answers through the measurement library; without one, or when it fails, a
// straight line through two (gray, temperature) pairs answers instead, clamped
// to 1..16384. Temperatures are in 1/8192 degC.
//
// Movable, not copyable. A gray calculator that holds a calculator is used
// from one thread at a time, and not while another user of that calculator
// runs; one without a calculator may be used from any number of threads.
class TAVIX_SDK_API GrayCalculator {
public:
    // Empty: converts to false, and gray fails with 0x5003.
    GrayCalculator();
    // The line through (t1, g1) and (t2, g2), no calculator. The line is not
    // checked: equal temperatures give a degenerate line.
    GrayCalculator(uint16_t g1, int32_t t1, uint16_t g2, int32_t t2);
    // The same line behind the given calculator, which may be null.
    GrayCalculator(std::shared_ptr<ITempCalculator> calculator, uint16_t g1, int32_t t1, uint16_t g2, int32_t t2);
    GrayCalculator(GrayCalculator&& other) noexcept;             // leaves other empty
    GrayCalculator& operator=(GrayCalculator&& other) noexcept;  // leaves other empty
    GrayCalculator(const GrayCalculator&) = delete;
    GrayCalculator& operator=(const GrayCalculator&) = delete;
    ~GrayCalculator();

    // True when the gray calculator has its line (not default built, not
    // moved from).
    operator bool() const;

    // True with the gray value (never 0) unless the gray calculator is empty;
    // a failing calculator leaves its own last error and the line answers.
    bool gray(uint16_t& out, int32_t temperature) const;

private:
    struct Impl;

    void init(uint16_t g1, int32_t t1, uint16_t g2, int32_t t2);

    Impl* impl;
};

}  // namespace TavixSDK
