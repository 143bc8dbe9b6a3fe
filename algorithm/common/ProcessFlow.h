#pragma once
// The control flow of the per-point process, shared by both variants. Each
// variant passes a type with its own steps:
//   using Handle, Point;
//   static int32_t checkPoint(Handle*, Point*);          the point's parameters
//   static bool sensorTypeMatches(const Handle*, uint32_t path);
//   static void traceStart(const Handle*, uint32_t path);
//   static int32_t updateDerivedState(Handle*, uint32_t path, bool memoAllowed);
//   static void traceUpdated(const Handle*);
//   static int32_t grayToTemp(Handle*, Point*, uint32_t path, bool memoAllowed);   mode 0
//   static int32_t tempToGray(Handle*, Point*, uint32_t path, bool memoAllowed);   mode 1

#include <cstdint>

#include "algorithm/MTLib.h"
#include "algorithm/common/ConversionSteps.h"

namespace mt_common {

// Print levels from which the update prints nothing, so that it may be memoised.
constexpr uint8_t kQuietLevel = 5;

template <class Variant>
int32_t runProcess(void* handle, int32_t mode, typename Variant::Point* point, uint32_t path)
{
    if (handle == nullptr || point == nullptr) {
        return MT_ERR_NULL;
    }
    auto* h = static_cast<typename Variant::Handle*>(handle);
    int32_t rc = Variant::checkPoint(h, point);
    if (rc != MT_OK) {
        return rc;
    }
    if (!Variant::sensorTypeMatches(h, path)) {
        return MT_ERR_SENSOR_TYPE;
    }
    // A frame the camera flagged is not measured; the record keeps its values.
    if (h->frameFlag1 == 1 || h->frameFlag2 == 1) {
        return MT_OK;
    }
    Variant::traceStart(h, path);
    const bool memoAllowed = h->debugLevel >= kQuietLevel;
    rc = Variant::updateDerivedState(h, path, memoAllowed);
    if (rc != MT_OK) {
        return rc;
    }
    Variant::traceUpdated(h);
    if (mode != 0 && mode != 1) {
        return MT_ERR_MODE;
    }
    return mode == 0 ? Variant::grayToTemp(h, point, path, memoAllowed)
                     : Variant::tempToGray(h, point, path, memoAllowed);
}

// The end of mode 1: the gray of a converted temperature, 0 otherwise.
template <class Point>
int32_t storeGray(Point* point, int32_t status, uint32_t gray)
{
    point->status = status;
    point->gray = converted(status) ? gray : 0u;
    return MT_OK;
}

}  // namespace mt_common
