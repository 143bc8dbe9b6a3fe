// Construction from a frame, copies and their independence from the source.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/calculators/CalcRig.h"
#include "tests/support/Handles.h"

namespace tavix_calc_test {
namespace {

// Gives access to the internals of a concrete calculator behind the interface. Calc must be the
// class the object really has: for another one dynamic_cast yields null, and the call on it would
// be undefined.
template <class Calc>
auto entityOf(ITempCalculator* c)
{
    return dynamic_cast<Calc*>(c)->calculatorEntity();
}

// Three constructions are compared for each version: a complete one, one without a calibration
// file, and one whose frame is too small. The second shows that having a handle is not enough,
// since the frame is dropped when configuring it fails. In the third the 16 x 16 size yields no
// handle at all, and again no frame is kept.
TEST(CalculatorLifecycle, FrameTakingFactoryStoresTheFrameOnlyWithAConfiguredHandle)
{
    for (int32_t version : {1, 2, 5}) {
        SCOPED_TRACE(version);
        const RawDataInfo frame = uniformFrame(5000);
        std::unique_ptr<ITempCalculator> good(CalculatorFactroy::create(cameraParameters(version), frame));
        EXPECT_NE(handleOf(good.get()), nullptr);
        EXPECT_EQ(good->rawDataInfo().data.data, frame.data.data);  // shared, not copied
        EXPECT_EQ(good->rawDataInfo().data.size, frame.data.size);
        EXPECT_EQ(good->rawDataInfo().resolution.width, 640u);
        uint16_t g = 0;
        EXPECT_TRUE(good->gray(g, Coordinate2D{10, 10}));  // the frame's size is the construction size
        EXPECT_EQ(g, 5000);

        TempInitParameters broken = cameraParameters(version);
        broken.calibFile = SharedBlock{};
        std::unique_ptr<ITempCalculator> unconfigured(CalculatorFactroy::create(broken, frame));
        EXPECT_NE(handleOf(unconfigured.get()), nullptr);
        EXPECT_EQ(unconfigured->rawDataInfo().data.data, nullptr);
        EXPECT_EQ(unconfigured->rawDataInfo().resolution.width, 0u);

        std::unique_ptr<ITempCalculator> tiny(
            CalculatorFactroy::create(cameraParameters(version), uniformFrame(1, mResolution{16, 16})));
        EXPECT_EQ(handleOf(tiny.get()), nullptr);
        EXPECT_EQ(tiny->rawDataInfo().data.data, nullptr);
    }
}

TEST(CalculatorLifecycle, CalculatorWithoutHandleRefusesWhatNeedsIt)
{
    for (int32_t version : {1, 2, 5}) {
        SCOPED_TRACE(version);
        // A zero width is the simplest way to an object without a handle. Construction itself
        // still succeeds, so the state has to be recognised by each method on its own.
        auto calc = make(cameraParameters(version), mResolution{0, 480});
        ASSERT_EQ(handleOf(calc.get()), nullptr);
        LogCapture log;
        resetLastError();
        EXPECT_FALSE(calc->setModelConfig(cameraState()));
        EXPECT_EQ(LastError::code, ErrorCode::kLibNotInitialized);
        EXPECT_EQ(LastError::message, "Lib is not initialized.");
        expectOneError(log, "[0x0005003] Lib is not initialized.");
        mVersion v;
        EXPECT_FALSE(calc->calibFileVersion(v));
        // The same capture is checked after each refused call, so every one of these expectations
        // counts just the record added since the check before it.
        expectOneError(log, "[0x0005003] Lib is not initialized.");
        int32_t value = 5;
        EXPECT_FALSE(calc->getConfig(value, mt_key::kDebugLevel));
        // A failed read leaves the caller's variable alone; the 5 put in beforehand would
        // otherwise be replaced.
        EXPECT_EQ(value, 5);
        expectOneError(log, "[0x0005003] Lib is not initialized.");
        // Frames are still stored; switching the print level does nothing.
        EXPECT_TRUE(calc->changeSrc(uniformFrame(7, mResolution{640, 480})));
        // The error state still holds the failures above. Without this reset the check for code 0
        // could not show that the two print switches report nothing.
        resetLastError();
        calc->enableAlgorithmPrint();
        calc->disableAlgorithmPrint();
        EXPECT_EQ(LastError::code, 0u);
        expectNoRecord(log);
        // Only the fixed-point calculator stores object parameters without a handle.
        EXPECT_EQ(calc->setExpertConfig(cameraObject()), version == 5);
        MeasureExpertParameters e;
        calc->expertConfig(e);
        EXPECT_EQ(e.emissivity, version == 5 ? 62259u : 0u);
    }
}

TEST(CalculatorLifecycle, CopyOfACalculatorWithoutHandleKeepsAFreshOne)
{
    for (int32_t version : {1, 2, 5}) {
        SCOPED_TRACE(version);
        TempInitParameters p = cameraParameters(version);
        // These settings move the source away from the library's creation defaults: it reads back
        // lens type 2 at the end, while the copy reads 0. Without such a difference a copied
        // configuration could not be told from a fresh one.
        p.tempDriftType = 1;
        p.opticalZoom = 1024;
        auto calc = make(p);
        void* handle = handleOf(calc.get());
        ASSERT_NE(handle, nullptr);
        // A handle whose creation failed at a valid size.
        void** slot = version == 1   ? &entityOf<ReductionismCalculator>(calc.get())->handle
                      : version == 2 ? &entityOf<DecouplingCalculator>(calc.get())->handle
                                     : &entityOf<IntegerCalculator>(calc.get())->handle;
        *slot = nullptr;
        LogCapture log;
        resetLastError();
        // clone() runs while the source's handle is hidden, so there is nothing to copy from, but
        // the source's size still allows a new handle. The pointer is put back directly
        // afterwards, before any check can leave the test; otherwise the source would be destroyed
        // without its handle and the library memory would leak.
        std::unique_ptr<ITempCalculator> copy(calc->clone());
        *slot = handle;
        EXPECT_EQ(LastError::code, ErrorCode::kCloneLibFailed);
        EXPECT_EQ(LastError::message, "Clone lib failed.");
        expectOneError(log, "[0x0005004] Clone lib failed.");
        ASSERT_NE(handleOf(copy.get()), nullptr);
        // Creation defaults, none of the source's configuration.
        EXPECT_EQ(configOf(copy.get(), mt_key::kLensType), 0);
        EXPECT_EQ(configOf(copy.get(), mt_key::kPDtCompFlag), 0);
        EXPECT_EQ(configOf(copy.get(), mt_key::kDebugLevel), 6);
        EXPECT_EQ(configOf(calc.get(), mt_key::kLensType), 2);
    }
}

// The copy carries the source's library state in memory of its own: after
// the source is gone it converts exactly as the source did.
TEST(CalculatorLifecycle, CopyMeasuresOnAfterItsSourceIsDestroyed)
{
    const uint32_t grays[] = {1500, 4000, 6000, 9000, 12000, 16000};
    for (int32_t version : {1, 2, 5}) {
        SCOPED_TRACE(version);
        auto calc = make(cameraParameters(version));
        MeasureModelParameters state = cameraState();
        state.baseGray = camera::kSentBaseGray[0];  // the decoupling path measures from the sent base gray
        ASSERT_TRUE(calc->setModelConfig(state)) << LastError::message;
        ASSERT_TRUE(calc->setExpertConfig(cameraObject())) << LastError::message;
        // The print level is part of what the copy must take over, as level 1 is expected from it
        // at the end. It also makes the conversions print, which is why they run with stdout
        // captured.
        calc->enableAlgorithmPrint();
        const int32_t ambientKey = configOf(calc.get(), mt_key::kAtmTemp);

        // Runs the library conversion that belongs to the version: MTI_Process for the fixed-point
        // core, MT_Process_OL for decoupling and MT_Process otherwise. It returns the library's
        // code instead of asserting success, so a gray value the core refuses is compared as well:
        // the copy must refuse it in the same way.
        const auto convert = [version](void* h, uint32_t g, float& t, int32_t& status) {
            if (version == 5) {
                MTI_POINT p = camera::fixedPoint(g);
                const int32_t rc = MTI_Process(h, 0, &p);
                t = static_cast<float>(p.temperature);
                status = p.status;
                return rc;
            }
            MT_POINT p = camera::floatPoint(g);
            const int32_t rc = version == 2 ? MT_Process_OL(h, 0, &p) : MT_Process(h, 0, &p);
            t = p.temperature;
            status = p.status;
            return rc;
        };
        float before[6];
        int32_t statusBefore[6], rcBefore[6];
        // googletest allows one stdout capture at a time, so each CaptureStdout must be ended by
        // GetCapturedStdout before the next begins. The captured text is discarded.
        testing::internal::CaptureStdout();
        for (int i = 0; i < 6; ++i) rcBefore[i] = convert(handleOf(calc.get()), grays[i], before[i], statusBefore[i]);
        testing::internal::GetCapturedStdout();

        // The same through the calculator's own conversions.
        const RawDataInfo frame = uniformFrame(6000);
        ASSERT_TRUE(calc->changeSrc(frame));
        const ITempCalculator::PointList points = {{0, 0}, {639, 511}, {320, 256}};
        std::vector<MeasurementPoint> measuredBefore;
        int32_t single[6];
        bool singleOk[6];
        testing::internal::CaptureStdout();
        const bool measuredOk = calc->measure(measuredBefore, points);
        for (int i = 0; i < 6; ++i) singleOk[i] = calc->calculate(single[i], static_cast<uint16_t>(grays[i]));
        testing::internal::GetCapturedStdout();

        // The copy is taken after the frame was stored and is given no frame of its own, so its
        // later measure() depends on having inherited this one. The calibration version is read
        // now because the source is gone after the reset.
        std::unique_ptr<ITempCalculator> copy(calc->clone());
        mVersion sourceVersion;
        ASSERT_TRUE(calc->calibFileVersion(sourceVersion));
        calc.reset();

        testing::internal::CaptureStdout();
        for (int i = 0; i < 6; ++i) {
            float t = 0;
            int32_t status = 0;
            EXPECT_EQ(convert(handleOf(copy.get()), grays[i], t, status), rcBefore[i]) << grays[i];
            EXPECT_EQ(t, before[i]) << grays[i];
            EXPECT_EQ(status, statusBefore[i]) << grays[i];
        }
        for (int i = 0; i < 6; ++i) {
            int32_t t = 0;
            EXPECT_EQ(copy->calculate(t, static_cast<uint16_t>(grays[i])), singleOk[i]) << grays[i];
            EXPECT_EQ(t, single[i]) << grays[i];
        }
        std::vector<MeasurementPoint> measuredAfter;
        EXPECT_EQ(copy->measure(measuredAfter, points), measuredOk);
        ASSERT_EQ(measuredAfter.size(), measuredBefore.size());
        for (size_t i = 0; i < measuredAfter.size(); ++i) {
            EXPECT_EQ(measuredAfter[i].temperature, measuredBefore[i].temperature);
        }
        testing::internal::GetCapturedStdout();
        // Equal results alone could also mean that both calculators failed alike. These checks on
        // gray 6000, the third value, and on the measured points make sure that real conversions
        // were compared.
        EXPECT_EQ(rcBefore[2], MT_OK) << "version " << version;
        EXPECT_TRUE(measuredOk) << "version " << version;
        EXPECT_TRUE(singleOk[2]) << "version " << version;
        mVersion v;
        ASSERT_TRUE(copy->calibFileVersion(v));
        EXPECT_EQ(v.minor, sourceVersion.minor);
        EXPECT_EQ(v.day, sourceVersion.day);
        EXPECT_EQ(configOf(copy.get(), mt_key::kDebugLevel), 1);
        EXPECT_EQ(configOf(copy.get(), mt_key::kAtmTemp), ambientKey);
        // Beyond repeating old results, the copy must still accept a new camera state through its
        // own handle.
        EXPECT_TRUE(copy->setModelConfig(cameraState()));
    }
}

TEST(CalculatorLifecycle, CopiesShareTheSizeOfSourceEffectStateAndTheDebugTool)
{
    const std::filesystem::path cwd = std::filesystem::current_path();
    // The DebugTool creates its TempDebugInfo directory below the current one, so the test moves
    // to a temporary directory first. The process id in the name keeps test processes that run at
    // the same time apart.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tavix_calc_share_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);

    TempInitParameters p = cameraParameters(1);
    p.sseEnabled = 1;
    ReductionismCalculator calc(p, kCameraSize);
    // The pointer comparisons below would also hold for two nulls, so the shared state has to
    // exist first.
    ASSERT_NE(calc.calculatorEntity()->sseCompensate, nullptr);

    // This copy is made before debugging is enabled and the other one after it. A copy takes over
    // the tool its source has at that moment: the earlier one stays without a tool even when the
    // source gets one later, whereas the size-of-source-effect state exists from construction and
    // is shared by both.
    std::unique_ptr<ITempCalculator> before(calc.clone());
    calc.setDebugEnabled();
    const auto tool = calc.calculatorEntity()->debugTool;
    ASSERT_NE(tool, nullptr);
    calc.setDebugEnabled();  // a second call keeps the tool
    EXPECT_EQ(calc.calculatorEntity()->debugTool, tool);
    std::unique_ptr<ITempCalculator> after(calc.clone());

    EXPECT_EQ(entityOf<ReductionismCalculator>(before.get())->debugTool, nullptr);
    EXPECT_EQ(entityOf<ReductionismCalculator>(after.get())->debugTool, tool);
    EXPECT_EQ(entityOf<ReductionismCalculator>(after.get())->sseCompensate, calc.calculatorEntity()->sseCompensate);
    EXPECT_EQ(entityOf<ReductionismCalculator>(before.get())->sseCompensate, calc.calculatorEntity()->sseCompensate);
    // The entities themselves are separate objects; what the copies have in common is reached
    // through pointers held in each.
    EXPECT_NE(entityOf<ReductionismCalculator>(after.get()), calc.calculatorEntity());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "TempDebugInfo"));

    // The fixed-point calculator has no DebugTool of its own.
    IntegerCalculator fixed(cameraParameters(5), kCameraSize);
    fixed.setDebugEnabled();
    EXPECT_EQ(fixed.calculatorEntity()->debugTool, nullptr);

    // The working directory is restored before the temporary one is removed, so that the process
    // is not left in a deleted directory for the tests that follow.
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tavix_calc_test
