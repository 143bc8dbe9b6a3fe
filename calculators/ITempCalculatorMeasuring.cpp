#define TAVIX_LOG_SOURCE "ITempCalculator.cpp"
// What every calculator's measuring shares in the base: the overloads that
// take a region's shared point list, and the average of a measured list.

#include <cstdint>
#include <limits>

#include <TavixSDK/ITempCalculator.h>

#include "frame/ErrorCodes.h"
#include "frame/LastError.h"

namespace TavixSDK {

bool ITempCalculator::measure(std::vector<MeasurementPoint>& out, const PointListPtr& points)
{
    return measure(out, *points);
}

bool ITempCalculator::measureWithSpecialPt(std::vector<MeasurementPoint>& out, MeasureSpecialPoints& special,
                                           const PointListPtr& points)
{
    return measureWithSpecialPt(out, special, *points);
}

namespace {

int32_t saturate32(int64_t v)
{
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

// The average gray's temperature; with the compensation on, plus the mean of
// the corrections the per-pixel step gave the hottest and the coldest pixel.
// The failed conversion has recorded its code; the log lines here carry it.
bool ITempCalculator::measureAvgTemperature(MeasureSpecialPoints& special)
{
    // Left as a refused conversion of the average gray leaves it.
    if (refuseUncalibrated()) {
        special.avgTemperature = 0;
        return false;
    }
    if (!calculate(special.avgTemperature, special.avgGray)) {
        TAVIX_LOG_ERROR_WITH_CODE(ErrorText::kCalculateAvgFailed);
        return false;
    }
    if (initParameters.sseEnabled == 0) return true;
    int32_t tMin = 0;
    if (!calculate(tMin, special.minGray)) {
        TAVIX_LOG_ERROR_WITH_CODE(ErrorText::kCalculateAvgSseFailed);
        return false;
    }
    int32_t tMax = 0;
    if (!calculate(tMax, special.maxGray)) {
        TAVIX_LOG_ERROR_WITH_CODE(ErrorText::kCalculateAvgSseFailed);
        return false;
    }
    // Formed in 64 bits: the four terms may each lie near the ends of the
    // 32-bit range.
    const int64_t corrections = int64_t{special.maxPoint.temperature} + special.minPoint.temperature - tMax - tMin;
    const int32_t term = saturate32(corrections / 2);
    special.avgTemperature = saturate32(int64_t{special.avgTemperature} + term);
    return true;
}

}  // namespace TavixSDK
