#define TAVIX_LOG_SOURCE "Calculators.cpp"
// Picks the calculator class from the algorithm version.

#include <TavixSDK/CalculatorFactroy.h>

#include "calculators/Calculators.h"

namespace TavixSDK {
namespace {

template <class Source>
ITempCalculator* make(const TempInitParameters& parameters, const Source& source)
{
    switch (static_cast<int32_t>(parameters.algoVersion)) {
        case 2:
        case 3: return new DecouplingCalculator(parameters, source);
        case 5: return new IntegerCalculator(parameters, source);
        default: return new ReductionismCalculator(parameters, source);  // 1, 4 and every other value
    }
}

}  // namespace

ITempCalculator* CalculatorFactroy::create(const TempInitParameters& parameters, const mResolution& resolution)
{
    return make(parameters, resolution);
}

ITempCalculator* CalculatorFactroy::create(const TempInitParameters& parameters, const RawDataInfo& frame)
{
    return make(parameters, frame);
}

CalculatorFactroy& CalculatorFactroy::operator=(const CalculatorFactroy&) { return *this; }

CalculatorFactroy& CalculatorFactroy::operator=(CalculatorFactroy&&) { return *this; }

}  // namespace TavixSDK
