#define TAVIX_LOG_SOURCE "TavixTA.cpp"

// The analyzer's region statistics: one measurement of the region's pixel
// list by the calculator, then extremes, average and centre copied out.

#include <memory>

#include <TavixSDK/ITempCalculator.h>
#include <TavixSDK/TempAnalyzer.h>

#include "api/TempAnalyzerImpl.h"
#include "frame/ErrorCodes.h"
#include "frame/FramePixels.h"
#include "frame/LastError.h"

namespace TavixSDK {

namespace {

constexpr uint32_t kUnset = 0xFFFFFFFFu;

// The entry of the measured list at the centre's position. A rectangle's list
// runs row by row from its top-left corner, so its entry is found by index;
// any other shape with a centre (a point has one entry) is searched.
const MeasurementPoint* centreEntry(const std::vector<MeasurementPoint>& points, const Region& region,
                                    const Coordinate2D& centre)
{
    uint64_t index = 0;
    if (const auto* rect = dynamic_cast<const RectRegion*>(&region)) {
        const Rectangle box = rect->boundingRect();
        if (centre.x >= box.topLeft.x && centre.y >= box.topLeft.y && box.bottomRight.x >= box.topLeft.x) {
            const uint64_t width = uint64_t(box.bottomRight.x) - box.topLeft.x + 1;
            index = (uint64_t(centre.y) - box.topLeft.y) * width + (centre.x - box.topLeft.x);
        }
    }
    if (index < points.size() && points[index].position == centre)
        return &points[index];
    for (const MeasurementPoint& p : points) {
        if (p.position == centre)
            return &p;
    }
    return nullptr;
}

// The frame's gray value at a position inside the frame.
bool frameGray(const RawDataInfo& frame, const Coordinate2D& position, uint16_t& gray)
{
    if (position.x >= frame.resolution.width || position.y >= frame.resolution.height)
        return false;
    return grayAt(frame, pixelIndex(position, frame.resolution.width), gray);
}

}  // namespace

bool TempAnalyzer::regionStats(MeasurementStats& stats, std::shared_ptr<Region> region)
{
    ITempCalculator* calculator = impl->calculator.get();
    if (!calculator) {
        TAVIX_RAISE_MSG(ErrorCode::kLibNotInitialized, ErrorText::kLibNotInitialized);
        return false;
    }
    if (!region || region->isNull()) {
        TAVIX_RAISE_MSG(ErrorCode::kInvalidParameter, ErrorText::kInputRegionInvalid);
        return false;
    }
    ITempCalculator::MeasureSpecialPoints special{};
    // Made once per region and kept by it; none only when memory ran out, and
    // then the region has recorded its own code.
    const Region::PointListPtr pixels = region->pointsPtr();
    if (!pixels) {
        stats.points.clear();
        return false;
    }
    // The calculator sizes `points` to exactly one entry per pixel and writes
    // a record reused from the last frame in place, so it is emptied only
    // where the measurement fails. A refused list (empty, outside the frame,
    // no frame) is reported by the calculator.
    if (!calculator->measureWithSpecialPt(stats.points, special, pixels)) {
        stats.points.clear();
        return false;
    }

    const RawDataInfo& frame = calculator->rawDataInfo();
    if (!frame.data.data || frame.resolution.width == 0) {
        TAVIX_RAISE_MSG(ErrorCode::kRawInvalid, ErrorText::kRawInvalid);
        return false;
    }
    stats.maxGray = special.maxGray;
    stats.maxPoint = special.maxPoint;
    stats.minGray = special.minGray;
    stats.minPoint = special.minPoint;
    stats.avgGray = special.avgGray;
    stats.avgTemperature = special.avgTemperature;

    const Coordinate2D centre = region->centerPoint();
    if (centre.x == kUnset && centre.y == kUnset)
        return true;  // the shape has no centre: the host's values stay
    stats.centerPoint.position = centre;
    uint16_t gray = 0;
    const MeasurementPoint* entry = centreEntry(stats.points, *region, centre);
    if (entry && frameGray(frame, centre, gray)) {
        stats.centerPoint.temperature = entry->temperature;
        stats.centerGray = gray;
    }
    return true;
}

GrayCalculator TempAnalyzer::regionStatsETC(MeasurementStats& stats, std::shared_ptr<Region> region)
{
    if (!regionStats(stats, std::move(region)))
        return GrayCalculator();
    // Coldest point first.
    if (impl->calculator->isSSEEnabled()) {
        // With the size-of-source-effect compensation on, the line alone
        // answers.
        return GrayCalculator(stats.minGray, stats.minPoint.temperature, stats.maxGray, stats.maxPoint.temperature);
    }
    return GrayCalculator(std::shared_ptr<ITempCalculator>(impl->calculator->clone()), stats.minGray,
                          stats.minPoint.temperature, stats.maxGray, stats.maxPoint.temperature);
}

}  // namespace TavixSDK
