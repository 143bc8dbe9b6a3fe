/*
 * Fills a zeroed calibration block one field at a time: a setter turns lens, range, gain and index
 * into a byte offset, and the value is copied there in the form the layout stores. A factory picks
 * the layout and writes the header words, and that choice decides which later setters are accepted
 * and which throw. In the integer layout the physical setters scale and round, while the stored
 * ones write their integers unchanged. Setters return the builder for chaining, and a later write
 * to the same bytes replaces the earlier one.
 */
#include "tests/support/CalibBuilder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "algorithm/CalibLayout.h"

namespace tavix_test {

using namespace mt_calib;

namespace {
// The two working factories also write this size into the length field, so header and buffer
// agree.
constexpr uint32_t kBlockSize = 14336;
}

// Leaves even the version at zero; the factories add the header.
CalibBuilder::CalibBuilder(Layout layout) : layout_(layout), bytes_(kBlockSize, 0) {}

CalibBuilder CalibBuilder::floatLayout(uint32_t v)
{
    CalibBuilder b(Layout::Float);
    b.raw<uint32_t>(kVersion, v).raw<uint32_t>(kLength, kBlockSize).raw<uint32_t>(kSensorType, 32);
    return b;
}

CalibBuilder CalibBuilder::integerLayout(uint32_t v)
{
    CalibBuilder b(Layout::Integer);
    b.raw<uint32_t>(kVersion, v).raw<uint32_t>(kLength, kBlockSize).raw<uint32_t>(kSensorType, 32);
    // Written raw because sensorTempK(1) would scale by 50 and store 50 instead of 1.
    b.raw<int32_t>(kIntSensorTempK, 1);
    return b;
}

CalibBuilder CalibBuilder::legacyLayout(bool fiveGain, uint32_t v)
{
    CalibBuilder b(Layout::Legacy);
    // The form number goes into byte 1 of the sensor-type word: form 2 gives 512, form 1 gives
    // 256. No length is written, and length() refuses this layout.
    b.raw<uint32_t>(kVersion, v).raw<uint32_t>(
        kSensorType, (fiveGain ? mt_calib::kLegacyFormFiveGain : mt_calib::kLegacyFormThreeRange) << 8);
    return b;
}

void CalibBuilder::require(Layout l, const char* what) const
{
    // Offsets differ between layouts, so a write for the wrong one could land on an unrelated
    // field; throwing before the write leaves the block unchanged.
    if (layout_ != l) throw std::logic_error(std::string("CalibBuilder: no such field in this layout: ") + what);
}

void CalibBuilder::requireWorking(const char* what) const
{
    if (layout_ == Layout::Legacy) throw std::logic_error(std::string("CalibBuilder: not a legacy field: ") + what);
}

// Everything but Float takes the integer path, so callers rule out Legacy first. The product is
// formed in double and halves round away from zero: 36.6 at scale 256 is 9369.6 and is stored as
// 9370. The scaled value must fit in int32_t.
CalibBuilder& CalibBuilder::scaled(uint32_t offset, float v, double intScale)
{
    if (layout_ == Layout::Float) return raw<float>(offset, v);
    return raw<int32_t>(offset, static_cast<int32_t>(std::lround(static_cast<double>(v) * intScale)));
}

// Usable in all three layouts, as the version sits at one offset. It changes only the stored
// number, not the layout the setters check against.
CalibBuilder& CalibBuilder::version(uint32_t v) { return raw<uint32_t>(kVersion, v); }
CalibBuilder& CalibBuilder::length(uint32_t v) { requireWorking("length"); return raw<uint32_t>(kLength, v); }
CalibBuilder& CalibBuilder::sensorType(uint32_t v) { requireWorking("sensorType"); return raw<uint32_t>(kSensorType, v); }
CalibBuilder& CalibBuilder::word12(uint32_t v) { requireWorking("word12"); return raw<uint32_t>(kWord12, v); }

CalibBuilder& CalibBuilder::modelText(const std::string& text)
{
    const uint32_t off = layout_ == Layout::Legacy ? mt_calib::kLegacyModelText : kModelText;
    // Clearing the whole field first keeps the tail of a longer earlier text from showing. The
    // copy then stops one byte short, so the text stays zero-terminated even when it is cut.
    std::memset(bytes_.data() + off, 0, kModelTextSize);
    std::memcpy(bytes_.data() + off, text.data(), std::min<size_t>(text.size(), kModelTextSize - 1));
    return *this;
}

CalibBuilder& CalibBuilder::versionNumbers(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    requireWorking("versionNumbers");
    // Only the start differs by layout; the four 16-bit numbers follow one another in both.
    const uint32_t off = layout_ == Layout::Float ? kVersionNumbers : kIntVersionNumbers;
    return raw<uint16_t>(off, a).raw<uint16_t>(off + 2, b).raw<uint16_t>(off + 4, c).raw<uint16_t>(off + 6, d);
}

CalibBuilder& CalibBuilder::buildDate(uint16_t year, uint8_t month, uint8_t day)
{
    requireWorking("buildDate");
    const bool f = layout_ == Layout::Float;
    raw<uint16_t>(f ? kBuildYear : kIntBuildYear, year);
    raw<uint8_t>(f ? kBuildMonth : kIntBuildMonth, month);
    return raw<uint8_t>(f ? kBuildDay : kIntBuildDay, day);
}

// Limits use 1/256 degC in the integer layout, so maxTemp(3, 1200) stores 307200 at 12 bytes past
// the table start. The range index is not checked.
CalibBuilder& CalibBuilder::minTemp(uint32_t r, float v) { requireWorking("minTemp"); return scaled(kMinTemp + 4 * r, v, 256.0); }
CalibBuilder& CalibBuilder::maxTemp(uint32_t r, float v) { requireWorking("maxTemp"); return scaled(kMaxTemp + 4 * r, v, 256.0); }

CalibBuilder& CalibBuilder::calibSensorTemp1(uint32_t l, uint32_t r, uint32_t g, float v)
{
    requireWorking("calibSensorTemp1");
    // Both layouts keep this table at the same offset and differ only in unit: 25.5 degC is stored
    // as 1275 fiftieths.
    return scaled(kCalibSensorTemp1 + 4 * indexM(l, r, g), v, 50.0);
}

CalibBuilder& CalibBuilder::calibCavTemp(uint32_t l, uint32_t r, uint32_t g, float v)
{
    requireWorking("calibCavTemp");
    return scaled(kCalibCavTemp + 4 * indexM(l, r, g), v, 50.0);
}

CalibBuilder& CalibBuilder::calibAtmTemp(uint32_t l, uint32_t r, uint32_t g, float v)
{
    requireWorking("calibAtmTemp");
    return scaled(kCalibAtmTemp + 4 * indexM(l, r, g), v, 50.0);
}

CalibBuilder& CalibBuilder::calibSensorTemp2(uint32_t l, uint32_t r, uint32_t g, float v)
{
    requireWorking("calibSensorTemp2");
    // Unlike the other calibration temperature tables, this one has its own offset in the integer
    // layout.
    const uint32_t base = layout_ == Layout::Float ? kCalibSensorTemp2 : kIntCalibSensorTemp2;
    return scaled(base + 4 * indexM(l, r, g), v, 50.0);
}

CalibBuilder& CalibBuilder::responseValue(uint32_t r, uint32_t g, uint32_t index, float v)
{
    requireWorking("responseValue");
    // Index 1 is B, in kelvin at Q14, and the other words are Q8: a B of 1428 is stored as
    // 23396352. At Q14 the value must stay below 131072 to fit in 32 bits.
    return scaled(kRespnsRecord + kRespnsRecordStride * indexN(r, g) + 4 * index, v, index == 1 ? 16384.0 : 256.0);
}

CalibBuilder& CalibBuilder::response(uint32_t r, uint32_t g, float R, float B, float O, float F)
{
    return responseValue(r, g, 0, R).responseValue(r, g, 1, B).responseValue(r, g, 2, O).responseValue(r, g, 3, F);
}

CalibBuilder& CalibBuilder::pCalibCoeff(uint32_t l, uint32_t r, uint32_t g, uint32_t index, float v)
{
    requireWorking("pCalibCoeff");
    // Each word has its own fixed point: Q16 for the offset, Q20 for the gain and Q14 from index 2
    // on. A gain of 1.5 becomes 1572864, and gains must stay below 2048 to fit.
    const double scale = index == 0 ? 65536.0 : index == 1 ? 1048576.0 : 16384.0;
    return scaled(kPCalibCoeff + kPCalibCoeffStride * indexM(l, r, g) + 4 * index, v, scale);
}

CalibBuilder& CalibBuilder::baseGrayRecord(uint32_t r, uint32_t g, uint32_t index, float v)
{
    requireWorking("baseGrayRecord");
    return scaled(kBaseGrayRecord + kBaseGrayRecordStride * indexN(r, g) + 4 * index, v, 16384.0);
}

CalibBuilder& CalibBuilder::lensRange(uint32_t l, uint32_t r, uint32_t field, float v)
{
    requireWorking("lensRange");
    // The unit follows from the field's byte offset. Fields up to and including kLrCo2Coeff are
    // rounded to whole numbers, the distance offset is kept in centimetres (1.5 becomes 150), and
    // the remaining fields are Q14. A new field placed in the record has to fit this ordering.
    const double scale = field <= kLrCo2Coeff ? 1.0 : field == kLrDistOffset ? 100.0 : 16384.0;
    return scaled(kLensRangeRecord + kLensRangeRecordStride * indexP(l, r) + field, v, scale);
}

CalibBuilder& CalibBuilder::rspnsRateCoeff(uint32_t r, uint32_t g, uint32_t index, double v)
{
    requireWorking("rspnsRateCoeff");
    // The layouts differ in element size as well as unit, 4-byte floats against 8-byte integers,
    // so scaled() cannot serve here. With 2^32 as one, 0.001 is stored as 4294967; the double
    // parameter keeps digits a float would drop.
    if (layout_ == Layout::Float) {
        return raw<float>(kRspnsRateCoeff + kRspnsRateCoeffStride * indexN(r, g) + 4 * index, static_cast<float>(v));
    }
    return raw<int64_t>(kIntRspnsRateCoeff + kIntRspnsRateCoeffStride * indexN(r, g) + 8 * index,
                        static_cast<int64_t>(std::llround(v * 4294967296.0)));
}

CalibBuilder& CalibBuilder::sensorTempK(float v)
{
    requireWorking("sensorTempK");
    // In the integer layout 0.02 is stored as 1, and a positive slope below 0.01 rounds to 0,
    // which removes the nonzero slope that marks the layout.
    return scaled(layout_ == Layout::Float ? kSensorTempK : kIntSensorTempK, v, 50.0);
}

CalibBuilder& CalibBuilder::sensorTempB(float v)
{
    requireWorking("sensorTempB");
    return scaled(layout_ == Layout::Float ? kSensorTempB : kIntSensorTempB, v, 50.0);
}

CalibBuilder& CalibBuilder::calibOptTrnsmit(float v)
{
    requireWorking("calibOptTrnsmit");
    if (layout_ == Layout::Float) return raw<float>(kCalibOptTrnsmit, v);
    // Stored unsigned in per mille, so 0.85 becomes 850; the value must not be negative.
    return raw<uint32_t>(kIntCalibOptTrnsmit, static_cast<uint32_t>(std::lround(static_cast<double>(v) * 1000.0)));
}

CalibBuilder& CalibBuilder::lensBaseGray(uint32_t l, uint32_t r, uint32_t g, uint32_t word, float v)
{
    require(Layout::Float, "lensBaseGray");
    // A 24-byte record holds words 0 to 5. The index is not checked, so word 6 would fall outside
    // the record.
    return raw<float>(kLensBaseGrayRecord + kLensBaseGrayRecordStride * indexM(l, r, g) + 4 * word, v);
}

CalibBuilder& CalibBuilder::lensAutoCalib(uint32_t l, float v)
{
    require(Layout::Float, "lensAutoCalib");
    // Lens blocks are 600 bytes apart, and only the first float of the chosen one is written.
    return raw<float>(kLensAutoCalibBlock + 600 * l, v);
}

CalibBuilder& CalibBuilder::lensCalibForm(float v) { require(Layout::Float, "lensCalibForm"); return raw<float>(kLensCalibForm, v); }

CalibBuilder& CalibBuilder::lensTempOffset(uint32_t l, float v)
{
    require(Layout::Float, "lensTempOffset");
    // The table has no entry for lens 0, and lens 2 sits 4 bytes in. The check comes first because
    // l - 1 would wrap around for an unsigned 0.
    if (l < 1 || l > 4) throw std::logic_error("CalibBuilder: lensTempOffset exists for lenses 1..4");
    return raw<float>(kLensTempOffset + 4 * (l - 1), v);
}

CalibBuilder& CalibBuilder::distCoeff(uint32_t r, float s, float l0, float l1)
{
    require(Layout::Float, "distCoeff");
    const uint32_t off = kDistCoeff + kDistCoeffStride * r;
    // The short-distance coefficient comes first, followed by the two long-distance ones.
    return raw<float>(off, s).raw<float>(off + 4, l0).raw<float>(off + 8, l1);
}

CalibBuilder& CalibBuilder::gainSwitchTemp(uint32_t i, float v) { require(Layout::Float, "gainSwitchTemp"); return raw<float>(kGainSwitchTemps + 4 * i, v); }
CalibBuilder& CalibBuilder::gainSwitchMode(float v) { require(Layout::Float, "gainSwitchMode"); return raw<float>(kGainSwitchMode, v); }
CalibBuilder& CalibBuilder::sseFactorMin(uint8_t v) { require(Layout::Float, "sseFactorMin"); return raw<uint8_t>(kSseFactorMin, v); }
CalibBuilder& CalibBuilder::byte14157(uint8_t v) { require(Layout::Float, "byte14157"); return raw<uint8_t>(kByte14157, v); }
CalibBuilder& CalibBuilder::lamda(float l1, float l2) { require(Layout::Float, "lamda"); return raw<float>(kLamda1, l1).raw<float>(kLamda2, l2); }

CalibBuilder& CalibBuilder::distTempComp(uint32_t l, uint32_t r, int32_t k0, int32_t k1, int32_t k2, int32_t k3)
{
    require(Layout::Integer, "distTempComp");
    const uint32_t off = kIntDistTempComp + 16 * indexP(l, r);
    // Values are stored as given with 1024 as one, so a factor of 1.5 is passed as 1536.
    return raw<int32_t>(off, k0).raw<int32_t>(off + 4, k1).raw<int32_t>(off + 8, k2).raw<int32_t>(off + 12, k3);
}

CalibBuilder& CalibBuilder::storedSensorTemp(int32_t k, int32_t b)
{
    require(Layout::Integer, "storedSensorTemp");
    // Replaces the slope of 1 set by integerLayout, so a k of 0 also removes the layout's mark.
    return raw<int32_t>(kIntSensorTempK, k).raw<int32_t>(kIntSensorTempB, b);
}

CalibBuilder& CalibBuilder::storedRange(uint32_t r, int32_t minT, int32_t maxT)
{
    require(Layout::Integer, "storedRange");
    // Writes the same words as minTemp and maxTemp but without scaling: 307200 here equals 1200
    // degC there.
    return raw<int32_t>(kMinTemp + 4 * r, minT).raw<int32_t>(kMaxTemp + 4 * r, maxT);
}

CalibBuilder& CalibBuilder::storedBaseGrayRecord(uint32_t r, uint32_t g, uint32_t index, int32_t v)
{
    require(Layout::Integer, "storedBaseGrayRecord");
    return raw<int32_t>(kBaseGrayRecord + kBaseGrayRecordStride * indexN(r, g) + 4 * index, v);
}

CalibBuilder& CalibBuilder::storedResponse(uint32_t r, uint32_t g, int32_t R, int32_t B, int32_t O, int32_t F)
{
    require(Layout::Integer, "storedResponse");
    const uint32_t o = kRespnsRecord + kRespnsRecordStride * indexN(r, g);
    // Fills the same four words as response(), so whichever is called last decides the record's R,
    // B, O and F.
    return raw<int32_t>(o, R).raw<int32_t>(o + 4, B).raw<int32_t>(o + 8, O).raw<int32_t>(o + 12, F);
}

CalibBuilder& CalibBuilder::storedPCalibCoeff(uint32_t l, uint32_t r, uint32_t g, uint32_t index, int32_t v)
{
    require(Layout::Integer, "storedPCalibCoeff");
    return raw<int32_t>(kPCalibCoeff + kPCalibCoeffStride * indexM(l, r, g) + 4 * index, v);
}

CalibBuilder& CalibBuilder::storedRspnsRateCoeff(uint32_t r, uint32_t g, uint32_t index, int64_t v)
{
    require(Layout::Integer, "storedRspnsRateCoeff");
    // The index steps by 8 bytes, since each coefficient is a 64-bit integer.
    return raw<int64_t>(kIntRspnsRateCoeff + kIntRspnsRateCoeffStride * indexN(r, g) + 8 * index, v);
}

CalibBuilder& CalibBuilder::storedCalibCavTemp(uint32_t l, uint32_t r, uint32_t g, int32_t v)
{
    require(Layout::Integer, "storedCalibCavTemp");
    return raw<int32_t>(kCalibCavTemp + 4 * indexM(l, r, g), v);
}

CalibBuilder& CalibBuilder::storedCalibOptTrnsmit(uint32_t v)
{
    require(Layout::Integer, "storedCalibOptTrnsmit");
    return raw<uint32_t>(kIntCalibOptTrnsmit, v);
}

// The legacy float setters below all write through this one, so its layout check covers them too.
// Legacy values are stored unscaled.
CalibBuilder& CalibBuilder::legacyF32(uint32_t off, float v) { require(Layout::Legacy, "legacyF32"); return raw<float>(off, v); }
CalibBuilder& CalibBuilder::legacyK(float k) { return legacyF32(mt_calib::kLegacySensorTempK, k); }
CalibBuilder& CalibBuilder::legacyB(float b) { return legacyF32(mt_calib::kLegacySensorTempB, b); }
// Stored as an unsigned integer rather than a float, so it needs its own layout check.
CalibBuilder& CalibBuilder::legacyWord12(uint32_t v) { require(Layout::Legacy, "legacyWord12"); return raw<uint32_t>(mt_calib::kLegacyWord12, v); }
CalibBuilder& CalibBuilder::legacyWord13400(float v) { return legacyF32(mt_calib::kLegacyWord13400, v); }
CalibBuilder& CalibBuilder::legacyMinTemp(uint32_t r, float v) { return legacyF32(mt_calib::kLegacyMinTemp + 4 * r, v); }
CalibBuilder& CalibBuilder::legacyMaxTemp(uint32_t r, float v) { return legacyF32(mt_calib::kLegacyMaxTemp + 4 * r, v); }
CalibBuilder& CalibBuilder::legacyEntryTemp(uint32_t e, float v) { return legacyF32(mt_calib::kLegacyEntryTemp + 4 * e, v); }
CalibBuilder& CalibBuilder::legacyAtmTemp(uint32_t e, float v) { return legacyF32(mt_calib::kLegacyAtmTemp + 4 * e, v); }

CalibBuilder& CalibBuilder::legacyResponse(uint32_t e, float R, float B, float O)
{
    // Sets only the first 12 bytes of the entry; the rest of its stride keeps its contents.
    const uint32_t o = mt_calib::kLegacyResponse + mt_calib::kLegacyResponseStride * e;
    return legacyF32(o, R).legacyF32(o + 4, B).legacyF32(o + 8, O);
}

CalibBuilder& CalibBuilder::legacyGainRecord(uint32_t s, float G, float a, float b, float c, float d)
{
    const uint32_t off = mt_calib::kLegacyGainRecord + mt_calib::kLegacyGainRecordStride * s;
    return legacyF32(off, G).legacyF32(off + 4, a).legacyF32(off + 8, b).legacyF32(off + 12, c).legacyF32(off + 16, d);
}

CalibBuilder& CalibBuilder::legacyRateCoeff(uint32_t e, float a, float b)
{
    const uint32_t o = mt_calib::kLegacyRateCoeff + mt_calib::kLegacyRateCoeffStride * e;
    return legacyF32(o, a).legacyF32(o + 4, b);
}

CalibBuilder& CalibBuilder::legacyLensRange(uint32_t l, uint32_t r, uint32_t field, float v)
{
    // Records are numbered with three ranges to a lens, so lens 1, range 2 is record 5. A range of
    // 3 would reach the next lens's first record.
    return legacyF32(mt_calib::kLegacyLensRange + mt_calib::kLegacyLensRangeStride * (3 * l + r) + field, v);
}

}  // namespace tavix_test
