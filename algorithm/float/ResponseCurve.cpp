/*
 * Evaluates the detector curve at one temperature and reads the rate coefficients of a calibration
 * record, keeping no state between calls.
 */
#include "algorithm/float/ResponseCurve.h"

#include <cmath>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"
#include "algorithm/common/Constants.h"
#include "algorithm/common/Truncate.h"

namespace mt_float {

int32_t MT_ResponseGray(float R, float B, float O, float F, bool useF, float tKelvin, int32_t* gray)
{
    if (tKelvin < 0.0001f) {
        return MT_ERR_RESPONSE;
    }
    const float expo = B / tKelvin;
    const float d = static_cast<float>(std::exp(static_cast<double>(expo)) - (useF ? static_cast<double>(F) : 1.0));
    // A near-zero d of either sign would blow up R / d. With useF false, B = 0 gives exp(0) - 1 =
    // 0 and ends here.
    if (d > -mt_common::kFloatEpsilon && d < mt_common::kFloatEpsilon) {
        return MT_ERR_RESPONSE;
    }
    *gray = mt_common::truncToInt32(R / d + O);
    return MT_OK;
}

RateCoeffs MT_ReadRateCoeffs(const void* calib, uint32_t n)
{
    const uint32_t rc = mt_calib::kRspnsRateCoeff + mt_calib::kRspnsRateCoeffStride * n;
    return {mt_calib::f32(calib, rc + 0), mt_calib::f32(calib, rc + 4), mt_calib::f32(calib, rc + 8),
            mt_calib::f32(calib, rc + 12)};
}

}  // namespace mt_float
