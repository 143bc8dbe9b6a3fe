#include "algorithm/float/Radiance.h"

#include <cmath>
#include <cstdio>

#include "algorithm/common/Constants.h"
#include "algorithm/CalibLayout.h"
#include "algorithm/float/Handle.h"

namespace mt_float {

namespace {

using mt_common::kFloatEpsilon;  // below it a term counts as zero
constexpr float kKelvin = 273.15f;
constexpr float kBbEmiss = 0.97f;
constexpr float kBbEmissRest = 0.029999971f;  // 1 - 0.97 in single precision
constexpr uint32_t kMaxSegments = 31;
constexpr double kPi = 3.14159265358979323846;

// The quadratic fits of the inverse radiance and the radiances at their knots.
struct RadianceFits {
    float a[kMaxSegments];
    float b[kMaxSegments];
    float c[kMaxSegments];
    float knot[kMaxSegments + 1];
    uint32_t ordered;  // 1: the knots are finite and non-decreasing
};
static_assert(sizeof(RadianceFits) <= 65536, "the fits must fit the reserved work region");

inline float fourth(float t) { return (t * t) * (t * t); }

// The part of the band radiance that depends on the wavelength alone.
struct PlanckFactor {
    float lambda;  // m
    float a;
};

PlanckFactor planckFactor(float lamda2)
{
    const float lambda = static_cast<float>(static_cast<double>(lamda2) * 1e-6);
    const double dl = lambda;
    float a = static_cast<float>(3.74180007292919e-16 / (dl * kPi * dl));
    a = a / lambda / lambda / lambda;
    return {lambda, a};
}

float planckRadiance(const PlanckFactor& f, float T, float lamda1)
{
    const float x = 0.014388f / (f.lambda * T);
    const float em1 = static_cast<float>(std::exp(static_cast<double>(x)) - 1.0);
    return f.a / em1 / 1e6f * lamda1;
}

// The radiances of one call that do not follow the point's gray: the factor
// of the wavelength, the reflected and the atmospheric radiance. Kept in the
// handle's reserved work region beside the fits, each with the exact inputs
// it was computed from, so a table of grays computes them once.
constexpr uint32_t kPlanckCacheOffset = 16384;

// `owner` is the handle the entries were made for: block 1 comes from the
// caller and a clone copies it, so neither stray bytes nor another handle's
// entries are taken for this handle's.
struct PlanckCache {
    uint64_t owner;
    uint32_t valid;
    uint32_t lamda1;  // bit patterns of the inputs
    uint32_t lamda2;
    uint32_t tRef;
    uint32_t tAtm;
    PlanckFactor factor;
    float lRef;
    float lAtm;
};
static_assert(kPlanckCacheOffset + sizeof(PlanckCache) <= 32768, "the cache must end before the process memo");

// The three band radiances of the balance: the point's own temperature t,
// the reflected and the atmospheric one.
void balanceRadiances(MT_HANDLE* h, float t, float tRef, float tAtm, float lamda1, float lamda2, float* l,
                      float* lRef, float* lAtm)
{
    if (h->reservedWork0 == nullptr) {
        const PlanckFactor f = planckFactor(lamda2);
        *l = planckRadiance(f, t, lamda1);
        *lRef = planckRadiance(f, tRef, lamda1);
        *lAtm = planckRadiance(f, tAtm, lamda1);
        return;
    }
    auto* c = reinterpret_cast<PlanckCache*>(static_cast<uint8_t*>(h->reservedWork0) + kPlanckCacheOffset);
    const uint32_t l1 = floatBits(lamda1);
    const uint32_t l2 = floatBits(lamda2);
    const auto owner = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(h));
    if (c->owner != owner || c->valid != 1 || c->lamda1 != l1 || c->lamda2 != l2) {
        c->owner = owner;
        c->factor = planckFactor(lamda2);
        c->lamda1 = l1;
        c->lamda2 = l2;
        c->lRef = planckRadiance(c->factor, tRef, lamda1);
        c->tRef = floatBits(tRef);
        c->lAtm = planckRadiance(c->factor, tAtm, lamda1);
        c->tAtm = floatBits(tAtm);
        c->valid = 1;
    }
    if (c->tRef != floatBits(tRef)) {
        c->lRef = planckRadiance(c->factor, tRef, lamda1);
        c->tRef = floatBits(tRef);
    }
    if (c->tAtm != floatBits(tAtm)) {
        c->lAtm = planckRadiance(c->factor, tAtm, lamda1);
        c->tAtm = floatBits(tAtm);
    }
    *l = planckRadiance(c->factor, t, lamda1);
    *lRef = c->lRef;
    *lAtm = c->lAtm;
}

// Segment widths: 4 x 16, 10 x 32, 8 x 64, 9 x 256 degC, starting at -40 degC.
inline float segmentWidth(uint32_t s) { return s < 4 ? 16.0f : s < 14 ? 32.0f : s < 22 ? 64.0f : 256.0f; }

inline float radianceAt(float celsius, float lamda1, float lamda2)
{
    float r = 0.0f;
    MT_PlanckRadiance(&r, celsius + kKelvin, lamda1, lamda2);
    return r;
}

void computeFits(RadianceFits* fits, uint32_t segments, float lamda1, float lamda2)
{
    float ta = -40.0f;
    fits->knot[0] = radianceAt(ta, lamda1, lamda2);
    for (uint32_t s = 0; s < segments; ++s) {
        const float tb = ta + segmentWidth(s);
        const float tm = (ta + tb) * 0.5f;
        const float ra = radianceAt(ta, lamda1, lamda2);
        const float rm = radianceAt(tm, lamda1, lamda2);
        const float rb = radianceAt(tb, lamda1, lamda2);
        const float s1 = (ra - rm) / (ta - tm);
        const float s2 = (rm - rb) / (tm - tb);
        const float a = (s1 - s2) / (ta - tb);
        const float b = s2 - (tm + tb) * a;
        const float c = (ra - a * ta * ta) - b * ta;
        fits->a[s] = a;
        fits->b[s] = b;
        fits->c[s] = c;
        fits->knot[s + 1] = rb;
        ta = tb;
    }
    bool ordered = std::isfinite(fits->knot[0]);
    for (uint32_t k = 1; k <= segments && ordered; ++k) {
        ordered = std::isfinite(fits->knot[k]) && fits->knot[k - 1] <= fits->knot[k];
    }
    fits->ordered = ordered ? 1u : 0u;
}

// The first knot nearest to L, |L - knot| in single precision with the lowest
// index winning a tie, as a scan over every knot finds it.
uint32_t nearestKnotScan(const RadianceFits& fits, uint32_t segments, float L)
{
    uint32_t j = 0;
    float best = std::fabs(L - fits.knot[0]);
    for (uint32_t k = 1; k <= segments; ++k) {
        const float d = std::fabs(L - fits.knot[k]);
        if (d < best) {
            best = d;
            j = k;
        }
    }
    return j;
}

// The same knot for ordered knots and a finite L, by bisection. The rounded
// distance never grows towards L from either side (rounding is monotonic), so
// the nearest knot is one of the two around L; on the lower side equal
// distances may reach further down, and the scan would take the lowest.
uint32_t nearestKnotOrdered(const RadianceFits& fits, uint32_t segments, float L)
{
    // p + 1 = the number of knots at or below L.
    uint32_t lo = 0;
    uint32_t hi = segments + 1;
    while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        if (fits.knot[mid] <= L) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    if (lo == 0) {
        return 0;  // every knot above L: the distances grow from knot 0 on
    }
    uint32_t j = lo - 1;
    const float below = std::fabs(L - fits.knot[j]);
    if (j < segments && std::fabs(L - fits.knot[j + 1]) < below) {
        return j + 1;
    }
    while (j > 0 && std::fabs(L - fits.knot[j - 1]) == below) {
        --j;
    }
    return j;
}

int32_t evaluateFits(float* out, const RadianceFits& fits, uint32_t segments, float L)
{
    // Non-finite radiances arise from NaN transmittances or wavelengths; they
    // have no temperature.
    if (!std::isfinite(L)) {
        return MT_ERR_RANGE;
    }
    const uint32_t j =
        fits.ordered != 0 ? nearestKnotOrdered(fits, segments, L) : nearestKnotScan(fits, segments, L);
    int32_t s;
    if ((fits.knot[j] <= L && j < segments && L < fits.knot[j + 1]) || L < fits.knot[0]) {
        s = static_cast<int32_t>(j);
    } else {
        s = static_cast<int32_t>(j) - 1;
    }
    // NaN knots (a NaN wavelength) fail every comparison above.
    if (s < 0) {
        s = 0;
    } else if (s > static_cast<int32_t>(segments) - 1) {
        s = static_cast<int32_t>(segments) - 1;
    }

    const float a = fits.a[s];
    const float b = fits.b[s];
    const float c = fits.c[s];
    const float disc = b * b - (c - L) * (a * 4.0f);
    float t;
    if (disc > 0.0f) {
        t = static_cast<float>((std::sqrt(static_cast<double>(disc)) - static_cast<double>(b)) * 0.5 /
                               static_cast<double>(a));
    } else {
        t = (-0.5f * b) / a;
    }
    const float kelvin = t + kKelvin;
    if (!std::isfinite(kelvin)) {
        return MT_ERR_RANGE;
    }
    *out = kelvin;
    return MT_OK;
}

uint32_t segmentCount(const MT_HANDLE* h)
{
    const void* calib = h->calibParam;
    float maxTemp = mt_calib::f32(calib, mt_calib::kMaxTemp + 0);
    for (uint32_t r = 1; r < 3; ++r) {
        const float m = mt_calib::f32(calib, mt_calib::kMaxTemp + 4 * r);
        if (m > maxTemp) {
            maxTemp = m;
        }
    }
    return maxTemp > 850.0f ? 31u : 22u;
}

void printInputs(const char* name, const MT_HANDLE* h, float lamda1, float lamda2, float tRef, float tAtm,
                 float tau, float emiss)
{
    if (h->debugLevel > 1) {
        return;
    }
    std::printf("%s: lamda1 = %.2f,\t\t    lamda2 = %.2f\n", name, lamda1, lamda2);
    std::printf("%s: refTemp = %.2f,\t\t    atmTemp = %.2f\n", name, tRef, tAtm);
    std::printf("%s: atmTrsmit = %.2f,\t\tobjEmiss = %.2f\n", name, tau, emiss);
}

}  // namespace

