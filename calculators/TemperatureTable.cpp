#define TAVIX_LOG_SOURCE "Calculators.cpp"
// The gray-to-temperature table a host may create, install, read back and
// drop: 16384 four-byte entries, one per 14-bit gray value, in the entry
// type of the calculator's kind. Installing shares the host's buffer; the
// measuring calls fill it in place.

#include <algorithm>
#include <cstring>

#include "calculators/Calculators.h"
#include "calculators/PointMeasure.h"

namespace TavixSDK {

SharedBlock ITempCalculator::temperatureTable() const { return tempTable; }

// Neither size nor content is checked here: a measuring call indexes only a
// block of exactly 65536 bytes and uses a table of its own otherwise.
bool ITempCalculator::setTemperatureTable(const SharedBlock& table)
{
    tempTable = table;
    return true;
}

void ITempCalculator::clearTemperatureTable() { tempTable = SharedBlock{}; }

// Out of memory leaves by the allocator's exception, before anything is
// returned.
template <class Traits>
SharedBlock TempCalculator<Traits>::createTemperatureTable()
{
    using Entry = typename Traits::TableEntry;
    SharedBlock table;
    table.allocate(measuring::kTableBytes);
    Entry entries[256];
    std::fill(std::begin(entries), std::end(entries), Traits::kNewEntry);
    uint8_t* bytes = table.data.get();
    for (uint64_t offset = 0; offset < measuring::kTableBytes; offset += sizeof entries) {
        std::memcpy(bytes + offset, entries, sizeof entries);
    }
    return table;
}

#define TAVIX_INSTANTIATE_TABLE(T) template SharedBlock TempCalculator<T>::createTemperatureTable();
TAVIX_FOR_EACH_CALCULATOR(TAVIX_INSTANTIATE_TABLE)
#undef TAVIX_INSTANTIATE_TABLE

}  // namespace TavixSDK
