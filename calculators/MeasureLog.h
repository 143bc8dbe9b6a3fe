#pragma once
// The two log sites every conversion and measurement shares. Included only
// by units whose records name "Calculators.cpp" (TAVIX_LOG_SOURCE defined
// before their first include).

#include <cstdint>
#include <string>

#include "frame/ErrorCodes.h"
#include "frame/LastError.h"

namespace TavixSDK {
namespace measuring {

// 0x5001 "Temperature measure failed."; the log text carries the library's
// result and, where a site adds it, more behind it.
inline void raiseMeasureFailed(int32_t result, const std::string& tail = std::string())
{
    TAVIX_RAISE(ErrorCode::kMeasureFailed, ErrorText::kTemperatureMeasureFailed,
                std::string(ErrorText::kTemperatureMeasureFailedLog) + std::to_string(result) + tail);
}

// The library converted but flagged the point (clamped to the calibrated
// range, or invalid values): a warning only, nothing recorded.
inline void warnNotReliable(int32_t status)
{
    TAVIX_LOG_WARN(std::string(ErrorText::kResultNotReliable) + std::to_string(status));
}

}  // namespace measuring
}  // namespace TavixSDK
