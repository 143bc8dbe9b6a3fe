// Frames, camera state and object parameters: the keys each calculator
// sends, the additional lines it accepts and when it stores the values.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>

#include "tests/calculators/CalcRig.h"
#include "tests/support/Handles.h"

namespace tavix_calc_test {
namespace {

// A handle of the calculator's variant holding only the camera's block, to
// which a test sends the key value it expects the calculator to have sent.
struct Reference {
    // Only the handle of the chosen variant is created, so the other pointer stays null and raw()
    // and send() must follow the same flag. The fixed-point handle gets its calibration by copying
    // MT_CALIB_SIZE bytes straight into calibParam, while the float handle takes its block through
    // MT_SetCalibParam.
    explicit Reference(bool fixed, uint32_t width = camera::kWidth, uint32_t height = camera::kHeight)
        : fixed(fixed)
    {
        if (fixed) {
            fixedHandle = std::make_unique<tavix_test::FixedHandle>(width, height);
            std::memcpy(fixedHandle->get()->calibParam, camera::integerBlock().data(), MT_CALIB_SIZE);
        } else {
            floatHandle = std::make_unique<tavix_test::FloatHandle>(width, height, 1);
            // EXPECT is used because googletest's ASSERT macros return from the function they
            // stand in and cannot be used in a constructor. A refused block is therefore reported,
            // but the object is still built.
            EXPECT_EQ(MT_SetCalibParam(floatHandle->raw(), camera::floatBlock().data()), MT_OK);
        }
    }
    void* raw() const { return fixed ? fixedHandle->raw() : floatHandle->raw(); }
    int32_t send(uint32_t key, int32_t value) const
    {
        return fixed ? camera::setFixedKey(raw(), key, value) : camera::setFloatKey(raw(), key, value);
    }
    // Keys go out in list order. The ASSERT leaves only this function, so after a refused key the
    // rest of the list is skipped while the calling test carries on with its failure recorded.
    void sendAll(std::initializer_list<camera::Key> keys) const
    {
        for (const camera::Key& k : keys) {
            ASSERT_EQ(send(k.key, k.value), MT_OK) << "key " << k.key << " = " << k.value;
        }
    }
    bool fixed;
    std::unique_ptr<tavix_test::FloatHandle> floatHandle;
    std::unique_ptr<tavix_test::FixedHandle> fixedHandle;
};

// The handle field that key sets, as raw bits, so that two values that the
// readback would round alike still differ.
uint64_t fieldOf(void* handle, bool fixed, uint32_t key)
{
    // Starting from zero matters because take() copies only sizeof field bytes. A 4-byte field
    // leaves the other bytes at zero, so two handles compare equal exactly when the field's own
    // bits are equal. Float fields are compared by bit pattern too, with no tolerance.
    uint64_t bits = 0;
    const auto take = [&bits](const auto& field) { std::memcpy(&bits, &field, sizeof field); };
    if (fixed) {
        const auto* h = static_cast<const MTI_HANDLE*>(handle);
        switch (key) {
            case mt_key::kAtmTemp: take(h->envParam.atmTemp); break;
            case mt_key::kHumidity: take(h->envParam.humidity); break;
            case mt_key::kOptTrnsmit: take(h->curOptTrnsmit); break;
            case mt_key::kOptTemp: take(h->curOptTemp); break;
            // The fixed-point switch has no distance, emissivity or reflected temperature. Asking
            // for one of them records a failure instead of letting two zero results pass as equal.
            default: ADD_FAILURE() << key;
        }
    } else {
        const auto* h = static_cast<const MT_HANDLE*>(handle);
        switch (key) {
            case mt_key::kAtmTemp: take(h->envParam.atmTemp); break;
            case mt_key::kHumidity: take(h->envParam.humidity); break;
            case mt_key::kDistance: take(h->envParam.distance); break;
            case mt_key::kEmiss: take(h->emiss); break;
            case mt_key::kOptTrnsmit: take(h->curOptTrnsmit); break;
            case mt_key::kOptTemp: take(h->curOptTemp); break;
            case mt_key::kRefTemp: take(h->refTemp); break;
            default: ADD_FAILURE() << key;
        }
    }
    return bits;
}

// Checks a key from two sides. A new Reference is sent the expected value, then the raw field of
// both handles is compared, then the value the library reads back from the reference is compared
// with what the calculator reports. Expected values are thus given in the key's own units and
// converted by the library, so the test holds no copy of that conversion.
void expectSent(ITempCalculator* calc, bool fixed, uint32_t key, int32_t value)
{
    Reference ref(fixed);
    ASSERT_EQ(ref.send(key, value), MT_OK) << key << "=" << value;
    EXPECT_EQ(fieldOf(handleOf(calc), fixed, key), fieldOf(ref.raw(), fixed, key)) << "key " << key << " = " << value;
    MT_CONFIG_ITEM item{key, 0};
    EXPECT_EQ(fixed ? MTI_GetConfig(&item, ref.raw()) : MT_GetConfig(&item, ref.raw()), MT_OK);
    EXPECT_EQ(configOf(calc, static_cast<int32_t>(key)), item.value);
}

// Temperatures and transmittance arrive in 1/8192 units. The float core is sent thousandths,
// rounded to nearest with halves away from zero, whereas the fixed-point core gets the 1/8192
// value unchanged. Humidity arrives in whole percent and is scaled by 1000 or by 8192. For
// example, an ambient of 512 is 0.0625 degC, or 62.5 thousandths: the float key is 63 and the
// fixed key stays 512.
TEST(ModelConfig, KeyValuesOfTheCameraState)
{
    struct Case {
        const char* what;
        int32_t ambient;
        uint8_t humidity;
        int32_t transmittance;
        int32_t opticsTemperature;
        int32_t floatKeys[4];  // air temperature, humidity, optical transmittance and temperature
        int32_t fixedKeys[4];
    };
    // The third row shows both sides of the rounding: -1 is about -0.12 thousandths and becomes 0,
    // while a transmittance of 8191 is about 999.88 thousandths and becomes 1000.
    const Case cases[] = {
        {"25 degC", 204800, 50, 8192, 245760, {25000, 50000, 1000, 30000}, {204800, 409600, 8192, 245760}},
        {"halves away from zero", 512, 100, 4096, -512, {63, 100000, 500, -63}, {512, 819200, 4096, -512}},
        {"below half a thousandth", -1, 0, 8191, 1, {0, 0, 1000, 0}, {-1, 0, 8191, 1}},
        {"negative halves away from zero", -512, 1, 8192, 512, {-63, 1000, 1000, 63}, {-512, 8192, 8192, 512}},
    };
    const uint32_t keys[4] = {mt_key::kAtmTemp, mt_key::kHumidity, mt_key::kOptTrnsmit, mt_key::kOptTemp};
    for (int32_t version : {1, 2, 5}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "version " << version << ": " << c.what);
            auto calc = make(cameraParameters(version));
            MeasureModelParameters m = cameraState();
            m.ambientTemperature = c.ambient;
            m.humidity = c.humidity;
            m.opticalTransmittance = c.transmittance;
            m.opticalTemperature = c.opticsTemperature;
            resetLastError();
            ASSERT_TRUE(calc->setModelConfig(m)) << LastError::message;
            for (int k = 0; k < 4; ++k) {
                expectSent(calc.get(), isFixed(version), keys[k], isFixed(version) ? c.fixedKeys[k] : c.floatKeys[k]);
            }
            EXPECT_EQ(configOf(calc.get(), mt_key::kTempParamPrimary), 0);
            // The secondary parameter is checked for the float calculators alone; versions 1 and 2
            // must leave it at 1 beside a primary of 0.
            if (!isFixed(version)) {
                EXPECT_EQ(configOf(calc.get(), mt_key::kTempParamSecondary), 1);
            }
            // The stored state keeps the caller's unrounded values, so an ambient of -1 reads back
            // as -1 although its float key was 0. The additional lines are held as the same
            // buffer, which the pointer comparison shows.
            MeasureModelParameters stored;
            calc->modelConfig(stored);
            EXPECT_EQ(stored.ambientTemperature, c.ambient);
            EXPECT_EQ(stored.additionalLines.data, m.additionalLines.data);
        }
    }
}

