#define TAVIX_LOG_SOURCE "Calculators.cpp"
// One gray value to a temperature and one temperature to a gray value: one
// point record, one library call, no frame and no table. A calculator
// without a handle passes the null handle on and fails with the library's
// -21.

#include "calculators/Calculators.h"
#include "calculators/MeasureLog.h"
#include "calculators/PointMeasure.h"
#include "calculators/PointRecord.h"

namespace TavixSDK {

template <class Traits>
bool TempCalculator<Traits>::calculate(int32_t& temperature, const uint16_t gray)
{
    temperature = 0;
    if (refuseUncalibrated()) return false;
    auto record = measuring::pointRecord<typename Traits::Point>(expertParameters);
    record.gray = gray;
    const int32_t result = Traits::process(libraryHandle(), 0, &record);
    if constexpr (!measuring::kFixedVariant<Traits>) {
        // Whatever the record holds, also after a failure (0.0 when the
        // library left it alone).
        temperature = measuring::toInterface(record.temperature, floatProcess);
    }
    if (result != MT_OK) {
        measuring::raiseMeasureFailed(result);
        return false;
    }
    if (record.status != 0) measuring::warnNotReliable(record.status);
    if constexpr (measuring::kFixedVariant<Traits>) temperature = measuring::fixedEntry(record.temperature);
    return true;
}

template <class Traits>
bool TempCalculator<Traits>::gray(uint16_t& value, const int32_t temperature)
{
    value = 0;
    if (refuseUncalibrated()) return false;
    auto record = measuring::pointRecord<typename Traits::Point>(expertParameters);
    if constexpr (measuring::kFixedVariant<Traits>) {
        record.temperature = measuring::fixedTemperatureInput(temperature);
    } else {
        record.temperature = static_cast<float>(temperature) * measuring::kInv8192;
    }
    const int32_t result = Traits::process(libraryHandle(), 1, &record);
    if (result != MT_OK) {
        measuring::raiseMeasureFailed(result);
        return false;
    }
    value = static_cast<uint16_t>(record.gray);
    if (record.status != 0) {
        // The gray value stands, but the temperature lay outside what the
        // calibration covers.
        measuring::warnNotReliable(record.status);
        return false;
    }
    return true;
}

#define TAVIX_INSTANTIATE_SINGLE_VALUE(T)                                   \
    template bool TempCalculator<T>::calculate(int32_t&, const uint16_t);   \
    template bool TempCalculator<T>::gray(uint16_t&, const int32_t);
TAVIX_FOR_EACH_CALCULATOR(TAVIX_INSTANTIATE_SINGLE_VALUE)
#undef TAVIX_INSTANTIATE_SINGLE_VALUE

}  // namespace TavixSDK