int32_t MT_PlanckRadiance(float* out, float T, float lamda1, float lamda2)
{
    *out = planckRadiance(planckFactor(lamda2), T, lamda1);
    return MT_OK;
}

int32_t MT_Radiance2TempUncached(float* out, float L, uint32_t segments, float lamda1, float lamda2)
{
    if (out == nullptr) {
        return MT_ERR_NULL;
    }
    if (segments != 22 && segments != 31) {
        return MT_ERR_RANGE;
    }
    RadianceFits fits;
    computeFits(&fits, segments, lamda1, lamda2);
    return evaluateFits(out, fits, segments, L);
}

int32_t MT_Radiance2Temp(float* out, float L, void* handle, float lamda1, float lamda2)
{
    if (out == nullptr || handle == nullptr) {
        return MT_ERR_NULL;
    }
    MT_HANDLE* h = static_cast<MT_HANDLE*>(handle);
    const uint32_t segments = segmentCount(h);
    if (h->reservedWork0 == nullptr) {
        return MT_Radiance2TempUncached(out, L, segments, lamda1, lamda2);
    }
    // The fits depend on nothing but the two wavelengths and the segment
    // count, so they are kept in the handle's own reserved work region (which
    // a clone copies) and recomputed only when one of the three changes.
    RadianceFits* fits = static_cast<RadianceFits*>(h->reservedWork0);
    const uint32_t l1 = floatBits(lamda1);
    const uint32_t l2 = floatBits(lamda2);
    if (h->radFitSegments != segments || h->radFitLamda1 != l1 || h->radFitLamda2 != l2) {
        computeFits(fits, segments, lamda1, lamda2);
        h->radFitSegments = segments;
        h->radFitLamda1 = l1;
        h->radFitLamda2 = l2;
    }
    return evaluateFits(out, *fits, segments, L);
}