// Keys go out in the order ambient, humidity, transmittance, optics temperature, then the
// additional lines, and the first refusal ends the call with its own error code and one log
// record. Keys accepted before it are not rolled back, so after a failed call the handle may hold
// newer values than the stored state.
TEST(ModelConfig, RefusedKeysStopTheSequence)
{
    struct Case {
        const char* what;
        void (*change)(MeasureModelParameters&);
        uint64_t code;
        const char* log;
    };
    const Case cases[] = {
        {"ambient 101 degC", [](MeasureModelParameters& m) { m.ambientTemperature = 101 * 8192; }, 0x5067,
         "[0x0005067] Ambient temperature set failed."},
        {"humidity 101 %", [](MeasureModelParameters& m) { m.humidity = 101; }, 0x5068,
         "[0x0005068] Humidity set failed."},
        {"transmittance 0", [](MeasureModelParameters& m) { m.opticalTransmittance = 0; }, 0x5069,
         "[0x0005069] Optical transmittance set failed."},
        {"optics 300 degC", [](MeasureModelParameters& m) { m.opticalTemperature = 300 * 8192; }, 0x506A,
         "[0x000506A] Optical temperature set failed."},
        {"no additional lines", [](MeasureModelParameters& m) { m.additionalLines = SharedBlock{}; }, 0x5066,
         "[0x0005066] Additional lines set failed."},
        {"2559 bytes of lines", [](MeasureModelParameters& m) { m.additionalLines = cameraLines(640, 2559); },
         0x5066, "[0x0005066] Additional lines set failed."},
        {"a gain word above 4", [](MeasureModelParameters& m) {
             // The byte count is left at its default and one word is changed, so this refusal
             // depends on the content of the lines, unlike the 2559-byte case above it.
             m.additionalLines = cameraLines();
             m.additionalLines.data.get()[10] = 5;
         },
         0x5066, "[0x0005066] Additional lines set failed."},
    };
    for (int32_t version : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "version " << version << ": " << c.what);
            auto calc = make(cameraParameters(version));
            MeasureModelParameters first = cameraState();
            ASSERT_TRUE(calc->setModelConfig(first));
            MeasureModelParameters second = cameraState();
            // The second state differs from the first in ambient temperature and humidity, so the
            // stored values tell which call they came from. The case's own change must come
            // afterwards: the 101 degC and 101 % cases overwrite these values.
            second.ambientTemperature = 20 * 8192;
            second.humidity = 40;
            c.change(second);
            LogCapture log;
            resetLastError();
            EXPECT_FALSE(calc->setModelConfig(second));
            EXPECT_EQ(LastError::code, c.code);
            expectOneError(log, c.log);
            MeasureModelParameters stored;
            calc->modelConfig(stored);
            // Decoupling stores first; the others keep the previous state.
            EXPECT_EQ(stored.ambientTemperature, version == 2 ? second.ambientTemperature : first.ambientTemperature);
            EXPECT_EQ(stored.humidity, version == 2 ? second.humidity : 50);
            // When the ambient key itself is refused there is no accepted 20 degC to look for. In
            // the other cases 20 * 8192 reached the handle as 20000.
            if (c.code != 0x5067) {
                expectSent(calc.get(), false, mt_key::kAtmTemp, 20000);  // sent before the refusal, kept
            }
        }
    }
}

