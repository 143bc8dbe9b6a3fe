// MT_Process and MT_Process_OL: one point, gray to temperature (mode 0) or
// temperature to gray (mode 1), after bringing the derived state up to date.

#include "algorithm/float/Process.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/common/Truncate.h"
#include "algorithm/float/BaseGray.h"
#include "algorithm/float/Conversion.h"
#include "algorithm/float/GainLevel.h"
#include "algorithm/float/Handle.h"
#include "algorithm/float/Response.h"
#include "algorithm/float/Transmittance.h"

namespace mt_float {

namespace {

enum Path : uint32_t { kReductionism = 1, kDecoupling = 2 };

// Print levels at which the update prints nothing (see Process.h).
constexpr uint8_t kQuietLevel = 5;

constexpr float kFailTemp = -273.15f;
constexpr int32_t kFailIntTemp = -2731500;

// Handle bytes that a call changes after its update and that the update does
// not read: the gain recommendation of the last point and the radiance-fit
// bookkeeping. They are left out of the comparison.
constexpr size_t kGainOff = offsetof(MT_HANDLE, nGainLevel);
constexpr size_t kGainEnd = kGainOff + sizeof(uint32_t);
constexpr size_t kRadFitOff = offsetof(MT_HANDLE, radFitSegments);
constexpr size_t kRadFitEnd = offsetof(MT_HANDLE, radFitLamda2) + sizeof(uint32_t);
static_assert(kGainEnd <= kRadFitOff && kRadFitEnd <= kHandleBytes, "excluded ranges in order");

bool sameState(const ProcessMemo& memo, const MT_HANDLE* h, uint32_t path)
{
    if (memo.path != path) return false;
    const uint8_t* now = reinterpret_cast<const uint8_t*>(h);
    if (std::memcmp(memo.handle, now, kGainOff) != 0 ||
        std::memcmp(memo.handle + kGainEnd, now + kGainEnd, kRadFitOff - kGainEnd) != 0 ||
        std::memcmp(memo.handle + kRadFitEnd, now + kRadFitEnd, kHandleBytes - kRadFitEnd) != 0) {
        return false;
    }
    return h->interParam == nullptr || std::memcmp(memo.interParam, h->interParam, sizeof memo.interParam) == 0;
}

void storeState(ProcessMemo* memo, const MT_HANDLE* h, uint32_t path)
{
    std::memcpy(memo->handle, h, kHandleBytes);
    if (h->interParam != nullptr) {
        std::memcpy(memo->interParam, h->interParam, sizeof memo->interParam);
    } else {
        std::memset(memo->interParam, 0, sizeof memo->interParam);
    }
    memo->pointValid = 0;
    memo->path = path;
}

// The derived state: response coefficients, base gray (mode 0 only) and the
// transmittance of the handle's own distance.
int32_t updateDerivedState(MT_HANDLE* h, ProcessMemo* memo, uint32_t path)
{
    const bool quiet = h->debugLevel >= kQuietLevel;
    if (memo != nullptr && quiet && sameState(*memo, h, path)) {
        return MT_OK;
    }
    if (memo != nullptr) {
        memo->path = 0;
    }
    int32_t rc = path == kDecoupling ? MT_CalcRealRespnsCoeff_OL(h) : MT_CalcRealRespnsCoeff(h);
    if (rc != MT_OK) return rc;
    if (h->baseGrayMode == 0) {
        rc = path == kDecoupling ? MT_CalcBaseGray_OL(h) : MT_CalcBaseGray(h);
        if (rc != MT_OK) return rc;
    }
    rc = MT_SetAtmTrsmit(h, &h->envParam);
    if (rc != MT_OK) return rc;
    if (memo != nullptr) {
        storeState(memo, h, path);
    }
    return MT_OK;
}

// The transmittance of the point's own path. The handle's envParam
// is not touched.
int32_t pointTransmittance(MT_HANDLE* h, ProcessMemo* memo, uint32_t path, const MT_POINT* point, float* tau)
{
    const bool useMemo = memo != nullptr && memo->path == path && h->debugLevel >= kQuietLevel;
    const uint32_t bits = floatBits(point->distance);
    if (useMemo && memo->pointValid != 0 && memo->pointDistanceBits == bits) {
        *tau = memo->pointTrsmit;
        return MT_OK;
    }
    MT_ENV_PARAM env{};
    env.atmTemp = h->envParam.atmTemp;
    env.humidity = h->envParam.humidity;
    env.distance = point->distance * 0.001f;
    env.altitude = h->envParam.altitude;
    env.visibility = h->envParam.visibility;
    const int32_t rc = MT_SetAtmTrsmit(h, &env);
    if (rc != MT_OK) return rc;
    *tau = env.atmTrsmit;
    if (useMemo) {
        memo->pointDistanceBits = bits;
        memo->pointTrsmit = env.atmTrsmit;
        memo->pointValid = 1;
    }
    return MT_OK;
}

// A conversion status that leaves a result in its output.
inline bool converted(int32_t s) { return s == MT_OK || s == MT_ST_ABOVE_MAX || s == MT_ST_BELOW_MIN; }

int32_t process(void* handle, int32_t mode, MT_POINT* point, uint32_t path)
{
    if (handle == nullptr || point == nullptr) {
        return MT_ERR_NULL;
    }
    MT_HANDLE* h = static_cast<MT_HANDLE*>(handle);
    // Written as "inside the range" so that a NaN parameter is refused too,
    // instead of producing a NaN temperature with success.
    if (!(point->emiss >= 0.005f && point->emiss <= 1.0f) || !(point->refTemp >= -273.15f) ||
        !(point->distance >= 0.0f)) {
        return MT_ERR_RANGE;
    }
    if (h->debugLevel <= 2) {
        std::printf("MT_Process: emiss = %.2f, refTemp = %.2f, distance = %.2f, fsMapFlag = %d\n",
                    static_cast<double>(point->emiss), static_cast<double>(point->refTemp),
                    static_cast<double>(point->distance), static_cast<int>(h->fsMapFlag));
    }
    const void* calib = h->calibParam;
    if (path == kReductionism && mt_calib::u32(calib, mt_calib::kSensorType) != h->sensorType) {
        return MT_ERR_SENSOR_TYPE;
    }
    if (h->frameFlag1 == 1 || h->frameFlag2 == 1) {
        return MT_OK;
    }
    if (h->debugLevel <= 1) {
        if (path == kReductionism) {
            std::printf("start: -------------------------2.1.8_20240320-------------------------------\n");
        } else {
            std::printf("start: ---------------------------2.1.8_20240320-----------------------------\n");
        }
    }

    ProcessMemo* memo = processMemo(h);
    int32_t rc = updateDerivedState(h, memo, path);
    if (rc != MT_OK) {
        return rc;
    }
    if (h->debugLevel <= 2) {
        std::printf("\n\nMT_Process: curBaseGray = %d\n", h->curBaseGray);
    }
    if (mode != 0 && mode != 1) {
        return MT_ERR_MODE;
    }

    float tau = 0.0f;
    if (mode == 0) {
        const uint32_t record = lensRangeRecordOffset(h);
        if (h->debugLevel <= 2) {
            std::printf("\n\nMT_Process: pCalibObjDiameter = %.2f\n",
                        static_cast<double>(mt_calib::f32(calib, record + mt_calib::kLrCalibObjDiameter)));
        }
        rc = pointTransmittance(h, memo, path, point, &tau);
        if (rc != MT_OK) {
            return rc;
        }
        if (h->debugLevel <= 2) {
            std::printf("\n\nMT_Process: sseCompFlag = %d, iveCCLFlag = %d, fsMapFlag = %d, livBodyFlag = %d, "
                        "fsMapMemFlag = %d, atmTrsmit = %.4f, co2Coeff = %.2f\n",
                        static_cast<int>(h->sseCompFlag), static_cast<int>(h->iveCCLFlag),
                        static_cast<int>(h->fsMapFlag), static_cast<int>(h->livBodyFlag),
                        static_cast<int>(h->fsMapMemFlag), static_cast<double>(tau),
                        static_cast<double>(mt_calib::f32(calib, record + mt_calib::kLrCo2Coeff)));
        }
        float temperature = 0.0f;
        const int32_t s = MT_Gray2Temp(&temperature, h, point, tau);
        if (converted(s)) {
            point->temperature = temperature;
            point->intTemperature = mt_common::truncToInt32(temperature * 10000.0f);
        } else {
            point->temperature = kFailTemp;
            point->intTemperature = kFailIntTemp;
        }
        point->status = s;
        MT_DecideGainLevel(h, point);
        if (h->debugLevel <= 1) {
            std::printf("MT_Process: nGainLevel = %d, gainTemp[0] = %.2f, gainTemp[1] = %.2f\n",
                        static_cast<int>(h->nGainLevel),
                        static_cast<double>(mt_calib::f32(calib, mt_calib::kGainSwitchTemps + 8)),
                        static_cast<double>(mt_calib::f32(calib, mt_calib::kGainSwitchTemps + 12)));
            std::printf("end: --------------------------------------------------------\n");
        }
    } else {
        rc = pointTransmittance(h, memo, path, point, &tau);
        if (rc != MT_OK) {
            return rc;
        }
        uint32_t gray = 0;
        const int32_t s = MT_Temp2Gray(&gray, h, point, tau);
        point->status = s;
        point->gray = converted(s) ? gray : 0u;
    }
    return MT_OK;
}

}  // namespace

}  // namespace mt_float

extern "C" int32_t MT_Process(void* handle, int32_t mode, MT_POINT* point)
{
    return mt_float::process(handle, mode, point, mt_float::kReductionism);
}

extern "C" int32_t MT_Process_OL(void* handle, int32_t mode, MT_POINT* point)
{
    return mt_float::process(handle, mode, point, mt_float::kDecoupling);
}
