#include "algorithm/float/Transmittance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "algorithm/common/Constants.h"
#include "algorithm/CalibLayout.h"
#include "algorithm/float/Handle.h"

namespace mt_float {

namespace {

using mt_common::kFloatEpsilon;  // below it a term counts as zero

struct Co2Row {
    float threshold;  // km of CO2 path
    float slope;      // per km
    float intercept;
};

constexpr Co2Row kCo2Table[10] = {
    {0.2f, -0.075f, 1.0f},          {0.5f, -0.066667f, 0.9983333f}, {1.0f, -0.048f, 0.989f},
    {2.0f, -0.04f, 0.981f},         {5.0f, -0.020667f, 0.9423333f}, {10.0f, -0.0106f, 0.892f},
    {20.0f, -0.0064f, 0.85f},       {50.0f, -0.003267f, 0.7873333f}, {100.0f, -0.00148f, 0.698f},
    {200.0f, -0.00073f, 0.623f},
};

inline float expf64(float x) { return static_cast<float>(std::exp(static_cast<double>(x))); }

}  // namespace

int32_t MT_AtmTrsmitModel(float* out, const MT_ENV_PARAM* env, const void* lensRangeRecord)
{
    const float h2oCoeff = mt_calib::f32(lensRangeRecord, mt_calib::kLrH2oCoeff);
    const float co2Coeff = mt_calib::f32(lensRangeRecord, mt_calib::kLrCo2Coeff);
    const float distOffset = mt_calib::f32(lensRangeRecord, mt_calib::kLrDistOffset);

    const float d = env->distance - distOffset * 0.001f;

    if (env->shortDistCoeff != 0.0f && env->longDistCoeff0 != 0.0f) {
        const float c0 = env->longDistCoeff0;
        const float c1 = env->longDistCoeff1;
        float tau;
        if (d <= kFloatEpsilon) {
            tau = 1.0f + env->shortDistCoeff * d;
        } else {
            tau = 1.0f + c0 * d + c1 * d * d;
        }
        if (!(tau >= kFloatEpsilon && tau <= 1.5f)) {
            // Beyond the polynomial's valid span: continue it from just below
            // its root with an exponential decay.
            const double dc0 = c0;
            const double dc1 = c1;
            const float x0 =
                static_cast<float>((-dc0 - std::sqrt(dc0 * dc0 - 4.0 * dc1)) / (2.0 * dc1) - 0.001);
            tau = (1.0f + c0 * x0 + c1 * x0 * x0) * expf64(x0 - d);
        }
        // No root (c1 of 0, negative discriminant) leaves no transmittance.
        if (!std::isfinite(tau)) {
            return MT_ERR_ATM_TRSMIT;
        }
        *out = tau;
        return MT_OK;
    }

    float dA = d * h2oCoeff;
    float dB = d * co2Coeff;
    // An object nearer than the calibrated offset: evaluate the mirrored path
    // and reflect the result above 1.
    const bool mirrored = dA <= kFloatEpsilon;
    if (mirrored) {
        dA = -dA;
        dB = -dB;
    }
    dB = std::min(200.0f, dB);

    const float t = env->atmTemp;
    const float ws = 4.7773213f + 0.34115455f * t + 0.009551351f * t * t + 0.0001643152f * t * t * t +
                     2.4755598e-06f * t * t * t * t;
    const float tauWv =
        expf64(-0.015912805f * ws * env->humidity * expf64(-0.0654f * env->altitude) * dA);

    const Co2Row* row = &kCo2Table[9];
    for (const Co2Row& r : kCo2Table) {
        if (r.threshold >= dB) {
            row = &r;
            break;
        }
    }
    const float tauCo2 = row->intercept + row->slope * expf64(-0.19f * env->altitude) * dB;

    const float v = env->visibility;
    float q;
    if (v < 6.0f) {
        q = 0.585f * static_cast<float>(std::pow(static_cast<double>(v), 1.0 / 3.0));
    } else if (v <= 80.0f) {
        q = 1.3f;
    } else {
        q = 1.6f;
    }
    const float base = static_cast<float>(std::pow(0.056944601237773895, static_cast<double>(q)));
    const float tauAer = expf64(base * (-3.91f / v) * dA);

    const float tau = tauAer * tauCo2 * tauWv;
    // The negated test also refuses NaN (a visibility of 0 on a zero path).
    if (!(tau >= kFloatEpsilon && tau <= 1.0f)) {
        return MT_ERR_ATM_TRSMIT;
    }
    *out = mirrored ? 1.0f + 1.5f * (1.0f - tau) : tau;
    return MT_OK;
}

int32_t MT_SetAtmTrsmit(void* handle, MT_ENV_PARAM* env)
{
    MT_HANDLE* h = static_cast<MT_HANDLE*>(handle);
    const uint8_t* calib = reinterpret_cast<const uint8_t*>(h->calibParam);
    const uint32_t recordOffset = lensRangeRecordOffset(h);
    const uint32_t coeffOffset = mt_calib::kDistCoeff + mt_calib::kDistCoeffStride * rangeIndex(h);

    env->shortDistCoeff = mt_calib::f32(calib, coeffOffset + 0);
    env->longDistCoeff0 = mt_calib::f32(calib, coeffOffset + 4);
    env->longDistCoeff1 = mt_calib::f32(calib, coeffOffset + 8);

    // The model reads a private copy so that the CO2 override below never
    // reaches the calibration block.
    uint8_t record[mt_calib::kLensRangeRecordStride];
    std::memcpy(record, calib + recordOffset, sizeof record);
    if (mt_calib::f32(record, mt_calib::kLrCalibObjDiameter) > kFloatEpsilon && h->sseCompFlag == 1) {
        // With a calibrated source size the CO2 path factor is taken as 1.
        mt_calib::write<float>(record, mt_calib::kLrCo2Coeff, 1.0f);
    }

    float tau = 0.0f;
    const int32_t rc = MT_AtmTrsmitModel(&tau, env, record);
    if (rc != MT_OK) {
        return rc;
    }
    env->atmTrsmit = tau;
    if (h->debugLevel <= 2) {
        std::printf("MT_SetAtmTrsmit: distance = %.4f,shortDistCoeff = %.2f,longDistCoeff0 = %.2f,"
                    "longDistCoeff1 = %.2f, atmTrsmit = %.4f\n",
                    env->distance, env->shortDistCoeff, env->longDistCoeff0, env->longDistCoeff1, tau);
    }
    return MT_OK;
}

}  // namespace mt_float