int32_t MT_Objtemp2BBtemp(float* out, void* handle, const MT_POINT* point, float atmTrsmit)
{
    MT_HANDLE* h = static_cast<MT_HANDLE*>(handle);
    const void* calib = h->calibParam;
    const float lamda1 = mt_calib::f32(calib, mt_calib::kLamda1);
    const float lamda2 = mt_calib::f32(calib, mt_calib::kLamda2);

    const float objC = h->intTempInputFlag == 1 ? static_cast<float>(point->intTemperature) / 10000.0f
                                                 : point->temperature;
    const float tObj = objC + kKelvin;
    const float emiss = point->emiss;
    const float tRef = point->refTemp + kKelvin;
    const float tAtm = h->envParam.atmTemp + kKelvin;
    const float tau = atmTrsmit;
    const float et = emiss * tau;

    float tBb;
    if (lamda1 == 0.0f || lamda2 == 0.0f) {
        const float atm4 = fourth(tAtm);
        const float w = ((fourth(tObj) * et - atm4 * kBbEmissRest) + fourth(tRef) * (tau - et)) + atm4 * (1.0f - tau);
        // The negated test also refuses a NaN signal (a NaN transmittance).
        if (!(w >= kFloatEpsilon)) {
            return MT_ERR_RANGE;
        }
        printInputs("MT_Objtemp2BBtemp", h, lamda1, lamda2, tRef, tAtm, tau, emiss);
        if (h->debugLevel <= 1) {
            std::printf("MT_Objtemp2BBtemp: tempTmp[4] = %.2f,\t\tparamTmp[0] = %.2f\n", w, et);
        }
        tBb = std::sqrt(std::sqrt(w / kBbEmiss));
    } else {
        float lObj = 0.0f;
        float lRef = 0.0f;
        float lAtm = 0.0f;
        balanceRadiances(h, tObj, tRef, tAtm, lamda1, lamda2, &lObj, &lRef, &lAtm);
        const float w = ((lObj * et - lAtm * kBbEmissRest) + lRef * (tau - et)) + lAtm * (1.0f - tau);
        const float wBb = w / kBbEmiss;
        if (!(wBb >= kFloatEpsilon)) {
            return MT_ERR_RANGE;
        }
        printInputs("MT_Objtemp2BBtemp", h, lamda1, lamda2, tRef, tAtm, tau, emiss);
        if (h->debugLevel <= 1) {
            std::printf("MT_Objtemp2BBtemp: tag[0] = %.2f,\t\tparamTmp[0] = %.2f\n", w, et);
        }
        const int32_t rc = MT_Radiance2Temp(&tBb, wBb, handle, lamda1, lamda2);
        if (rc != MT_OK) {
            return rc;
        }
    }
    const float result = tBb - kKelvin;
    if (!std::isfinite(result)) {
        return MT_ERR_RANGE;
    }
    *out = result;
    return MT_OK;
}

