// Both create overloads run through one template that allocates the calculator and returns a raw
// pointer; nothing here keeps it, so the caller must delete it.
#define TAVIX_LOG_SOURCE "Calculators.cpp"
// Picks the calculator class from the algorithm version.

#include <TavixSDK/CalculatorFactroy.h>

#include "calculators/CalculatorKind.h"
#include "calculators/Calculators.h"

namespace TavixSDK {
namespace {

// A failed handle set-up still yields an object, not null, because the constructors report nothing
// to their caller.
template <class Source>
ITempCalculator* make(const TempInitParameters& parameters, const Source& source)
{
    switch (calculatorKind(parameters.algoVersion)) {
        case CalculatorKind::Decoupling: return new DecouplingCalculator(parameters, source);
        case CalculatorKind::Integer: return new IntegerCalculator(parameters, source);
        case CalculatorKind::Reductionism: break;
    }
    // Version 4, for example, breaks out of the switch and lands here.
    return new ReductionismCalculator(parameters, source);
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

// Copies nothing: create reads no factory member, so assignment cannot change its results.
CalculatorFactroy& CalculatorFactroy::operator=(const CalculatorFactroy&) { return *this; }

CalculatorFactroy& CalculatorFactroy::operator=(CalculatorFactroy&&) { return *this; }

}  // namespace TavixSDK