// Versions 1 and 2 need the larger of 4 x width and 4 x (width / 2) + 76 bytes; version 5 needs 4
// x width. At width 32 that is max(128, 64 + 76) = 140 against 128. At width 38 both terms are
// 152, and from there on 4 x width decides, which gives 2560 at width 640. Each limit is tested
// together with the value one byte below it.
TEST(ModelConfig, AdditionalLinesMustHoldWhatTheDecoderReads)
{
    struct Case {
        int32_t version;
        uint32_t width;
        uint64_t bytes;
        bool accepted;
    };
    const Case cases[] = {
        {1, 640, 2560, true}, {1, 640, 2559, false}, {2, 640, 2560, true}, {2, 640, 2559, false},
        {5, 640, 2560, true}, {5, 640, 2559, false},
        // Narrow frames: row 1 (76 bytes from 4 x (width / 2)) reaches past 4 x width.
        {1, 32, 140, true},   {1, 32, 139, false},  {2, 32, 140, true}, {2, 32, 139, false},
        {1, 36, 148, true},   {1, 36, 147, false},  {1, 38, 152, true}, {1, 38, 151, false},
        {5, 32, 128, true},   {5, 32, 127, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " width " << c.width << " bytes " << c.bytes);
        auto calc = make(cameraParameters(c.version), mResolution{c.width, 32});
        // A width the library refused would leave no handle, and setModelConfig would then fail
        // for that reason instead of the size of the lines.
        ASSERT_NE(handleOf(calc.get()), nullptr);
        MeasureModelParameters m = cameraState(c.width);
        m.additionalLines = cameraLines(c.width, c.bytes);
        // 27 degC is set apart from the state cameraState() gives, so finding it in the handle
        // after a refusal proves that this call sent it.
        m.opticalTemperature = 27 * 8192;
        resetLastError();
        EXPECT_EQ(calc->setModelConfig(m), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(LastError::code, 0x5066u);
            EXPECT_EQ(LastError::message, "Additional lines set failed.");
        }
        // Every key was sent before the size test.
        expectSent(calc.get(), isFixed(c.version), mt_key::kOptTemp, isFixed(c.version) ? 27 * 8192 : 27000);
    }
}

