// MT_Process and MT_Process_OL: one point, gray to temperature (mode 0) or
// temperature to gray (mode 1), after bringing the derived state up to date.

#include "algorithm/float/Process.h"

#include <cstdio>
#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/common/ConversionSteps.h"
#include "algorithm/common/ProcessFlow.h"
#include "algorithm/common/Truncate.h"
#include "algorithm/float/BaseGray.h"
#include "algorithm/float/Conversion.h"
#include "algorithm/float/GainLevel.h"
#include "algorithm/float/Response.h"
#include "algorithm/float/Transmittance.h"

namespace mt_float {

namespace {

constexpr float kFailTemp = -273.15f;
// The same value in units of 1/10000 degC; change both together.
constexpr int32_t kFailIntTemp = -2731500;

// The steps that mt_common::runProcess is instantiated with. The struct holds no state of its own:
// what must last between calls lives in the handle and the point.
struct FloatProcess {
    using Handle = MT_HANDLE;
    using Point = MT_POINT;

    // Written as "inside the range" so that a NaN parameter is refused too,
    // instead of producing a NaN temperature with success.
    static int32_t checkPoint(MT_HANDLE* h, MT_POINT* point)
    {
        // Bounds are inclusive and only emissivity has an upper one, so an emissivity of exactly 1
        // and a distance of 0 pass.
        if (!(point->emiss >= 0.005f && point->emiss <= 1.0f) || !(point->refTemp >= -273.15f) ||
            !(point->distance >= 0.0f)) {
            return MT_ERR_RANGE;
        }
        if (h->debugLevel <= 2) {
            std::printf("MT_Process: emiss = %.2f, refTemp = %.2f, distance = %.2f, fsMapFlag = %d\n",
                        static_cast<double>(point->emiss), static_cast<double>(point->refTemp),
                        static_cast<double>(point->distance), static_cast<int>(h->fsMapFlag));
        }
        return MT_OK;
    }

    // The decoupling path does not compare the sensor types; the fixed-point
    // variant compares only the low byte of the block's word.
    static bool sensorTypeMatches(const MT_HANDLE* h, uint32_t path)
    {
        return path != kReductionism || mt_calib::u32(h->calibParam, mt_calib::kSensorType) == h->sensorType;
    }

    static void traceStart(const MT_HANDLE* h, uint32_t path)
    {
        if (h->debugLevel <= 1) {
            if (path == kReductionism) {
                std::printf("start: -------------------------2.1.8_20240320-------------------------------\n");
            } else {
                std::printf("start: ---------------------------2.1.8_20240320-----------------------------\n");
            }
        }
    }

    // Response coefficients, base gray (mode 0 only) and the transmittance of
    // the handle's own distance.
    static int32_t updateDerivedState(MT_HANDLE* h, uint32_t path, bool memoAllowed)
    {
        // The first step to fail ends the update with its code. The path is captured because the
        // decoupling path takes its coefficients and base gray from the _OL functions.
        return mt_common::updateDerivedState<ProcessMemo>(
            h, path, memoAllowed,
            [path](MT_HANDLE* q) {
                int32_t rc = path == kDecoupling ? MT_CalcRealRespnsCoeff_OL(q) : MT_CalcRealRespnsCoeff(q);
                if (rc != MT_OK) return rc;
                // Any other mode leaves curBaseGray to the value already in the handle.
                if (q->baseGrayMode == 0) {
                    rc = path == kDecoupling ? MT_CalcBaseGray_OL(q) : MT_CalcBaseGray(q);
                    if (rc != MT_OK) return rc;
                }
                // Passing the handle's own envParam stores the result there; pointTransmittance
                // passes a local copy instead.
                return MT_SetAtmTrsmit(q, &q->envParam);
            },
            [](MT_HANDLE*) { return static_cast<int32_t>(MT_OK); });
    }

    static void traceUpdated(const MT_HANDLE* h)
    {
        if (h->debugLevel <= 2) {
            std::printf("\n\nMT_Process: curBaseGray = %d\n", h->curBaseGray);
        }
    }

