#pragma once
// The control flow of the three configuration calls, shared by both handle
// types. Each variant passes in what is its own: which keys it knows, their
// ranges, and the unit conversions of set and get.

#include <cstdint>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"
#include "algorithm/common/AutoGain.h"
#include "algorithm/common/CalibRecord.h"
#include "algorithm/common/ConfigKeys.h"
#include "algorithm/common/Constants.h"
#include "algorithm/common/HandleSetup.h"

namespace mt_common {

// Check: -21 for a null argument, -18 for a key the variant does not know,
// else 0 or -19 from the frame-key rule or the variant's range.
// known(key) -> bool, inRange(handle, key, value) -> bool.
template <class Handle, class Known, class InRange>
int32_t checkConfig(void* handle, const MT_CONFIG_ITEM* item, Known known, InRange inRange)
{
    if (handle == nullptr || item == nullptr) return MT_ERR_NULL;
    const auto* h = static_cast<const Handle*>(handle);
    if (!known(item->key)) return MT_ERR_KEY;
    bool ok = false;
    if (!checkFrameKey(h, item->key, item->value, &ok)) ok = inRange(h, item->key, item->value);
    return ok ? MT_OK : MT_ERR_RANGE;
}

// Set: apply(handle, key, value) -> false for a key without a set. Every
// applied key invalidates the memoised derived state.
template <class Handle, class Apply>
int32_t setConfig(void* handle, const MT_CONFIG_ITEM* item, Apply apply)
{
    if (handle == nullptr || item == nullptr) return MT_ERR_NULL;
    auto* h = static_cast<Handle*>(handle);
    if (!apply(h, item->key, item->value)) return MT_ERR_KEY;
    bumpStateEpoch(h);
    return MT_OK;
}

// Get: report(handle, key, &value) -> false for a key without a get; the
// item is written only for a reported key.
template <class Handle, class Report>
int32_t getConfig(MT_CONFIG_ITEM* item, void* handle, Report report)
{
    if (handle == nullptr || item == nullptr) return MT_ERR_NULL;
    const auto* h = static_cast<const Handle*>(handle);
    int32_t out = 0;
    if (!report(h, item->key, &out)) return MT_ERR_KEY;
    item->value = out;
    return MT_OK;
}

// The sensor type the keys follow is the installed calibration's (the
// additional lines follow the handle's own, key 15).
template <class Handle>
uint32_t calibSensorType(const Handle* h)
{
    return mt_calib::u32(h->calibParam, mt_calib::kSensorType);
}

// Key 1: sensor type 178 sends the raw reading, kept unconverted for the
// automatic gain; every other type a count that convert(v) turns into degrees.
template <class Handle, class Convert>
void setSensorTemp1(Handle* h, int32_t v, Convert convert)
{
    using T = decltype(h->sensorTemp1);
    h->sensorTemp1 = calibSensorType(h) == kSensorType178 ? static_cast<T>(v) : convert(v);
}

// Key 3: the cavity temperature, from sensor 1 where the model has no cavity
// sensor. The key asks the installed calibration's sensor type, the
// additional lines the handle's (key 15).
template <class Handle, class Convert>
void setCavityTemp(Handle* h, int32_t v, Convert convert)
{
    h->curCavTemp = cavityFromSensor1(calibSensorType(h), h->calibParam) ? h->sensorTemp1 : convert(v);
}

// Key 11: a fixed gain, except on sensor type 178, where 0 asks for the
// automatic gain and any other value changes nothing.
template <class Handle>
void setGain(Handle* h, int32_t v)
{
    if (calibSensorType(h) != kSensorType178) {
        h->gain = static_cast<uint8_t>(v);
    } else if (v == 0) {
        autoSelectGain(h);
    }
}

}  // namespace mt_common