// Enable once the float core's decoder reads row 1 at every width (today it
// stops at 4 x width and drops the thermal-shock words of narrow frames).
TEST(ModelConfig, NarrowFrameKeepsItsThermalShockWords)
{
    auto calc = make(cameraParameters(1), mResolution{32, 32});
    MeasureModelParameters m = cameraState(32);
    m.additionalLines = cameraLines(32, 140, 1, -35);
    ASSERT_TRUE(calc->setModelConfig(m));
    EXPECT_EQ(floatHandleOf(calc.get())->thermalShock_startFlag, 1u);
    EXPECT_EQ(floatHandleOf(calc.get())->thermalShockDiffGray, -35);
}

// Version 3 is used here to show that it writes the decoupling record as well. The base gray and
// the two revise rates go into the first three words of interParam as they are, negative values
// included, and the fourth word is zero.
TEST(ModelConfig, DecouplingWritesItsRecordAndStoresBeforeTheHandleTest)
{
    auto calc = make(cameraParameters(3));
    MeasureModelParameters m = cameraState();
    m.baseGray = 3438;
    m.reviseRate1 = 5;
    m.reviseRate2 = -7;
    ASSERT_TRUE(calc->setModelConfig(m));
    const int32_t* record = floatHandleOf(calc.get())->interParam;
    EXPECT_EQ(record[0], 3438);
    EXPECT_EQ(record[1], 5);
    EXPECT_EQ(record[2], -7);
    EXPECT_EQ(record[3], 0);

    // Without a handle only the decoupling calculator has stored the state.
    for (int32_t version : {1, 2, 5}) {
        SCOPED_TRACE(version);
        // A width of 0 leaves the calculator without a handle, yet the object exists and
        // modelConfig() still succeeds, returning whatever has been stored so far.
        auto none = make(cameraParameters(version), mResolution{0, 480});
        LogCapture log;
        EXPECT_FALSE(none->setModelConfig(m));
        EXPECT_EQ(LastError::code, ErrorCode::kLibNotInitialized);
        expectOneError(log, "[0x0005003] Lib is not initialized.");
        MeasureModelParameters stored;
        EXPECT_TRUE(none->modelConfig(stored));
        EXPECT_EQ(stored.baseGray, version == 2 ? 3438 : 0);
        EXPECT_EQ(stored.additionalLines.data, version == 2 ? m.additionalLines.data : nullptr);
    }
}

