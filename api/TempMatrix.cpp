#define TAVIX_LOG_SOURCE "TavixTA.cpp"

#include <TavixSDK/TempMatrix.h>

#include <cstring>
#include <limits>
#include <utility>

#include "calculators/PointRecord.h"
#include "frame/ErrorCodes.h"
#include "frame/LastError.h"
#include "frame/Units.h"

namespace TavixSDK {

namespace {

// float degC to 1/8192 degC, truncated toward zero, by the calculators' own
// saturating conversion: outside the signed 32-bit range the value saturates,
// and a value that is not a number takes the smallest one, which no real
// temperature reaches.
int32_t toFixed(float celsius) { return measuring::truncSat(celsius * units::kUnitsPerDegree); }

}  // namespace

TempMatrix::TempMatrix(const IRDataInfo& image)
{
    const uint64_t count = static_cast<uint64_t>(image.width) * image.height;
    // count * 4 would overflow past this; such a block cannot match.
    if (count == 0 || count > std::numeric_limits<uint64_t>::max() / 4 || image.data.size != count * 4 ||
        !image.data.data)
        return;
    cells.resize(static_cast<std::size_t>(count));
    const uint8_t* bytes = image.data.data.get();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        float v;
        std::memcpy(&v, bytes + 4 * i, sizeof v);  // the block need not be aligned for floats
        cells[i] = toFixed(v);
    }
    rowLength = image.width;
    rowCount = image.height;
}

TempMatrix::TempMatrix(const TempMatrix& other) = default;

TempMatrix::TempMatrix(TempMatrix&& other) noexcept
    : cells(std::move(other.cells)),
      rowLength(std::exchange(other.rowLength, 0)),
      rowCount(std::exchange(other.rowCount, 0))
{
    other.cells.clear();
}

TempMatrix& TempMatrix::operator=(const TempMatrix& other) = default;

TempMatrix& TempMatrix::operator=(TempMatrix&& other) noexcept
{
    if (this != &other) {
        cells = std::move(other.cells);
        other.cells.clear();
        rowLength = std::exchange(other.rowLength, 0);
        rowCount = std::exchange(other.rowCount, 0);
    }
    return *this;
}

TempMatrix::~TempMatrix() = default;

bool TempMatrix::temp(int32_t& out, const Coordinate2D& position)
{
    if (!contains(position)) {
        TAVIX_RAISE_MSG(ErrorCode::kInvalidParameter, ErrorText::kInputPosOutside);
        return false;
    }
    out = at(position);
    return true;
}

bool TempMatrix::temp(float& out, const Coordinate2D& position)
{
    int32_t value = 0;
    if (!temp(value, position))
        return false;
    out = static_cast<float>(value) * units::kDegreesPerUnit;
    return true;
}

bool TempMatrix::regionStats(MeasurementStats& stats, std::shared_ptr<Region> region)
{
    if (rowCount == 0) {
        TAVIX_RAISE_MSG(ErrorCode::kLibNotInitialized, ErrorText::kLibNotInitialized);
        return false;
    }
    if (!region || region->isNull()) {
        TAVIX_RAISE_MSG(ErrorCode::kInvalidParameter, ErrorText::kInputRegionInvalid);
        return false;
    }
    // The region's cache is left alone: the list is made for this call only.
    const Region::PointList pixels = region->points();
    if (pixels.empty()) {
        TAVIX_RAISE_MSG(ErrorCode::kInvalidParameter, ErrorText::kInputRegionInvalid);
        return false;
    }
    for (const Coordinate2D& p : pixels) {
        if (!contains(p)) {
            TAVIX_RAISE_MSG(ErrorCode::kInvalidParameter, ErrorText::kInputPosOutside);
            return false;
        }
    }

    // One pass: copy, sum and extremes. Strict comparisons keep each extreme
    // at its first occurrence in list order.
    const std::size_t count = pixels.size();
    stats.points.resize(count);
    MeasurementPoint* out = stats.points.data();
    int64_t sum = 0;
    std::size_t minIndex = 0;
    std::size_t maxIndex = 0;
    int32_t minTemp = at(pixels[0]);
    int32_t maxTemp = minTemp;
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t t = at(pixels[i]);
        out[i].position = pixels[i];
        out[i].temperature = t;
        sum += t;
        if (t < minTemp) {
            minTemp = t;
            minIndex = i;
        }
        if (t > maxTemp) {
            maxTemp = t;
            maxIndex = i;
        }
    }
    stats.minPoint = out[minIndex];
    stats.maxPoint = out[maxIndex];
    // The mean of integers lies within their range, so the conversion back
    // is always defined; it truncates toward zero.
    const double mean = static_cast<double>(sum) * static_cast<double>(units::kDegreesPerUnit) /
                        static_cast<double>(count) * static_cast<double>(units::kUnitsPerDegree);
    stats.avgTemperature = static_cast<int32_t>(mean);
    return true;
}

}  // namespace TavixSDK
