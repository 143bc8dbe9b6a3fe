#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <TavixSDK/Region.h>
#include <TavixSDK/TavixSDKExport.h>
#include <TavixSDK/TavixSDKTypes.h>

namespace TavixSDK {

// Point and region queries over a temperature image the host already holds
// (float degC), without a calculator. The image is converted once, at
// construction, into 1/8192 degC; every query answers from that copy.
//
// Row y of the matrix holds image row y, and entry x of a row holds column x.
// An image whose data block is not exactly width * height floats, or whose
// width or height is 0, gives an empty matrix (no rows). Image values whose
// product with 8192 lies outside the signed 32-bit range saturate; a value
// that is not a number becomes -2147483648, far below absolute zero, so it
// cannot be taken for a measurement.
//
// Lookups and statistics only read the matrix and may run concurrently;
// construction, assignment and destruction need exclusive access.
class TAVIX_SDK_API TempMatrix {
public:
    TempMatrix(const IRDataInfo& image);
    TempMatrix(const TempMatrix& other);
    TempMatrix(TempMatrix&& other) noexcept;  // leaves other empty
    TempMatrix& operator=(const TempMatrix& other);
    TempMatrix& operator=(TempMatrix&& other) noexcept;  // leaves other empty
    ~TempMatrix();

    // The entry at the position, 1/8192 degC. Outside the matrix: false,
    // code 0x57, out unchanged.
    bool temp(int32_t& out, const Coordinate2D& position);
    // The same entry in degC.
    bool temp(float& out, const Coordinate2D& position);

    // Fills points, maxPoint, minPoint and avgTemperature of stats from the
    // region's pixels; the gray fields and centerPoint are never written.
    // On failure stats is left as it was.
    bool regionStats(MeasurementStats& stats, std::shared_ptr<Region> region);

private:
    bool contains(const Coordinate2D& position) const
    {
        return position.y < rowCount && position.x < rowLength;
    }
    int32_t at(const Coordinate2D& position) const
    {
        return cells[static_cast<std::size_t>(position.y) * rowLength + position.x];
    }

    // The rows, one after the other in one block: row y starts at
    // y * rowLength.
    std::vector<int32_t> cells;
    uint32_t rowLength = 0;
    uint32_t rowCount = 0;
};

}  // namespace TavixSDK
