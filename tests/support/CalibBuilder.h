#pragma once
// Builds calibration blocks field by field, so a test describes a camera by
// its values rather than by raw bytes.
//
//   CalibBuilder b = CalibBuilder::floatLayout(1031);
//   b.sensorType(32).maxTemp(3, 1200.0f).lensCalibForm(1.0f).lensTempOffset(2, 3.0f);
//   MT_SetCalibParam(handle, b.data());
//
// Three layouts:
// - floatLayout: the floating-point working form (versions 1026..1031);
//   every setter writes the f32 at the field's offset.
// - integerLayout: the fixed-point working form; the same setters take the
//   physical value and store it in the layout's integer unit, rounded to
//   nearest (1/256 degC limits, 1/50 degC temperatures, Q8/Q14/Q16/Q20 and
//   2^32 fixed point, cm, per mille). sensorTempK defaults to 1 (0.02) since a
//   nonzero slope is what marks the layout. The stored* setters take the
//   stored integers themselves, for values no physical one rounds to.
// - legacyLayout: the pre-1026 forms (three-range or five-gain), with their
//   own legacy* setters at the legacy offsets.
// A setter that has no field in the builder's layout throws std::logic_error.
// All blocks are 14336 bytes (legacy ones need only 13412).

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tavix_test {

class CalibBuilder {
public:
    enum class Layout { Float, Integer, Legacy };

    static CalibBuilder floatLayout(uint32_t version = 1031);
    static CalibBuilder integerLayout(uint32_t version = 1030);
    // fiveGain selects the five-gain legacy form (byte 1 of the word at 8 is 2);
    // otherwise the three-range form with sensor type 16 (byte 1 is 1).
    static CalibBuilder legacyLayout(bool fiveGain, uint32_t version = 1025);

    Layout layout() const { return layout_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    const uint8_t* data() const { return bytes_.data(); }
    // The block itself, for a handle that works on it in place; the buffer
    // keeps its address for the builder's life.
    uint8_t* mutableData() { return bytes_.data(); }

    // Any value at any offset.
    template <typename T>
    CalibBuilder& raw(uint32_t offset, T v)
    {
        std::memcpy(bytes_.data() + offset, &v, sizeof(T));
        return *this;
    }
    template <typename T>
    T get(uint32_t offset) const
    {
        T v;
        std::memcpy(&v, bytes_.data() + offset, sizeof(T));
        return v;
    }

    // ---- header, float and integer layouts ----
    CalibBuilder& version(uint32_t v);
    CalibBuilder& length(uint32_t v);
    CalibBuilder& sensorType(uint32_t v);
    CalibBuilder& word12(uint32_t v);
    CalibBuilder& modelText(const std::string& text);  // legacy layout too
    // Version numbers a.b.c.d and build date (two-digit year, month, day).
    CalibBuilder& versionNumbers(uint16_t a, uint16_t b, uint16_t c, uint16_t d);
    CalibBuilder& buildDate(uint16_t year, uint8_t month, uint8_t day);

    // ---- measurement fields (float layout; integer layout scaled) ----
    CalibBuilder& minTemp(uint32_t range, float degC);
    CalibBuilder& maxTemp(uint32_t range, float degC);
    CalibBuilder& calibSensorTemp1(uint32_t lens, uint32_t range, uint32_t gain, float degC);
    CalibBuilder& calibCavTemp(uint32_t lens, uint32_t range, uint32_t gain, float degC);
    CalibBuilder& calibAtmTemp(uint32_t lens, uint32_t range, uint32_t gain, float degC);
    CalibBuilder& calibSensorTemp2(uint32_t lens, uint32_t range, uint32_t gain, float degC);
    // R, B, O, F of the response record of range and gain.
    CalibBuilder& response(uint32_t range, uint32_t gain, float R, float B, float O, float F);
    // Any of the 17 response-record values (0 R, 1 B, 2 O, 3 F, ...).
    CalibBuilder& responseValue(uint32_t range, uint32_t gain, uint32_t index, float v);
    // pCalibCoeff[index] of lens, range, gain (0 offset, 1 gain, 2 alt. cavity temp).
    CalibBuilder& pCalibCoeff(uint32_t lens, uint32_t range, uint32_t gain, uint32_t index, float v);
    CalibBuilder& baseGrayRecord(uint32_t range, uint32_t gain, uint32_t index, float v);
    // Lens-range record fields, byte offset inside the record (mt_calib::kLr*).
    CalibBuilder& lensRange(uint32_t lens, uint32_t range, uint32_t fieldOffset, float v);
    CalibBuilder& rspnsRateCoeff(uint32_t range, uint32_t gain, uint32_t index, double v);
    CalibBuilder& sensorTempK(float v);
    CalibBuilder& sensorTempB(float v);
    CalibBuilder& calibOptTrnsmit(float v);

    // ---- float layout only ----
    // f32 word of the 24-byte lens base-gray record of lens, range, gain.
    CalibBuilder& lensBaseGray(uint32_t lens, uint32_t range, uint32_t gain, uint32_t word, float v);
    CalibBuilder& lensAutoCalib(uint32_t lens, float v);
    CalibBuilder& lensCalibForm(float v);
    CalibBuilder& lensTempOffset(uint32_t lens, float v);  // lenses 1..4
    CalibBuilder& distCoeff(uint32_t range, float shortDist, float long0, float long1);
    CalibBuilder& gainSwitchTemp(uint32_t index, float degC);
    CalibBuilder& gainSwitchMode(float v);
    CalibBuilder& sseFactorMin(uint8_t v);
    CalibBuilder& byte14157(uint8_t v);
    CalibBuilder& lamda(float lamda1, float lamda2);

    // ---- integer layout only ----
    // Distance-temperature compensation k0..k3 of lens and range, 1024 as 1.
    CalibBuilder& distTempComp(uint32_t lens, uint32_t range, int32_t k0, int32_t k1, int32_t k2, int32_t k3);

    // ---- integer layout, the stored integers themselves (exact at any value) ----
    // Sensor-temperature slope and offset in the layout's 1/50 unit.
    CalibBuilder& storedSensorTemp(int32_t k, int32_t b);
    // Range limits in 1/256 degC.
    CalibBuilder& storedRange(uint32_t range, int32_t minT, int32_t maxT);
    // pHEPCoeff and the later words of the base-gray record, Q14.
    CalibBuilder& storedBaseGrayRecord(uint32_t range, uint32_t gain, uint32_t index, int32_t v);
    // R, B, O, F of the response record: Q8 gray, Q14 kelvin, Q8 gray, Q8.
    CalibBuilder& storedResponse(uint32_t range, uint32_t gain, int32_t R, int32_t B, int32_t O, int32_t F);
    // pCalibCoeff[index] (0 offset Q16 gray, 1 gain Q20, 2 Q14).
    CalibBuilder& storedPCalibCoeff(uint32_t lens, uint32_t range, uint32_t gain, uint32_t index, int32_t v);
    // Response-rate coefficient, 2^32 fixed point.
    CalibBuilder& storedRspnsRateCoeff(uint32_t range, uint32_t gain, uint32_t index, int64_t v);
    // Cavity temperature at calibration, 1/50 degC.
    CalibBuilder& storedCalibCavTemp(uint32_t lens, uint32_t range, uint32_t gain, int32_t v);
    // Optics transmittance at calibration, per mille.
    CalibBuilder& storedCalibOptTrnsmit(uint32_t v);

    // ---- legacy layouts ----
    CalibBuilder& legacyF32(uint32_t offset, float v);
    CalibBuilder& legacyK(float k);                      // S[13404]
    CalibBuilder& legacyB(float b);                      // S[13408]
    CalibBuilder& legacyWord12(uint32_t v);              // u32 at 13396
    CalibBuilder& legacyWord13400(float v);              // S[13400]
    CalibBuilder& legacyMinTemp(uint32_t range, float degC);  // ranges 0..2
    CalibBuilder& legacyMaxTemp(uint32_t range, float degC);
    CalibBuilder& legacyEntryTemp(uint32_t entry, float v);   // S[216 + 4 entry]
    CalibBuilder& legacyAtmTemp(uint32_t entry, float v);     // S[576 + 4 entry]
    CalibBuilder& legacyResponse(uint32_t entry, float R, float B, float O);  // S[2676 + 128 entry]
    // Five-gain per-entry record at 8436 + 64 s: G, then the words at +4 .. +16.
    CalibBuilder& legacyGainRecord(uint32_t s, float G, float w8440, float w8444, float w8448, float w8452);
    CalibBuilder& legacyRateCoeff(uint32_t entry, float w11892, float w11896);  // S[11892 + 32 entry]
    CalibBuilder& legacyLensRange(uint32_t lens, uint32_t range, uint32_t fieldOffset, float v);  // l, r 0..2

private:
    explicit CalibBuilder(Layout layout);
    void require(Layout l, const char* what) const;
    void requireWorking(const char* what) const;  // float or integer
    // Writes v as f32 (float layout) or as round(v * scale) i32 (integer layout).
    CalibBuilder& scaled(uint32_t offset, float v, double intScale);

    Layout layout_;
    std::vector<uint8_t> bytes_;
};

}  // namespace tavix_test
