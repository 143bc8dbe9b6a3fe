// Calibration blocks of the floating-point variant: installation with the
// integer-layout and legacy conversions, lens calibration values, version text.
#include "algorithm/float/Calib.h"

#include <cstring>
#include <initializer_list>

#include "algorithm/CalibLayout.h"
#include "algorithm/common/Constants.h"
#include "algorithm/common/VersionText.h"
#include "algorithm/float/Handle.h"
#include "algorithm/float/ResponseCurve.h"

namespace mt_float {
namespace {

using namespace mt_calib;

constexpr uint32_t kEntriesM = 125;  // lens x range x gain
constexpr uint32_t kEntriesN = 25;   // range x gain
constexpr uint32_t kEntriesP = 25;   // lens x range

// Scales for fixed-point words with 14, 16, 20 and 32 fraction bits. As powers of two they are
// exact in float, so the multiplication adds no rounding of its own: 16384 * 2^-14 is exactly 1.
constexpr float kPow2m14 = 1.0f / 16384.0f;
constexpr float kPow2m16 = 1.0f / 65536.0f;
constexpr float kPow2m20 = 1.0f / 1048576.0f;
constexpr float kPow2m32 = 1.0f / 4294967296.0f;

// Reads a signed word and converts it to float. Magnitudes above 2^24 are rounded to 24
// significant bits.
inline float iAt(const void* b, uint32_t off) { return static_cast<float>(i32(b, off)); }

// S[x] of a legacy block.
inline float S(const void* b, uint32_t off) { return f32(b, off); }

}  // namespace

// Rewrites an integer-layout block as the float block the rest of the code reads. Most tables keep
// their offsets and change only their scale; those with a kInt offset also move. The source must
// not be the handle's own block, because the destination is cleared first, which leaves words
// without a conversion at zero.
int32_t MT_ConvertIntCalib(MT_HANDLE* handle, const void* src)
{
    if (handle == nullptr || src == nullptr) return MT_ERR_NULL;
    void* dst = handle->calibParam;
    std::memset(dst, 0, MT_CALIB_SIZE);

    // These bytes hold integers and text, so they are copied unscaled.
    std::memcpy(dst, src, 80);  // version, length, sensor type, word 12, model text
    for (uint32_t r = 0; r < 5; ++r) {
        // Range limits are stored in 1/256 degree: 25600 becomes 100.
        write<float>(dst, kMinTemp + 4 * r, iAt(src, kMinTemp + 4 * r) / 256.0f);
        write<float>(dst, kMaxTemp + 4 * r, iAt(src, kMaxTemp + 4 * r) / 256.0f);
    }
    for (uint32_t m = 0; m < kEntriesM; ++m) {
        for (uint32_t base : {kCalibSensorTemp1, kCalibCavTemp, kCalibAtmTemp}) {
            // Calibration temperatures are stored in 1/50 degree, so 1500 becomes 30.
            write<float>(dst, base + 4 * m, iAt(src, base + 4 * m) / 50.0f);
        }
        const uint32_t pc = kPCalibCoeff + kPCalibCoeffStride * m;
        // The first two words carry more fraction bits than the rest of the record, so each needs
        // its own scale. A common one would be wrong by a factor of 4 or 64.
        write<float>(dst, pc, iAt(src, pc) * kPow2m16);
        write<float>(dst, pc + 4, iAt(src, pc + 4) * kPow2m20);
        for (uint32_t i = 2; i < 9; ++i) write<float>(dst, pc + 4 * i, iAt(src, pc + 4 * i) * kPow2m14);
        write<float>(dst, kCalibSensorTemp2 + 4 * m, iAt(src, kIntCalibSensorTemp2 + 4 * m) / 50.0f);
    }
    for (uint32_t n = 0; n < kEntriesN; ++n) {
        const uint32_t rr = kRespnsRecord + kRespnsRecordStride * n;
        for (uint32_t i = 0; i < 17; ++i) {
            const float v = iAt(src, rr + 4 * i);
            // Word 1 is the B coefficient, stored with 14 fraction bits; the other words have 8.
            // Thus 16384 in word 1 and 256 in any other word both become 1.
            write<float>(dst, rr + 4 * i, i == 1 ? v * kPow2m14 : v / 256.0f);
        }
        const uint32_t bg = kBaseGrayRecord + kBaseGrayRecordStride * n;
        for (uint32_t i = 0; i < 8; ++i) write<float>(dst, bg + 4 * i, iAt(src, bg + 4 * i) * kPow2m14);
        for (uint32_t i = 0; i < 8; ++i) {
            // The source coefficients are 64 bits wide and the results are floats, so the source
            // advances by 8 bytes per item and the destination by 4. A stored 4294967296 becomes
            // 1.
            const auto c = read<int64_t>(src, kIntRspnsRateCoeff + kIntRspnsRateCoeffStride * n + 8 * i);
            write<float>(dst, kRspnsRateCoeff + kRspnsRateCoeffStride * n + 4 * i, static_cast<float>(c) * kPow2m32);
        }
    }
    for (uint32_t p = 0; p < kEntriesP; ++p) {
        const uint32_t lr = kLensRangeRecord + kLensRangeRecordStride * p;
        // The two gas coefficients are plain numbers in both layouts, so only their type changes.
        // The distance offset goes from centimetres to metres: 250 becomes 2.5.
        write<float>(dst, lr + kLrH2oCoeff, iAt(src, lr + kLrH2oCoeff));
        write<float>(dst, lr + kLrCo2Coeff, iAt(src, lr + kLrCo2Coeff));
        write<float>(dst, lr + kLrDistOffset, iAt(src, lr + kLrDistOffset) / 100.0f);
        // Walks the record word by word up to and including kLrPSegThrd, which relies on these
        // fields being adjacent and sharing one scale.
        for (uint32_t off = kLrSseRatioCoeff; off <= kLrPSegThrd; off += 4) {
            write<float>(dst, lr + off, iAt(src, lr + off) * kPow2m14);
        }
    }
    // The source word read here is the one MT_SetCalibParam tests to recognise the integer layout,
    // so it is nonzero when the call comes from there.
    write<float>(dst, kSensorTempK, iAt(src, kIntSensorTempK) / 50.0f);
    write<float>(dst, kSensorTempB, iAt(src, kIntSensorTempB) / 50.0f);
    // Stored in thousandths and read unsigned: 950 becomes 0.95.
    write<float>(dst, kCalibOptTrnsmit, static_cast<float>(u32(src, kIntCalibOptTrnsmit)) / 1000.0f);
    write<float>(dst, kConvWords, iAt(src, kIntConvWords) / 50.0f);
    for (uint32_t i = 1; i <= 3; ++i) {
        // These three words are in 1/100000, unlike their neighbours in 1/50. A stored 18000
        // becomes 0.18.
        write<float>(dst, kConvWords + 4 * i, iAt(src, kIntConvWords + 4 * i) / 100000.0f);
    }
    for (uint32_t i = 4; i <= 6; ++i) {
        write<float>(dst, kConvWords + 4 * i, iAt(src, kIntConvWords + 4 * i) / 50.0f);
    }
    std::memcpy(static_cast<uint8_t*>(dst) + kVersionNumbers, static_cast<const uint8_t*>(src) + kIntVersionNumbers, 12);
    return MT_OK;
}

// Builds a current-layout block from a legacy one, whose values are already floats, so the work is
// mainly moving them and changing units. Neither pointer is checked here; MT_SetCalibParam does
// that first. The two blocks must not overlap, because the source is still read after the
// destination has been written.
int32_t MT_ConvertLegacyCalib(MT_CALIB_PARAM* area, const void* src)
{
    void* dst = area;
    const float k = S(src, kLegacySensorTempK);
    const float b = S(src, kLegacySensorTempB);
    // The legacy form is the second-lowest byte of the sensor type word: 0x0310 gives 3.
    const uint32_t form = (u32(src, kSensorType) >> 8) & 0xFFu;

    write<uint32_t>(dst, kVersion, kFirstWorkingVersion);
    write<uint32_t>(dst, kLength, MT_CALIB_SIZE);
    // Type 16 makes MT_CalcBaseGray take its quadratic branch; every other form is installed as
    // type 178.
    write<uint32_t>(dst, kSensorType, form == kLegacyFormThreeRange ? 16u : mt_common::kSensorType178);
    write<uint32_t>(dst, kWord12, u32(src, kLegacyWord12));
    std::memcpy(static_cast<uint8_t*>(dst) + kModelText, static_cast<const uint8_t*>(src) + kLegacyModelText, kModelTextSize);
    for (uint32_t r = 0; r < 3; ++r) {
        write<float>(dst, kMinTemp + 4 * r, S(src, kLegacyMinTemp + 4 * r));
        write<float>(dst, kMaxTemp + 4 * r, S(src, kLegacyMaxTemp + 4 * r));
    }
    for (uint32_t l = 0; l < 3; ++l) {
        for (uint32_t r = 0; r < 3; ++r) {
            // The record layout is the same, but legacy tables have three ranges per lens, so the
            // index differs: lens 2, range 1 is legacy record 7.
            std::memcpy(static_cast<uint8_t*>(dst) + kLensRangeRecord + kLensRangeRecordStride * indexP(l, r),
                        static_cast<const uint8_t*>(src) + kLegacyLensRange + kLegacyLensRangeStride * (3 * l + r),
                        kLensRangeRecordStride);
        }
    }
    write<float>(dst, kSensorTempK, k);
    write<float>(dst, kSensorTempB, b);
    write<float>(dst, kCalibOptTrnsmit, 1.0f);
    // Only the first word comes from the legacy block; the others get fixed values in the units
    // that MT_ConvertIntCalib also produces.
    const float conv[7] = {S(src, kLegacyWord13400), 0.18f, 0.12f, 0.06f, 0.0f, 5.0f, 10.0f};
    for (uint32_t i = 0; i < 7; ++i) write<float>(dst, kConvWords + 4 * i, conv[i]);

    const bool fiveGain = form == kLegacyFormFiveGain;
    // Ten entries cover two ranges of five gains, fifteen cover three. The same n indexes the
    // 25-entry and the 125-entry tables, so only the first entries of the larger ones are filled.
    const uint32_t entries = fiveGain ? 10 : 15;
    for (uint32_t n = 0; n < entries; ++n) {
        const uint32_t rr = kRespnsRecord + kRespnsRecordStride * n;
        const uint32_t bg = kBaseGrayRecord + kBaseGrayRecordStride * n;
        const uint32_t rc = kRspnsRateCoeff + kRspnsRateCoeffStride * n;
        const uint32_t pc = kPCalibCoeff + kPCalibCoeffStride * n;
        write<float>(dst, pc, 0.0f);
        write<float>(dst, pc + 4, 1.0f);
        if (!fiveGain) {
            write<float>(dst, kCalibCavTemp + 4 * n, k * S(src, kLegacyEntryTemp + 4 * n));
            write<float>(dst, kCalibAtmTemp + 4 * n, S(src, kLegacyAtmTemp + 4 * n));
            write<float>(dst, rr, S(src, kLegacyResponse + kLegacyResponseStride * n));
            write<float>(dst, rr + 4, S(src, kLegacyResponse + kLegacyResponseStride * n + 4));
            write<float>(dst, rr + 8, S(src, kLegacyResponse + kLegacyResponseStride * n + 8));
            // Changes a coefficient per sensor step into one per degree, and the next line does so
            // for the squared term. With k = 0.5, a linear 3 becomes 6, so 4 steps, or 2 degrees,
            // still give 12.
            write<float>(dst, bg, S(src, kLegacyRateCoeff + kLegacyRateCoeffStride * n + 4) / k);
            write<float>(dst, bg + 4, S(src, kLegacyRateCoeff + kLegacyRateCoeffStride * n) / (k * k));
            write<float>(dst, rc, 0.0f);
            write<float>(dst, rc + 4, 0.0f);
            continue;
        }
        // Entries 0 to 4 have a legacy record each, while 5 to 9 share record 5; n = 7 reads s =
        // 5.
        const uint32_t s = n < 5 ? n : 5;
        // The recorded rise is in sensor steps above the atmosphere temperature. With k = 0.02,
        // 500 steps and 20 degrees give 30.
        const float cav = k * S(src, kLegacyGainRecord + kLegacyGainRecordStride * s + 8) + S(src, kLegacyAtmTemp + 4 * s);
        write<float>(dst, kCalibSensorTemp1 + 4 * n, S(src, kLegacyEntryTemp + 4 * s));
        write<float>(dst, kCalibCavTemp + 4 * n, cav);
        write<float>(dst, kCalibAtmTemp + 4 * n, S(src, kLegacyAtmTemp + 4 * s));
        const float R = S(src, kLegacyResponse + kLegacyResponseStride * s);
        const float B = S(src, kLegacyResponse + kLegacyResponseStride * s + 4);
        float O = S(src, kLegacyResponse + kLegacyResponseStride * s + 8);
        // Re-anchor the offset so the response meets the gray G recorded at
        // the calibration cavity temperature of entry s.
        const float G = S(src, kLegacyGainRecord + kLegacyGainRecordStride * s);
        // Read back from the destination, so entry s must already be written. It is, because s
        // never exceeds n and the loop runs upwards.
        const float T = f32(dst, kCalibCavTemp + 4 * s) + 273.15f;
        int32_t fit = 0;
        if (MT_ResponseGray(R, B, O, 0.0f, false, T, &fit) == MT_OK) {
            // Moves the curve by the remaining error: a recorded gray of 3000 against a computed
            // 2980 raises O by 20. If the response cannot be evaluated, the recorded O is kept.
            O = O + (G - static_cast<float>(fit));
        }
        write<float>(dst, rr, R);
        write<float>(dst, rr + 4, B);
        write<float>(dst, rr + 8, O);
        write<float>(dst, bg, S(src, kLegacyGainRecord + kLegacyGainRecordStride * s + 4) / 100000.0f * 100.0f);
        write<float>(dst, bg + 4, k * S(src, kLegacyGainRecord + kLegacyGainRecordStride * s + 8));
        write<float>(dst, bg + 8, S(src, kLegacyGainRecord + kLegacyGainRecordStride * s + 12) / 100.0f / k);
        write<float>(dst, bg + 12, S(src, kLegacyGainRecord + kLegacyGainRecordStride * s + 16) / 100.0f / k);
        write<float>(dst, rc, S(src, kLegacyRateCoeff + kLegacyRateCoeffStride * s));
        write<float>(dst, rc + 4, S(src, kLegacyRateCoeff + kLegacyRateCoeffStride * s + 4));
    }
    return MT_OK;
}

}  // namespace mt_float