// The decoupling values of a call that then fails at the additional lines
// stay in the handle, and the core measures with them exactly as a handle
// that never measured before.
TEST(ModelConfig, DecouplingValuesOfAFailedCallAreMeasuredWith)
{
    MeasureModelParameters first = cameraState();
    first.baseGray = camera::kSentBaseGray[0];
    MeasureModelParameters second = cameraState();
    // The second state moves the base gray by 400 and one revise rate, so its temperatures must
    // differ from those of the first. Its 100 bytes of lines are far below the 2560 needed at
    // width 640, which makes the call fail after the decoupling record has been written.
    second.baseGray = camera::kSentBaseGray[0] - 400;
    second.reviseRate1 = 3;
    second.additionalLines = cameraLines(640, 100);

    auto calc = make(cameraParameters(2));
    ASSERT_TRUE(calc->setModelConfig(first));
    ASSERT_TRUE(calc->setExpertConfig(cameraObject()));
    void* h = handleOf(calc.get());
    const uint32_t grays[] = {2000, 5000, 8000};
    float withFirst[3];
    // These measurements serve two ends: they give the temperatures the later ones must differ
    // from, and they make the calculator's handle one that has already measured, unlike the
    // reference.
    for (int i = 0; i < 3; ++i) {
        MT_POINT p = camera::floatPoint(grays[i]);
        ASSERT_EQ(MT_Process_OL(h, 0, &p), MT_OK);
        withFirst[i] = p.temperature;
    }
    EXPECT_FALSE(calc->setModelConfig(second));
    EXPECT_EQ(LastError::code, 0x5066u);

    // The same sequence on a handle that measures for the first time.
    Reference ref(false);
    // These keys stand for what construction sends to the handle. They have to match
    // cameraParameters(2), or the comparison at the end would fail for a reason unrelated to the
    // failed call.
    ref.sendAll({{mt_key::kLensType, 0}, {mt_key::kSensorType, 80}, {mt_key::kPDtCompFlag, 0}, {mt_key::kFrameRate, 0}});
    // Repeats the part of setModelConfig that precedes the additional lines: the keys, then the
    // four words of the record, written directly into the handle. Only the record depends on the
    // argument, because both states share their temperatures, humidity and transmittance.
    const auto sendState = [&](const MeasureModelParameters& s) {
        ref.sendAll({{mt_key::kTempParamPrimary, 0},
                     {mt_key::kTempParamSecondary, 1},
                     {mt_key::kAtmTemp, 23000},
                     {mt_key::kHumidity, 50000},
                     {mt_key::kOptTrnsmit, 1000},
                     {mt_key::kOptTemp, 28000}});
        int32_t* record = ref.floatHandle->get()->interParam;
        record[0] = s.baseGray;
        record[1] = s.reviseRate1;
        record[2] = s.reviseRate2;
        record[3] = 0;
    };
    sendState(first);
    ASSERT_EQ(MT_SetAdditionalLines(ref.raw(), first.additionalLines.data.get()), MT_OK);
    ref.sendAll({{mt_key::kRefTemp, 23000}, {mt_key::kEmiss, 950}, {mt_key::kDistance, 5000}});
    // No MT_SetAdditionalLines follows this second state, as the calculator's call was refused at
    // that step. The lines of the first state therefore stay in force on both handles.
    sendState(second);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(grays[i]);
        MT_POINT a = camera::floatPoint(grays[i]);
        MT_POINT b = camera::floatPoint(grays[i]);
        // Equal results show that nothing cached by the earlier measurements on h outlives the new
        // record. The inequality with withFirst rules out that both handles simply ignored it.
        ASSERT_EQ(MT_Process_OL(h, 0, &a), MT_OK);
        ASSERT_EQ(MT_Process_OL(ref.raw(), 0, &b), MT_OK);
        EXPECT_EQ(a.temperature, b.temperature);
        EXPECT_EQ(a.status, b.status);
        EXPECT_NE(a.temperature, withFirst[i]);
    }
}

