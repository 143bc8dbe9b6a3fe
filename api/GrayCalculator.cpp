#define TAVIX_LOG_SOURCE "TavixTA.cpp"

#include <TavixSDK/GrayCalculator.h>

#include <cmath>
#include <utility>

#include <TavixSDK/ITempCalculator.h>

#include "frame/ErrorCodes.h"
#include "frame/LastError.h"
#include "frame/Limits.h"
#include "frame/Units.h"

namespace TavixSDK {

struct GrayCalculator::Impl {
    double slope = 0.0;  // gray per degC
    double t0 = 0.0;     // first reference temperature, degC
    double g0 = 0.0;     // first reference gray
    std::shared_ptr<ITempCalculator> calculator;
};

namespace {

// 1/8192 degC to degC, in single precision as the interface scales it.
double celsius(int32_t t)
{
    return static_cast<double>(static_cast<float>(t) * units::kDegreesPerUnit);
}

// The line's gray at temperature t: at least 1, at most 16384, the number of
// gray levels (a value that is not a number counts as 0, so it also gives 1).
uint16_t lineGray(double slope, double t0, double g0, int32_t t)
{
    double v = (celsius(t) * slope + g0) - slope * t0;
    if (std::isnan(v) || v < 0.0)
        v = 0.0;
    constexpr uint16_t kCeiling = limits::kGrayLevels;
    const uint16_t g = v > static_cast<double>(kCeiling) ? kCeiling : static_cast<uint16_t>(v);
    return g == 0 ? uint16_t(1) : g;
}

}  // namespace

GrayCalculator::GrayCalculator() : impl(nullptr) {}

GrayCalculator::GrayCalculator(uint16_t g1, int32_t t1, uint16_t g2, int32_t t2)
    : GrayCalculator(nullptr, g1, t1, g2, t2)
{
}

GrayCalculator::GrayCalculator(std::shared_ptr<ITempCalculator> calculator, uint16_t g1, int32_t t1, uint16_t g2,
                               int32_t t2)
    : impl(new Impl)
{
    impl->calculator = std::move(calculator);
    init(g1, t1, g2, t2);
}

GrayCalculator::GrayCalculator(GrayCalculator&& other) noexcept : impl(std::exchange(other.impl, nullptr)) {}

GrayCalculator& GrayCalculator::operator=(GrayCalculator&& other) noexcept
{
    if (this != &other) {
        delete impl;
        impl = std::exchange(other.impl, nullptr);
    }
    return *this;
}

GrayCalculator::~GrayCalculator()
{
    delete impl;
}

GrayCalculator::operator bool() const
{
    return impl != nullptr;
}

void GrayCalculator::init(uint16_t g1, int32_t t1, uint16_t g2, int32_t t2)
{
    const double T1 = celsius(t1);
    const double T2 = celsius(t2);
    impl->slope = (static_cast<double>(g2) - static_cast<double>(g1)) / (T2 - T1);
    impl->t0 = T1;
    impl->g0 = static_cast<double>(g1);
}

bool GrayCalculator::gray(uint16_t& out, int32_t temperature) const
{
    if (!impl) {
        TAVIX_RAISE_MSG(ErrorCode::kLibNotInitialized, ErrorText::kLibNotInitialized);
        return false;
    }
    if (impl->calculator) {
        const bool converted = impl->calculator->gray(out, temperature);
        if (out == 0)
            out = 1;
        if (converted)
            return true;
        // The calculator has reported its failure; the line answers instead.
    }
    out = lineGray(impl->slope, impl->t0, impl->g0, temperature);
    return true;
}

}  // namespace TavixSDK