using namespace mt_float;

// Recognises the layout, installs the block in float form, then derives the values that depend on
// it. The derivation runs on the installed area, so it works the same way for each source layout.
extern "C" int32_t MT_SetCalibParam(void* handle, const void* calib)
{
    if (handle == nullptr || calib == nullptr) return MT_ERR_NULL;
    auto* h = static_cast<MT_HANDLE*>(handle);
    void* area = h->calibParam;

    const int32_t marker = mt_calib::i32(calib, mt_calib::kIntSensorTempK);
    if (marker != 0) {
        const int32_t rc = MT_ConvertIntCalib(h, calib);
        if (rc != MT_OK) return rc;
    } else {
        const uint32_t version = mt_calib::u32(calib, mt_calib::kVersion);
        // This check and the length check come before any write to the area, so a block refused by
        // either leaves the installed calibration unchanged.
        if (version > h->calibVersionMax) return MT_ERR_CALIB_VERSION;
        if (version < mt_calib::kFirstWorkingVersion) {
            MT_ConvertLegacyCalib(h->calibParam, calib);
        } else {
            const uint32_t length = mt_calib::u32(calib, mt_calib::kLength);
            // The area holds exactly one block; a longer one would overrun it.
            if (length > MT_CALIB_SIZE) return MT_ERR_RANGE;
            std::memcpy(area, calib, length);
        }
    }

    // Cleared first so that a flag from an earlier block cannot survive. One range reaching 1100
    // degrees is enough to set it.
    h->highTempCalibFlag = 0;
    for (uint32_t r = 0; r < 5; ++r) {
        if (mt_calib::f32(area, mt_calib::kMaxTemp + 4 * r) >= 1100.0f) h->highTempCalibFlag = 1;
    }

    if (mt_calib::f32(area, mt_calib::kLensCalibForm) != 0.0f) {
        // Lenses 1..4 take lens 0's calibration temperatures for ranges 0, 1
        // and gains 1, 2, shifted by their own temperature offset.
        for (uint32_t L = 1; L <= 4; ++L) {
            const float off = mt_calib::f32(area, mt_calib::kLensTempOffset + 4 * (L - 1));
            for (uint32_t r = 0; r <= 1; ++r) {
                for (uint32_t g = 1; g <= 2; ++g) {
                    const uint32_t m0 = 4 * mt_calib::indexM(0, r, g);
                    const uint32_t mL = 4 * mt_calib::indexM(L, r, g);
                    for (uint32_t base : {mt_calib::kCalibSensorTemp1, mt_calib::kCalibCavTemp,
                                          mt_calib::kCalibSensorTemp2}) {
                        // Reads lens 0 and writes only lenses 1 to 4, so no shifted value is
                        // shifted again. With an offset of 1.5, a cavity temperature of 30 becomes
                        // 28.5.
                        mt_calib::write<float>(area, base + mL, mt_calib::f32(area, base + m0) - off);
                    }
                    // The atmosphere temperature is copied without the offset, so the
                    // cavity-to-atmosphere rise of the lens shrinks by that offset.
                    mt_calib::write<float>(area, mt_calib::kCalibAtmTemp + mL,
                                           mt_calib::f32(area, mt_calib::kCalibAtmTemp + m0));
                }
            }
        }
    }
    // Reached only after a complete installation, so a refused block does not advance the epoch.
    bumpStateEpoch(h);
    return MT_OK;
}