int32_t MT_BBtemp2Objtemp(float* out, void* handle, const MT_POINT* point, float bbTemp, float atmTrsmit)
{
    MT_HANDLE* h = static_cast<MT_HANDLE*>(handle);
    const void* calib = h->calibParam;
    const float lamda1 = mt_calib::f32(calib, mt_calib::kLamda1);
    const float lamda2 = mt_calib::f32(calib, mt_calib::kLamda2);

    const float tB = bbTemp + kKelvin;
    const float emiss = point->emiss;
    const float tRef = point->refTemp + kKelvin;
    const float tAtm = h->envParam.atmTemp + kKelvin;
    const float tau = atmTrsmit;
    const float et = emiss * tau;

    float tObj;
    if (lamda1 == 0.0f || lamda2 == 0.0f) {
        const float atm4 = fourth(tAtm);
        const float w = ((atm4 * kBbEmissRest + fourth(tB) * kBbEmiss) - fourth(tRef) * (tau - et)) - atm4 * (1.0f - tau);
        if (!(w >= kFloatEpsilon)) {
            if (h->debugLevel <= 4) {
                std::printf("MT_BBtemp2Objtemp is Error!\n");
            }
            return MT_ERR_RANGE;
        }
        printInputs("MT_BBtemp2Objtemp", h, lamda1, lamda2, tRef, tAtm, tau, emiss);
        if (h->debugLevel <= 1) {
            std::printf("MT_BBtemp2Objtemp: tempTmp[4] = %.2f,\t\tparamTmp[0] = %.2f\n", w, et);
        }
        tObj = std::sqrt(std::sqrt(w / et));
    } else {
        float lB = 0.0f;
        float lRef = 0.0f;
        float lAtm = 0.0f;
        balanceRadiances(h, tB, tRef, tAtm, lamda1, lamda2, &lB, &lRef, &lAtm);
        const float w = ((lB * kBbEmiss + lAtm * kBbEmissRest) - lRef * (tau - et)) - lAtm * (1.0f - tau);
        const float lObj = w / et;
        if (!(lObj >= kFloatEpsilon)) {
            return MT_ERR_RANGE;
        }
        printInputs("MT_BBtemp2Objtemp", h, lamda1, lamda2, tRef, tAtm, tau, emiss);
        if (h->debugLevel <= 1) {
            std::printf("MT_BBtemp2Objtemp: tag[0] = %.2f,\t\tparamTmp[0] = %.2f\n", w, et);
        }
        const int32_t rc = MT_Radiance2Temp(&tObj, lObj, handle, lamda1, lamda2);
        if (rc != MT_OK) {
            return rc;
        }
    }
    // An emissivity-transmittance product of 0 leaves an infinite object signal.
    const float result = tObj - kKelvin;
    if (!std::isfinite(result)) {
        return MT_ERR_RANGE;
    }
    *out = result;
    return MT_OK;
}

}  // namespace mt_float