// The float calculators send reflected temperature, then emissivity, then distance, and store the
// parameters only after all three are accepted. Distance is in 1/8192 m and emissivity in 1/65536,
// both sent as rounded thousandths: 62259 / 65536 x 1000 is about 949.997 and is sent as 950, and
// 5 * 8192 is sent as 5000.
TEST(ExpertConfig, KeyValuesAndRefusals)
{
    struct Case {
        const char* what;
        MeasureExpertParameters e;
        int32_t keys[3];  // 34, 19, 7
        uint64_t code;    // 0: accepted
        const char* log;
    };
    // A refused case lists only the keys that were accepted before the refusal; its other entries
    // are 0 and are not compared. The distance of 110000 m is computed unsigned and gives
    // 901120000, which fits in 32 bits, so the refusal comes from the range and not from wrapping.
    const Case cases[] = {
        {"emissivity 1.0, 1 m", {23 * 8192, 8192, 65536}, {23000, 1000, 1000}, 0, nullptr},
        {"emissivity 0.95", {-8192, 5 * 8192, 62259}, {-1000, 950, 5000}, 0, nullptr},
        {"emissivity above 1.0 is sent unclamped", {512, 8192, 70000}, {63, 0, 0}, 0x50CA,
         "[0x00050CA] Emissivity set failed."},
        {"reflected temperature out of range", {-300 * 8192, 8192, 65536}, {0, 0, 0}, 0x50CC,
         "[0x00050CC] Reflect temperature set failed."},
        {"distance beyond 100 km", {512, 110000u * 8192u, 62259}, {63, 950, 0}, 0x50CB,
         "[0x00050CB] Distance set failed."},
    };
    for (int32_t version : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "version " << version << ": " << c.what);
            auto calc = make(cameraParameters(version));
            LogCapture log;
            resetLastError();
            EXPECT_EQ(calc->setExpertConfig(c.e), c.code == 0);
            MeasureExpertParameters stored;
            calc->expertConfig(stored);
            if (c.code == 0) {
                expectNoRecord(log);
                expectSent(calc.get(), false, mt_key::kRefTemp, c.keys[0]);
                expectSent(calc.get(), false, mt_key::kEmiss, c.keys[1]);
                expectSent(calc.get(), false, mt_key::kDistance, c.keys[2]);
                EXPECT_EQ(stored.emissivity, c.e.emissivity);
                continue;
            }
            EXPECT_EQ(LastError::code, c.code);
            expectOneError(log, c.log);
            EXPECT_EQ(stored.emissivity, 0u);  // nothing stored
            // The checks follow the sending order. A refused emissivity leaves the new reflected
            // temperature in the handle, and a refused distance leaves both. After a refused
            // reflected temperature there is nothing to look for, as it is the first key.
            if (c.code == 0x50CA || c.code == 0x50CB) expectSent(calc.get(), false, mt_key::kRefTemp, c.keys[0]);  // already set
            if (c.code == 0x50CB) expectSent(calc.get(), false, mt_key::kEmiss, c.keys[1]);
        }
    }
    // The fixed-point calculator sends nothing: it stores the parameters.
    auto fixed = make(cameraParameters(5));
    // The core's emissivity is read before and after, because equality is what shows that nothing
    // was sent. The values passed, -300 degC and an emissivity of 9.0 (9 x 65536), would be
    // stopped by the float calculators, yet here they are accepted and stored unchanged.
    const int32_t emissBefore = configOf(fixed.get(), mt_key::kEmiss);
    EXPECT_TRUE(fixed->setExpertConfig(MeasureExpertParameters{-300 * 8192, 1, 589824}));
    EXPECT_EQ(configOf(fixed.get(), mt_key::kEmiss), emissBefore);
    MeasureExpertParameters stored;
    fixed->expertConfig(stored);
    EXPECT_EQ(stored.emissivity, 589824u);
    EXPECT_EQ(stored.reflectedTemperature, -300 * 8192);
}

TEST(CalculatorChangeSrc, EmptyFrameIsRefusedAndThePreviousOneKept)
{
    for (int32_t version : {1, 2, 5}) {
        SCOPED_TRACE(version);
        auto calc = make(cameraParameters(version));
        MeasureModelParameters state = cameraState();
        // The decoupling calculator measures from the base gray sent with the state, so it is set
        // for the versions alike before a conversion is expected to succeed.
        state.baseGray = camera::kSentBaseGray[0];
        ASSERT_TRUE(calc->setModelConfig(state));
        ASSERT_TRUE(calc->setExpertConfig(cameraObject()));
        const RawDataInfo frame = uniformFrame(4000);
        ASSERT_TRUE(calc->changeSrc(frame));
        int32_t before = 0;
        ASSERT_TRUE(calc->calculate(before, Coordinate2D{3, 3}));
        LogCapture log;
        resetLastError();
        RawDataInfo empty;
        // With a valid resolution the missing data is the only thing wrong with this frame.
        empty.resolution = kCameraSize;
        EXPECT_FALSE(calc->changeSrc(empty));
        EXPECT_EQ(LastError::code, ErrorCode::kRawInvalid);
        EXPECT_EQ(LastError::message, "Input raw data is empty.");
        expectOneError(log, "[0x0005002] Input raw data is empty.");
        EXPECT_EQ(calc->rawDataInfo().data.data, frame.data.data);
        int32_t after = 0;
        EXPECT_TRUE(calc->calculate(after, Coordinate2D{3, 3}));  // still the previous frame
        EXPECT_EQ(after, before);
        int32_t ofGray = 0;
        // The cast picks the overload that converts a gray value. In a uniform frame of 4000 the
        // pixel and the bare gray must give the same temperature, which ties the result to the
        // kept frame's content and not just to an unchanged number.
        EXPECT_TRUE(calc->calculate(ofGray, static_cast<uint16_t>(4000)));
        EXPECT_EQ(after, ofGray);
        uint16_t g = 0;
        EXPECT_TRUE(calc->gray(g, Coordinate2D{3, 3}));
        EXPECT_EQ(g, 4000);

        // The buffer is shared: later changes by the host are seen.
        setPixel(const_cast<RawDataInfo&>(frame), 3, 3, 4100);
        EXPECT_TRUE(calc->gray(g, Coordinate2D{3, 3}));
        EXPECT_EQ(g, 4100);
        RawDataInfo withByte = uniformFrame(10);
        withByte.reserved = 9;
        ASSERT_TRUE(calc->changeSrc(withByte));
        EXPECT_EQ(calc->rawDataInfo().reserved, 9);
    }
}