extern "C" int32_t MT_SetLensCalibParam(void* handle, const MT_LENS_CALIB_PARAM* lens)
{
    if (handle == nullptr || lens == nullptr) return MT_ERR_NULL;
    auto* h = static_cast<MT_HANDLE*>(handle);
    for (int k = 0; k < 4; ++k) {
        // The float ratio serves only for the check; the stored struct keeps its integers. A value
        // of 95000 stands for 0.95, and 100000 is the largest accepted.
        const float ratio = static_cast<float>(lens->ratio[k]) / 100000.0f;
        if (!(ratio >= 0.0f && ratio <= 1.0f) || lens->gray[k] > static_cast<uint32_t>(mt_common::kMaxGray)) return MT_ERR_RANGE;
    }
    // Copied only after all four pairs have passed, so a bad entry cannot leave a partly updated
    // area.
    std::memcpy(h->lensCalibArea, lens, sizeof(*lens));
    bumpStateEpoch(h);
    return MT_OK;
}

// The text comes from the installed block, where MT_ConvertIntCalib has also placed the version
// numbers of integer blocks. No buffer size is passed, so the caller must provide enough room for
// the whole text.
extern "C" int32_t MT_GetVersion(void* handle, char* buffer)
{
    if (handle == nullptr || buffer == nullptr) return MT_ERR_NULL;
    mt_common::writeVersionText(static_cast<MT_HANDLE*>(handle)->calibParam, mt_calib::kVersionNumbers, buffer);
    return MT_OK;
}
