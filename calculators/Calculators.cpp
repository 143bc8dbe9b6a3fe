// The three calculators, instantiated once: every member of TempCalculator
// is defined in the files included here, grouped by role. Their log records
// name this file, also for the lines written in the included ones.
#define TAVIX_LOG_SOURCE "Calculators.cpp"

#include "calculators/Calculators.h"

#include "calculators/CalculatorLife.inl"
#include "calculators/CalculatorMeasuring.inl"
#include "calculators/CalculatorValues.inl"

namespace TavixSDK {

template class TempCalculator<ReductionismTraits>;
template class TempCalculator<DecouplingTraits>;
template class TempCalculator<IntegerTraits>;

}  // namespace TavixSDK
