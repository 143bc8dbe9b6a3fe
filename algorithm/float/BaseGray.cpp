/*
 * Computes the base gray and its compensation parts from the handle's temperatures and calibration
 * block. Both entry points first run prepare, which checks the handle and selects the calibration
 * records in a Context. They then pick a starting gray by sensor type or from the camera, add the
 * rise or HEP gray, and pass through opticsAndOffsets. storeBaseGray comes last and writes the
 * results only when the sum lies inside the gray scale. The order matters, because the HEP step
 * changes the calibration rise that the optics step reads, and the optics step may clear the HEP
 * gray.
 */
#include "algorithm/float/BaseGray.h"

#include <cstdio>

#include "algorithm/common/Constants.h"
#include "algorithm/CalibLayout.h"
#include "algorithm/common/IntMath.h"
#include "algorithm/common/Truncate.h"
#include "algorithm/float/Compensation.h"
#include "algorithm/float/Handle.h"
#include "algorithm/float/ResponseCurve.h"

namespace mt_float {

namespace {

constexpr uint32_t kLastRiseVersion = 1028;  // later versions compensate HEP
constexpr uint32_t kSensorQuadratic = 16;
using mt_common::kSensorType178;
constexpr float kHighRangeMax = 1100.0f;
using mt_common::kMaxGray;

// The gray sums wrap in 32 bits.
using mt_common::add32;
using mt_common::sub32;

// r2 v^2 + r1 v: a gray difference carried through the response rates.
int32_t rated(const MT_HANDLE* h, float v, float v2)
{
    // Callers pass the square separately so that they can form it at the precision they need. With
    // r1 = 2, r2 = 0.5 and v = 10 the sum is 50 + 20 = 70.
    return mt_common::truncToInt32(h->rspnsRate2 * v2 + h->rspnsRate1 * v);
}

// Everything both paths share up to the compensation grays.
struct Context {
    const void* cal;
    bool trace;
    bool useF;
    uint32_t l, m, n;
    float calibCav;
    float deltaT;
    float calibRise;
    MT_BASEGRAY_PARAM rec;      // (range, gain) record
    MT_BASEGRAY_PARAM riseRec;  // rise / HEP record: the lens record or rec
};

// Fills the Context or returns an error before any handle field is changed, so callers can leave
// at once on failure.
int32_t prepare(MT_HANDLE* h, Context* c)
{
    using namespace mt_calib;
    if (h == nullptr || h->calibParam == nullptr) {
        return MT_ERR_NULL;
    }
    // The selectors become offsets into the calibration block below, so they have to be checked
    // before the first indexed read.
    if (!mt_common::selectorsInBlock(h)) {
        return MT_ERR_RANGE;
    }
    c->cal = h->calibParam;
    c->trace = h->debugLevel <= 1;
    c->useF = mt_calib::hasResponseF(c->cal);
    c->l = lensIndex(h);
    c->m = indexM(c->l, h->rangeIndex, h->gain);
    c->n = indexN(h->rangeIndex, h->gain);
    c->calibCav = f32(c->cal, kCalibCavTemp + 4 * c->m);
    // Signed drift since calibration: a cavity at 35 degrees now and 30 at calibration gives +5.
    c->deltaT = h->curCavTemp - c->calibCav;
    c->calibRise = c->calibCav - f32(c->cal, kCalibAtmTemp + 4 * c->m);
    c->rec = MT_ReadBaseGrayParam(h->calibParam, kBaseGrayRecord + kBaseGrayRecordStride * c->n);
    // Only the rise or HEP step reads the lens record. The cavity, zero-set and thermal-shock
    // coefficients still come from rec, whichever lens is mounted.
    const bool lensRecord = f32(c->cal, kLensCalibForm) != 0.0f && c->l != 0;
    c->riseRec = lensRecord ? MT_ReadBaseGrayParam(h->calibParam,
                                                   kLensBaseGrayRecord + kLensBaseGrayRecordStride * c->m)
                            : c->rec;
    return MT_OK;
}

// Response gray at an absolute temperature with the handle's R, B, O, F.
int32_t responseGray(const MT_HANDLE* h, const Context& c, float kelvin, int32_t* gray)
{
    if (MT_ResponseGray(h->R, h->B, h->O, h->F, c.useF, kelvin, gray) != MT_OK) {
        return MT_ERR_BASE_GRAY;
    }
    return MT_OK;
}

// Rise compensation (up to 1028) or HEP compensation (later versions) with
// the rise record; updates c->calibRise for the HEP form.
int32_t riseOrHep(MT_HANDLE* h, Context* c, int32_t* hep)
{
    using namespace mt_calib;
    float current = 0.0f;
    int32_t rc;
    // The version decides which temperature difference drives the step: cavity against atmosphere
    // up to 1028, cavity against sensorTemp2 afterwards. The calibration rise must use the same
    // pair, hence the new value in the other branch.
    if (u32(c->cal, kVersion) <= kLastRiseVersion) {
        current = h->cavAtmDiff;
        rc = MT_CompensateRise(hep, current, c->calibRise, &c->riseRec);
        if (rc != MT_OK) {
            return rc;
        }
    } else {
        // This overwrites the rise from prepare, and opticsAndOffsets later derives the
        // calibration optics temperature from it. Calling that function first would use the wrong
        // reference.
        c->calibRise = c->calibCav - f32(c->cal, kCalibSensorTemp2 + 4 * c->m);
        current = h->curCavTemp - h->sensorTemp2;
        int32_t v = 0;
        rc = MT_CompensateHEP_QOR(&v, current, c->calibRise, &c->riseRec, h);
        if (rc != MT_OK) {
            return rc;
        }
        // The square is formed in 64 bits because it can exceed 32: v = 50000 gives 2500000000.
        // Unlike the rise gray, the HEP result still has to go through the response rates.
        const auto v2 = static_cast<float>(static_cast<int64_t>(v) * v);
        *hep = rated(h, static_cast<float>(v), v2);
    }
    if (c->trace) {
        std::printf("MT_CalcBaseGray: calibRiseTemp = %.2f,\t\tcurRiseTemp = %.2f\n",
                    static_cast<double>(c->calibRise), static_cast<double>(current));
    }
    return MT_OK;
}

// Optics temperature, the optics compensation and the lens offset; the steps
// the two paths share after the rise/HEP gray.
struct Tail {
    int32_t opt = 0;
    int32_t ld = 0;
    int32_t ts = 0;
};

int32_t opticsAndOffsets(MT_HANDLE* h, const Context& c, int32_t* hep, Tail* t)
{
    using namespace mt_calib;
    // Takes the optics to lie halfway between the cavity and the rise's reference temperature. A
    // cavity at 30 with a rise of 10 gives 30 - 5 = 25 degrees.
    const float calibOptTemp = c.calibCav - 0.5f * c.calibRise;
    float curOptTemp = h->curOptTemp;
    if (h->cavOptTempFlag != 0) {
        // The flag replaces the stored optics temperature by one that follows the cavity: 35 with
        // an offset of 3 gives 32. The range test below applies only to this derived value, and
        // its negated form also rejects NaN.
        curOptTemp = h->curCavTemp - h->cavOptTempOffset;
        // -40..250 degC, the range of key 21; the fixed-point variant keeps
        // its optics to -40..80 degC.
        if (!(curOptTemp >= -40.0f && curOptTemp <= 250.0f)) {
            if (h->debugLevel <= 4) {
                std::printf("curOptcTemp is error! OptcTemp = %.2f\n", static_cast<double>(curOptTemp));
            }
            return MT_ERR_BASE_GRAY;
        }
    }
    // The temperature in use is written back before the compensation runs, so it remains in the
    // handle even if a later step fails.
    h->curOptTemp = curOptTemp;
    const float calibOptTrnsmit = f32(c.cal, kCalibOptTrnsmit);
    if (c.trace) {
        std::printf("MT_CalcBaseGray: calibOptTemp = %.2f\t\tcalibOptTrnsmit = %.2f\n",
                    static_cast<double>(calibOptTemp), static_cast<double>(calibOptTrnsmit));
        std::printf("MT_CalcBaseGray: curOptTemp = %.2f\t\tcurOptTrnsmit = %.2f\n", static_cast<double>(curOptTemp),
                    static_cast<double>(h->curOptTrnsmit));
    }
    const float coeffs[4] = {h->R, h->B, h->O, h->F};
    int32_t o = 0;
    if (MT_CompensateOptics(calibOptTemp, calibOptTrnsmit, curOptTemp, h->curOptTrnsmit, c.calibCav, coeffs,
                            c.useF ? 1 : 0, &o) != MT_OK) {
        return MT_ERR_BASE_GRAY;
    }
    if (c.trace) {
        std::printf("MT_CalcBaseGray: optDiffGray = %d\n", o);
    }
    // The optics step yields a gray before the response rates. Rating it here puts it on the same
    // scale as the other terms of the base gray sum.
    const auto of = static_cast<float>(o);
    t->opt = rated(h, of, of * of);
    if (c.trace) {
        std::printf("MT_CalcBaseGray: optDiffGray = %d\n", t->opt);
    }

    // Lens gray offset, only for a lens with its own calibration.
    t->ld = (c.l != 0 && f32(c.cal, kLensAutoCalibBlock + 600 * c.l) != 0.0f) ? h->LensdiffGray : 0;

    // An active thermal shock replaces the rise/HEP gray by its own.
    t->ts = 0;
    const float k1 = c.rec.thermalShockCoeffK1;
    const float k2 = c.rec.thermalShockCoeffK2;
    // Both coefficients act only as switches here; their values do not enter the gray. If either
    // is zero, the shock gray stays 0 and the rise or HEP gray is kept.
    if (h->thermalShock_startFlag == 1 && k1 != 0.0f && k2 != 0.0f) {
        t->ts = h->thermalShockDiffGray;
        *hep = 0;
        h->hepDiffGray = 0;
        if (c.trace) {
            std::printf("thermalShock_startFlag == %d, thermalShockCoeff:k1 = %d, k2 = %d, so hepDiffGray = %d\n", 1,
                        mt_common::truncToInt32(k1), mt_common::truncToInt32(k2), 0);
        }
    }
    return MT_OK;
}

void traceCoefficients(const MT_HANDLE* h)
{
    std::printf("MT_CalcBaseGray: R = %.2f,\tB = %.2f,\tO = %.2f\tF = %.2f \n", static_cast<double>(h->R),
                static_cast<double>(h->B), static_cast<double>(h->O), static_cast<double>(h->F));
}

// A base gray inside the gray scale is stored with its parts; one outside it
// is refused and none of them is stored.
int32_t storeBaseGray(MT_HANDLE* h, const Context& c, int32_t base, int32_t hep, const Tail& t)
{
    // Because the sums wrap, an overflow that ends up negative is also caught here. Nothing has
    // been written by this function at this point, so curBaseGray keeps its last accepted value.
    if (base < 0 || base > kMaxGray) {
        return MT_ERR_BASE_GRAY;
    }
    if (c.trace) {
        traceCoefficients(h);
    }
    h->curBaseGray = base;
    h->hepDiffGray = hep;
    h->optDiffGray = t.opt;
    // This field and thermalShockDiffGray are also inputs of opticsAndOffsets. Storing the values
    // actually used means that a repeated call with unchanged state gives the same result.
    h->LensdiffGray = t.ld;
    h->thermalShockDiffGray = t.ts;
    if (c.trace) {
        std::printf("MT_CalcBaseGray: thermalShockDiffGray = %d, LensdiffGray = %d\n", t.ts, t.ld);
    }
    return MT_OK;
}

}  // namespace

int32_t MT_CalcBaseGray(MT_HANDLE* h)
{
    using namespace mt_calib;
    Context c{};
    int32_t rc = prepare(h, &c);
    if (rc != MT_OK) {
        return rc;
    }
    const auto calibBaseGray = static_cast<float>(h->calibBaseGray);
    const float* hepCoeff = c.rec.pHEPCoeff;
    int32_t base0 = 0;
    int32_t hep = 0;
    switch (u32(c.cal, kSensorType)) {
        case kSensorQuadratic:
            // Quadratic in the cavity drift, with no response curve and no rise gray. For a
            // calibration gray of 8000, a drift of 2 and coefficients 10 and 1.5, it gives 8000 +
            // 6 + 20 = 8026.
            base0 = add32(static_cast<int32_t>(h->calibBaseGray),
                          mt_common::truncToInt32(hepCoeff[1] * (c.deltaT * c.deltaT) + hepCoeff[0] * c.deltaT));
            break;
        case kSensorType178: {
            int32_t cavGray = 0;
            rc = responseGray(h, c, h->curCavTemp + 273.15f, &cavGray);
            if (rc != MT_OK) {
                return rc;
            }
            // The drift is linear here, and the cavity's own response gray is subtracted unrated:
            // 8000 + 10 * 2 - 3000 = 5020. The rise below uses rec, not the lens record.
            base0 = sub32(mt_common::truncToInt32(calibBaseGray + hepCoeff[0] * c.deltaT), cavGray);
            rc = MT_CompensateRise(&hep, h->cavAtmDiff, c.calibRise, &c.rec);
            if (rc != MT_OK) {
                return rc;
            }
            break;
        }
        default: {
            float t = h->curCavTemp;
            const float altCav = f32(c.cal, kPCalibCoeff + kPCalibCoeffStride * c.m + 8);
            if (f32(c.cal, kMaxTemp + 4 * h->rangeIndex) >= kHighRangeMax && altCav != 0.0f) {
                // High ranges may carry a second cavity reference, and the drift is then applied
                // to that one. With 35 now, 30 at calibration and 50 as the alternative, t becomes
                // 55. deltaT itself stays 5.
                t += altCav - c.calibCav;
            }
            int32_t cavGray = 0;
            rc = responseGray(h, c, t + 273.15f, &cavGray);
            if (rc != MT_OK) {
                return rc;
            }
            const auto gf = static_cast<float>(cavGray);
            const int32_t deltaCavGray = rated(h, gf, gf * gf);
            // The weight of the cavity gray itself drifts with temperature. With a base weight of
            // 1, a temperature coefficient of 0.25, a drift of 2 and a rated gray of 1000, 8000 -
            // 1.5 * 1000 gives 6500.
            base0 = mt_common::truncToInt32(calibBaseGray - (hepCoeff[0] + c.rec.cavGrayTempCoeff * c.deltaT) *
                                                                static_cast<float>(deltaCavGray));
            if (c.trace) {
                std::printf("MT_CalcBaseGray: deltaCavGray = %d,\t\tbaseGray = %d\n", deltaCavGray, base0);
                std::printf("MT_CalcBaseGray: curCavTemp = %.2f,\t\tdeltaTemp = %.2f\n", static_cast<double>(t),
                            static_cast<double>(c.deltaT));
            }
            rc = riseOrHep(h, &c, &hep);
            if (rc != MT_OK) {
                return rc;
            }
            break;
        }
    }

    // MT_CompensateZeroSet receives only the handle, so the coefficient of the selected record has
    // to be placed there before the call.
    h->zeroSetCoeff = c.rec.zeroSetCoeff;
    int32_t zs = 0;
    rc = MT_CompensateZeroSet(&zs, h);
    if (rc != MT_OK) {
        return rc;
    }
    if (c.trace) {
        std::printf("MT_CalcBaseGray: hepDiffGray = %d\t\tzeroSetDiffGray = %d\n", hep, zs);
    }

    Tail t;
    rc = opticsAndOffsets(h, c, &hep, &t);
    if (rc != MT_OK) {
        return rc;
    }
    // Only the optics gray is added; the others are subtracted. For example, 6500 + 50 - 0 - 10 -
    // 5 - 25 = 6510, in the order optics, shock, lens, zero-set, HEP.
    const int32_t base = add32(base0, sub32(sub32(sub32(sub32(t.opt, t.ts), t.ld), zs), hep));
    if (c.trace) {
        std::printf("MT_CalcBaseGray: baseGray = %d\n", base);
    }
    rc = storeBaseGray(h, c, base, hep, t);
    // Kept outside storeBaseGray because the other path must leave zeroSetDiffGray alone. It is
    // written only together with an accepted base gray.
    if (rc == MT_OK) {
        h->zeroSetDiffGray = zs;
    }
    return rc;
}

int32_t MT_CalcBaseGray_OL(MT_HANDLE* h)
{
    using namespace mt_calib;
    if (h != nullptr && h->debugLevel <= 1) {
        std::printf("\n\nCome in MT_CalcBaseGray_OL\n\n");
    }
    Context c{};
    int32_t rc = prepare(h, &c);
    if (rc != MT_OK) {
        return rc;
    }
    // Checked only in this path, since MT_CalcBaseGray starts from the calibration gray and does
    // not read interParam.
    if (h->interParam == nullptr) {
        return MT_ERR_NULL;
    }
    const int32_t base0 = h->interParam[0];
    int32_t hep = 0;
    switch (u32(c.cal, kSensorType)) {
        case kSensorQuadratic:
            break;
        case kSensorType178:
            rc = MT_CompensateRise(&hep, h->cavAtmDiff, c.calibRise, &c.rec);
            if (rc != MT_OK) {
                return rc;
            }
            break;
        default:
            if (c.trace) {
                std::printf("MT_CalcBaseGray: curCAV - curAtm = %.2f\n", static_cast<double>(h->cavAtmDiff));
            }
            rc = riseOrHep(h, &c, &hep);
            if (rc != MT_OK) {
                return rc;
            }
            break;
    }
    if (c.trace) {
        std::printf("MT_CalcBaseGray: hepDiffGray = %d\t\t\n", hep);
    }

    Tail t;
    // An active thermal shock sets hep to 0 here, so the base gray below becomes the camera's
    // value plus the optics gray. Otherwise 6000 with a hep of 25 and optics of 50 gives 6025.
    rc = opticsAndOffsets(h, c, &hep, &t);
    if (rc != MT_OK) {
        return rc;
    }
    // The camera's base gray already holds the lens and thermal-shock parts.
    const int32_t base = add32(sub32(base0, hep), t.opt);
    if (c.trace) {
        std::printf("MT_CalcBaseGray: baseGray = %d,\tBaseGray_inter = %d,\t LensdiffGray = %d\n", base, base0,
                    t.ld);
    }
    return storeBaseGray(h, c, base, hep, t);
}

}  // namespace mt_float