    // The transmittance of the point's own path. The handle's envParam is
    // not touched.
    static int32_t pointTransmittance(MT_HANDLE* h, const MT_POINT* point, uint32_t path, bool memoAllowed,
                                      float* tau)
    {
        const bool useMemo = memoAllowed && ProcessMemo::pointUsable(h, path);
        // The key is the bit pattern of the distance alone, so a kept value holds only while the
        // handle's other envParam inputs stay the same. Distances 0.0 and -0.0 count as different
        // keys, which costs a recalculation but gives no wrong match.
        const uint32_t key = floatBits(point->distance);
        uint32_t kept = 0;
        if (useMemo && ProcessMemo::pointLookup(h, key, &kept)) {
            std::memcpy(tau, &kept, sizeof *tau);
            return MT_OK;
        }
        MT_ENV_PARAM env{};
        env.atmTemp = h->envParam.atmTemp;
        env.humidity = h->envParam.humidity;
        // One thousandth of the point's distance: 50 becomes 0.05.
        env.distance = point->distance * 0.001f;
        env.altitude = h->envParam.altitude;
        env.visibility = h->envParam.visibility;
        const int32_t rc = MT_SetAtmTrsmit(h, &env);
        if (rc != MT_OK) return rc;
        *tau = env.atmTrsmit;
        // Reached only after a successful calculation, so a failure is not remembered.
        if (useMemo) {
            ProcessMemo::pointStore(h, key, floatBits(env.atmTrsmit));
        }
        return MT_OK;
    }

    // Failures leave by two routes. If the transmittance fails, its code is returned and the point
    // is not touched. A failed conversion is recorded in point->status with the failure
    // temperatures while the function still returns MT_OK, so a caller has to read the status as
    // well.
    static int32_t grayToTemp(MT_HANDLE* h, MT_POINT* point, uint32_t path, bool memoAllowed)
    {
        const void* calib = h->calibParam;
        const uint32_t record = lensRangeRecordOffset(h);
        if (h->debugLevel <= 2) {
            std::printf("\n\nMT_Process: pCalibObjDiameter = %.2f\n",
                        static_cast<double>(mt_calib::f32(calib, record + mt_calib::kLrCalibObjDiameter)));
        }
        float tau = 0.0f;
        const int32_t rc = pointTransmittance(h, point, path, memoAllowed, &tau);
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
        // Codes -300 and -301 come with a clamped temperature worth storing, whereas -19 leaves
        // the local at its initial 0, which must not pass for a reading.
        if (mt_common::converted(s)) {
            point->temperature = temperature;
            point->intTemperature = mt_common::truncToInt32(temperature * 10000.0f);
        } else {
            point->temperature = kFailTemp;
            point->intTemperature = kFailIntTemp;
        }
        point->status = s;
        // Has to follow the temperature assignment, because it reads point->temperature. After a
        // failed conversion it therefore judges -273.15. If it refuses, nGainLevel keeps its
        // earlier value and the point's result still stands.
        MT_DecideGainLevel(h, point);
        if (h->debugLevel <= 1) {
            std::printf("MT_Process: nGainLevel = %d, gainTemp[0] = %.2f, gainTemp[1] = %.2f\n",
                        static_cast<int>(h->nGainLevel),
                        static_cast<double>(mt_calib::f32(calib, mt_calib::kGainSwitchTemps + 8)),
                        static_cast<double>(mt_calib::f32(calib, mt_calib::kGainSwitchTemps + 12)));
            std::printf("end: --------------------------------------------------------\n");
        }
        return MT_OK;
    }

    // Uses the same transmittance step as grayToTemp but makes no gain recommendation. The gray
    // starts at 0 so that storeGray receives a defined value even when -19 leaves it unwritten.
    static int32_t tempToGray(MT_HANDLE* h, MT_POINT* point, uint32_t path, bool memoAllowed)
    {
        float tau = 0.0f;
        const int32_t rc = pointTransmittance(h, point, path, memoAllowed, &tau);
        if (rc != MT_OK) {
            return rc;
        }
        uint32_t gray = 0;
        const int32_t s = MT_Temp2Gray(&gray, h, point, tau);
        return mt_common::storeGray(point, s, gray);
    }
};

}  // namespace

}  // namespace mt_float

extern "C" int32_t MT_Process(void* handle, int32_t mode, MT_POINT* point)
{
    return mt_common::runProcess<mt_float::FloatProcess>(handle, mode, point, mt_float::kReductionism);
}

// The path is the only difference from MT_Process: it switches to the _OL calculations and drops
// the sensor type comparison.
extern "C" int32_t MT_Process_OL(void* handle, int32_t mode, MT_POINT* point)
{
    return mt_common::runProcess<mt_float::FloatProcess>(handle, mode, point, mt_float::kDecoupling);
}
