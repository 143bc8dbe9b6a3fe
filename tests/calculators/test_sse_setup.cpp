// Size-of-source-effect set-up at construction and its per-frame pass.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "algorithm/CalibLayout.h"
#include "tests/calculators/CalcRig.h"
#include "tests/support/Handles.h"

namespace tavix_calc_test {
namespace {

// The camera with size-of-source-effect coefficients for lens 0, range 0.
std::vector<uint8_t> sseBlock(float calibObjDiameter = 10.0f)
{
    // The layout is always the float one, so this block suits versions 1 and 2 only. A
    // calibObjDiameter of 0 makes the pass skip target sizing.
    tavix_test::CalibBuilder b = tavix_test::CalibBuilder::floatLayout(camera::kFloatVersion);
    camera::describe(b, true);
    b.lensRange(0, 0, mt_calib::kLrSseRatioCoeff, 2.0f)
        .lensRange(0, 0, mt_calib::kLrSseExpCoeff, 1.0f)
        .lensRange(0, 0, mt_calib::kLrTagDiameter, 2.0f)
        .lensRange(0, 0, mt_calib::kLrCalibObjDiameter, calibObjDiameter)
        .lensRange(0, 0, mt_calib::kLrPSegThrd, 50.0f);
    return b.bytes();
}

TempInitParameters sseParameters(int32_t version, uint8_t sseEnabled, float diameter = 10.0f)
{
    TempInitParameters p = cameraParameters(version);
    p.sseEnabled = sseEnabled;
    // The fixed-point version keeps the block that cameraParameters gave it, since sseBlock has
    // the float layout.
    if (!isFixed(version)) p.calibFile = blockOf(sseBlock(diameter));
    return p;
}

// A background with two warm objects.
RawDataInfo sceneFrame()
{
    // The objects are 20 by 20 pixels at gray 6000 and 5 by 5 at 7000, well apart on a background
    // of 3000. Tests index into the larger one, so moving it means changing their pixel positions
    // too.
    RawDataInfo f = uniformFrame(3000);
    for (uint32_t y = 100; y < 120; ++y) {
        for (uint32_t x = 200; x < 220; ++x) setPixel(f, x, y, 6000);
    }
    for (uint32_t y = 300; y < 305; ++y) {
        for (uint32_t x = 400; x < 405; ++x) setPixel(f, x, y, 7000);
    }
    return f;
}

// Tests that look at the state build a concrete calculator such as ReductionismCalculator instead
// of calling make.
template <class Calc>
const auto& sseOf(Calc& c)
{
    return c.calculatorEntity()->sseCompensate;
}

// The factor map the core gives for the frame on a handle of the same state.
std::vector<float> referenceMap(const TempInitParameters& p, const RawDataInfo& frame, bool regionFactors)
{
    // Repeats by hand what a calculator does: install the block, set the keys, fill the record,
    // run MT_TargetSizeCal. The keys and the record must agree with the calculator's own set-up,
    // or the map comparisons fail for reasons outside the core.
    tavix_test::FloatHandle h(camera::kWidth, camera::kHeight, 1);
    EXPECT_EQ(MT_SetCalibParam(h.raw(), p.calibFile.data.get()), MT_OK);
    const camera::Key keys[] = {{mt_key::kLensType, 0},     {mt_key::kSensorType, 80},
                                {mt_key::kPDtCompFlag, 0},  {mt_key::kFrameRate, 0},
                                {mt_key::kSseCompFlag, 1},  {mt_key::kFsMapFlag, regionFactors ? 1 : 0}};
    for (const camera::Key& k : keys) {
        EXPECT_EQ(camera::setFloatKey(h.raw(), k.key, k.value), MT_OK) << k.key;
    }
    // The record keeps only raw pointers, so this buffer and the frame must live until
    // MT_TargetSizeCal has returned.
    std::vector<uint8_t> work(frame.data.size);
    MT_SSE_FRAME& r = h.get()->sseFrame;
    // Cleared first so that fields not set below, such as targetGray, start at zero as they do in
    // the calculator's record.
    std::memset(&r, 0, sizeof r);
    r.frame = reinterpret_cast<const uint16_t*>(frame.data.data.get());
    r.workBuffer = work.data();
    r.one = 1.0f;
    r.two = 2.0f;
    r.preObjDiameter = r.diameter204 = r.diameter208 = r.diameter212 = 65535.0f;
    EXPECT_EQ(MT_TargetSizeCal(h.raw()), MT_OK);
    // Copied out because the map belongs to the handle, which goes away at the end of this
    // function.
    return std::vector<float>(h.get()->fsMap, h.get()->fsMap + camera::kWidth * camera::kHeight);
}

std::vector<float> mapOf(MT_HANDLE* h) { return std::vector<float>(h->fsMap, h->fsMap + camera::kWidth * camera::kHeight); }

TEST(SseSetUp, OffSendsNothingAndPreparesNothing)
{
    for (int32_t version : {1, 2, 5}) {
        SCOPED_TRACE(version);
        LogCapture log;
        resetLastError();
        auto calc = make(sseParameters(version, 0));
        EXPECT_EQ(LastError::code, 0u);
        expectNoRecord(log);
        if (!isFixed(version)) {
            EXPECT_EQ(configOf(calc.get(), mt_key::kSseCompFlag), 0);  // the fixed-point core has no such key
        }
        ASSERT_TRUE(calc->changeSrc(sceneFrame()));
        expectNoRecord(log);
        if (!isFixed(version)) {
            // A null frame pointer and a factor of 0 show that the pass did not run; a completed
            // pass leaves factors of 1 or near it.
            EXPECT_EQ(floatHandleOf(calc.get())->sseFrame.frame, nullptr);
            EXPECT_EQ(floatHandleOf(calc.get())->fsMap[0], 0.0f);
        }
    }
    ReductionismCalculator r(sseParameters(1, 0), kCameraSize);
    EXPECT_EQ(sseOf(r), nullptr);
}

TEST(SseSetUp, ReductionismFillsTheFactorMapWithOne)
{
    const TempInitParameters p = sseParameters(1, 1);
    ReductionismCalculator calc(p, kCameraSize);
    ASSERT_NE(sseOf(calc), nullptr);
    // Two bytes for each pixel: 640 * 512 * 2 = 655360.
    EXPECT_EQ(sseOf(calc)->workBlock.size, 640u * 512 * 2);
    EXPECT_EQ(configOf(&calc, mt_key::kSseCompFlag), 1);
    EXPECT_EQ(configOf(&calc, mt_key::kFsMapFlag), 0);

    const RawDataInfo frame = sceneFrame();
    MT_HANDLE* h = floatHandleOf(&calc);
    // Taken before the frame is set, to show that the pass moves the handle on to a new state.
    const uint32_t epoch = h->stateEpoch;
    ASSERT_TRUE(calc.changeSrc(frame));
    EXPECT_NE(h->stateEpoch, epoch);
    // The record as built for this frame.
    EXPECT_EQ(h->sseFrame.frame, reinterpret_cast<const uint16_t*>(frame.data.data.get()));
    EXPECT_EQ(h->sseFrame.workBuffer, sseOf(calc)->workBlock.data.get());
    EXPECT_EQ(h->sseFrame.one, 1.0f);
    EXPECT_EQ(h->sseFrame.two, 2.0f);
    EXPECT_EQ(h->sseFrame.preObjDiameter, 65535.0f);
    EXPECT_EQ(h->sseFrame.diameter212, 65535.0f);
    EXPECT_EQ(h->sseFrame.targetGray, 0);
    const std::vector<float> map = mapOf(h);
    // Although the scene holds two objects, kFsMapFlag is 0 here, so no region gets a factor of
    // its own.
    for (float f : map) ASSERT_EQ(f, 1.0f);
    EXPECT_EQ(map, referenceMap(p, frame, false));
}

TEST(SseSetUp, DecouplingGivesEachRegionItsFactor)
{
    const TempInitParameters p = sseParameters(2, 1);
    DecouplingCalculator calc(p, kCameraSize);
    ASSERT_NE(sseOf(calc), nullptr);
    EXPECT_EQ(configOf(&calc, mt_key::kSseCompFlag), 1);
    EXPECT_EQ(configOf(&calc, mt_key::kFsMapFlag), 1);

    const RawDataInfo frame = sceneFrame();
    ASSERT_TRUE(calc.changeSrc(frame));
    const std::vector<float> map = mapOf(floatHandleOf(&calc));
    EXPECT_EQ(map, referenceMap(p, frame, true));
    // The map is stored row by row, so pixel (x, y) is at y * 640 + x. Row 110, column 210 and row
    // 101, column 201 both lie in the object that spans rows 100 to 119 and columns 200 to 219.
    EXPECT_EQ(map[0], 1.0f);                       // background
    EXPECT_NE(map[110 * 640 + 210], 1.0f);         // inside the larger object
    EXPECT_LE(map[110 * 640 + 210], 1.04f);
    EXPECT_EQ(map[110 * 640 + 210], map[101 * 640 + 201]);  // one factor per region
}

TEST(SseSetUp, FlagOtherThanZeroOrOneIsRefused)
{
    for (int32_t version : {1, 2}) {
        SCOPED_TRACE(version);
        // Capture and reset come before make because the refusal is raised during construction.
        LogCapture log;
        resetLastError();
        auto calc = make(sseParameters(version, 2));
        EXPECT_EQ(LastError::code, ErrorCode::kSseFailed);
        EXPECT_EQ(LastError::message, "SSE flag set failed.");
        expectOneError(log, "[0x0005071] SSE flag set failed.");
        ASSERT_TRUE(calc->changeSrc(sceneFrame()));
        expectNoRecord(log);  // no state, no pass
        // The answer follows the requested flag and not the state: with 2 it is true although no
        // state was created.
        EXPECT_TRUE(calc->isSSEEnabled());
    }
}

TEST(SseSetUp, IntegerCalculatorNeverHoldsAState)
{
    LogCapture log;
    resetLastError();
    // The flag is a valid 1 here, yet the fixed-point calculator refuses it with the same error
    // that a flag of 2 gives the float ones.
    IntegerCalculator calc(sseParameters(5, 1), kCameraSize);
    EXPECT_EQ(LastError::code, ErrorCode::kSseFailed);
    EXPECT_EQ(LastError::message, "SSE flag set failed.");
    expectOneError(log, "[0x0005071] SSE flag set failed.");
    EXPECT_EQ(sseOf(calc), nullptr);
    ASSERT_TRUE(calc.changeSrc(sceneFrame()));
    std::unique_ptr<ITempCalculator> copy(calc.clone());  // copies run no set-up
    expectNoRecord(log);

    // Its pass checks the size and fails otherwise.
    V3::SSECompensate state;
    // A state made by hand, since the calculator has none. Its block matches the frame's 655360
    // bytes, so the first prepare gets past the size check and fails later with kSseFailed.
    ASSERT_TRUE(state.workBlock.allocate(640u * 512 * 2).size != 0);
    resetLastError();
    EXPECT_FALSE(state.prepare(sceneFrame(), calc.libraryHandle()));
    EXPECT_EQ(LastError::code, ErrorCode::kSseFailed);
    expectOneError(log, "[0x0005071] SSE prepare failed.");
    // With 655362 bytes the size check itself fails, which gives code 0x57 in place of kSseFailed.
    EXPECT_FALSE(state.prepare(uniformFrame(1, kCameraSize, 640u * 512 * 2 + 2), calc.libraryHandle()));
    EXPECT_EQ(LastError::code, 0x57u);
    expectOneError(log, "[0x0000057] Input raw data size is invalid.");
}

// Frames the pass cannot take: the frame is stored all the same.
TEST(SseSetUp, RefusedFramesAreStoredAnyway)
{
    RawDataInfo hot = sceneFrame();
    // One pixel is enough to refuse the whole frame: 16384 is the first gray above the limit of
    // 16383.
    setPixel(hot, 3, 3, 16384);
    struct Case {
        const char* what;
        RawDataInfo frame;
        uint64_t code;
        const char* log;
        bool recordCopied;
    };
    // The size is checked before the record reaches the handle and the grays after it. A frame
    // that is too hot therefore leaves its record behind, while one of the wrong size leaves the
    // handle as it was.
    const Case cases[] = {
        {"gray above 16383", hot, 0x5071, "[0x0005071] SSE prepare failed.", true},
        {"two bytes more", uniformFrame(3000, kCameraSize, 640u * 512 * 2 + 2), 0x57,
         "[0x0000057] Input raw data size is invalid.", false},
        {"two bytes fewer", uniformFrame(3000, kCameraSize, 640u * 512 * 2 - 2), 0x57,
         "[0x0000057] Input raw data size is invalid.", false},
    };
    for (int32_t version : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << version << " " << c.what);
            auto calc = make(sseParameters(version, 1));
            MT_HANDLE* h = floatHandleOf(calc.get());
            LogCapture log;
            resetLastError();
            // changeSrc returns true even when the pass fails, so a caller learns of the failure
            // only from LastError or the log.
            EXPECT_TRUE(calc->changeSrc(c.frame));
            EXPECT_EQ(LastError::code, c.code);
            expectOneError(log, c.log);
            // The same pointer, so the calculator shares the caller's pixel block instead of
            // copying it.
            EXPECT_EQ(calc->rawDataInfo().data.data, c.frame.data.data);
            EXPECT_EQ(h->sseFrame.frame != nullptr, c.recordCopied);
            if (!c.recordCopied) {
                EXPECT_EQ(h->fsMap[0], 0.0f);  // factor map untouched
            }
        }
    }
}

TEST(SseSetUp, NoObjectDiameterSkipsTargetSizing)
{
    for (int32_t version : {1, 2}) {
        SCOPED_TRACE(version);
        // A diameter of 0 is a valid set-up and not an error: the record is still handed over and
        // nothing is logged.
        auto calc = make(sseParameters(version, 1, 0.0f));
        MT_HANDLE* h = floatHandleOf(calc.get());
        const RawDataInfo frame = sceneFrame();
        LogCapture log;
        ASSERT_TRUE(calc->changeSrc(frame));
        expectNoRecord(log);
        EXPECT_EQ(h->sseFrame.frame, reinterpret_cast<const uint16_t*>(frame.data.data.get()));
        // The first and last factors stay 0 and are not set to 1, so the map holds no usable
        // factors in this case.
        EXPECT_EQ(h->fsMap[0], 0.0f);
        EXPECT_EQ(h->fsMap[640 * 512 - 1], 0.0f);
    }
}

}  // namespace
}  // namespace tavix_calc_test