// Distance and emissivity in, metres and the factor out.
struct ExpertCase {
    uint32_t distance;
    uint32_t emissivity;
    float out1;
    float out2;
};

// Converts each case with a reflected temperature of 99 degC; the first
// output is the stored one (none stored yet: 0), not the argument's.
void expectExpertConversions(ITempCalculator* calc, const std::vector<ExpertCase>& cases)
{
    for (const ExpertCase& c : cases) {
        // No case expects -1, so an output that the call left unwritten is caught.
        float out[3] = {-1, -1, -1};
        calc->convertExpertConfig(out, MeasureExpertParameters{99 * 8192, c.distance, c.emissivity});
        EXPECT_EQ(out[0], 0.0f);
        EXPECT_EQ(out[1], c.out1) << c.distance;
        EXPECT_EQ(out[2], c.out2) << c.emissivity;
    }
}

// Distance is divided by 8192 exactly, so even 1 comes out as 1/8192 m. Emissivity is limited to
// 1.0 and rounded to thousandths: 62259 gives 0.95, 65535 gives 1.0 and 70000 is cut to 1.0.
TEST(ExpertConversion, FloatCalculators)
{
    const std::vector<ExpertCase> cases = {
        {8192, 32768, 1.0f, 0.5f},      {4096, 62259, 0.5f, 0.95f}, {0, 70000, 0.0f, 1.0f},
        {5 * 8192, 65536, 5.0f, 1.0f}, {1, 0, 1.0f / 8192.0f, 0.0f}, {8192, 65535, 1.0f, 1.0f},
    };
    for (int32_t version : {1, 2}) {
        SCOPED_TRACE(version);
        auto calc = make(cameraParameters(version));
        expectExpertConversions(calc.get(), cases);
        // From here on the first output is 23 + 4096 / 8192 = 23.5, although the argument of the
        // conversion asks for 0.
        ASSERT_TRUE(calc->setExpertConfig(MeasureExpertParameters{23 * 8192 + 4096, 8192, 65536}));
        float out[3];
        calc->convertExpertConfig(out, MeasureExpertParameters{0, 0, 0});
        EXPECT_EQ(out[0], 23.5f);
    }
}

// Values are multiplied by 1000, divided by the unit with the fraction dropped, and then turned
// into a float. 4915200 x 1000 is 4915200000, more than 32 bits hold, and gives 600000
// thousandths, or 600 m. 62259 gives 949 here where the float calculators give 950, and 1 gives 0
// m instead of 1/8192.
TEST(ExpertConversion, IntegerCalculatorTruncatesThousandthsIn64Bits)
{
    const std::vector<ExpertCase> cases = {
        {4915200, 62259, 600.0f, 0.949f},  // 600 m: the product needs more than 32 bits
        {4096, 65536, 0.5f, 1.0f},
        {1, 70000, 0.0f, 1.0f},
        {8191, 65535, 0.999f, 0.999f},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 524288.0f, 1.0f},
    };
    auto calc = make(cameraParameters(5));
    expectExpertConversions(calc.get(), cases);
    struct Stored {
        int32_t reflected;
        float out0;
    };
    // Negative values are cut towards zero: -8193 is about -1000.12 thousandths and gives -1.0,
    // where rounding down would give -1.001. The largest value yields 262143.999, whose nearest
    // float is 262144. The smallest is written as a subtraction because 2147483648 does not fit an
    // int before the minus sign applies.
    const Stored stored[] = {{23 * 8192 + 4096, 23.5f}, {-8193, -1.0f}, {-2237644, -273.149f},
                             {2147483647, 262144.0f}, {-2147483647 - 1, -262144.0f}};
    for (const Stored& s : stored) {
        ASSERT_TRUE(calc->setExpertConfig(MeasureExpertParameters{s.reflected, 0, 0}));
        float out[3];
        calc->convertExpertConfig(out, MeasureExpertParameters{});
        EXPECT_EQ(out[0], s.out0) << s.reflected;
    }
}

}  // namespace
}  // namespace tavix_calc_test
