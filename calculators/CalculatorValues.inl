// TempCalculator's single values and table: one gray value to a temperature
// and one temperature to a gray value (one point record, one library call,
// no frame and no table), and a new gray-to-temperature table. Included
// once, by Calculators.cpp.
//
// A calculator without a handle passes the null handle on to the core and
// fails with its -21.

#include <algorithm>
#include <cstring>
#include <iterator>

#include "calculators/Calculators.h"
#include "calculators/MeasureLog.h"
#include "calculators/PointRecord.h"
#include "frame/Limits.h"
#include "frame/Units.h"

namespace TavixSDK {

template <class Traits>
bool TempCalculator<Traits>::calculate(int32_t& temperature, const uint16_t gray)
{
    temperature = 0;
    if (refuseUncalibrated()) return false;
    auto record = measuring::pointRecord<Core>(expertParameters);
    record.gray = gray;
    const int32_t result = Traits::process(libraryHandle(), 0, &record);
    if constexpr (!Core::kFixed) {
        // Whatever the record holds, also after a failure (0.0 when the
        // library left it alone).
        temperature = measuring::toInterface(record.temperature, floatProcess);
    }
    if (result != MT_OK) {
        measuring::raiseMeasureFailed(result);
        return false;
    }
    if (record.status != 0) measuring::warnNotReliable(record.status);
    if constexpr (Core::kFixed) temperature = measuring::fixedEntry(record.temperature);
    return true;
}

template <class Traits>
bool TempCalculator<Traits>::gray(uint16_t& value, const int32_t temperature)
{
    value = 0;
    if (refuseUncalibrated()) return false;
    auto record = measuring::pointRecord<Core>(expertParameters);
    if constexpr (Core::kFixed) {
        record.temperature = measuring::fixedTemperatureInput(temperature);
    } else {
        record.temperature = static_cast<float>(temperature) * units::kDegreesPerUnit;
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

// Out of memory leaves by the allocator's exception, before anything is
// returned.
template <class Traits>
SharedBlock TempCalculator<Traits>::createTemperatureTable()
{
    SharedBlock table;
    table.allocate(limits::kTableBytes);
    TableEntry entries[256];
    std::fill(std::begin(entries), std::end(entries), Traits::Table::kNew);
    uint8_t* bytes = table.data.get();
    for (uint64_t offset = 0; offset < limits::kTableBytes; offset += sizeof entries) {
        std::memcpy(bytes + offset, entries, sizeof entries);
    }
    return table;
}

}  // namespace TavixSDK
