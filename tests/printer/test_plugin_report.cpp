// The plug-in report with the stand-in plug-in on the executable's run path.
// The stand-in reads the request at the contract's byte offsets, so the
// offsets below are checked from the plug-in's side.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <TavixSDK/TempAnalyzer.h>
#include <TavixSDK/TempPrinter.h>

#include "tests/support/AnalyzerSeam.h"
#include "tests/printer/DlopenSpy.h"
#include "tests/printer/FakeQuenfold.h"
#include "tests/printer/PrinterRig.h"

// The allocation-failure case asks for more memory than exists; under the
// address sanitizer that must come back as a null pointer, as it does without.
extern "C" const char* __asan_default_options()
{
    // By default the sanitizer ends the process on an oversized request, so the failure could not
    // be observed as a return value. Its runtime looks this function up by name at start-up; a
    // build without the sanitizer does not call it.
    return "allocator_may_return_null=1";
}

namespace printer_test {
namespace {

template <typename Fn>
Fn pluginFunction(const char* name)
{
    return reinterpret_cast<Fn>(residentSymbol(name));
}

// What the plug-in saw on this thread's last call.
const FakeQuenfoldCall& lastCall()
{
    const auto fn = pluginFunction<FakeQuenfoldLastCallFn>("fakeQuenfoldLastCall");
    if (fn == nullptr) {
        // Static because a reference to it is returned. ADD_FAILURE does not stop the test, so the
        // caller still needs an object to read.
        static const FakeQuenfoldCall none;
        ADD_FAILURE() << "the plug-in is not loaded";
        return none;
    }
    return *fn();
}

// Gives 0 while the module is not loaded, so a test can take a count before the first report of
// the process and compare it afterwards.
uint32_t callCount()
{
    const auto fn = pluginFunction<FakeQuenfoldCallCountFn>("fakeQuenfoldCallCount");
    return fn != nullptr ? fn() : 0;
}

// Copies the bytes out, so the offset need not be aligned for T. The caller must name the type
// with the field's exact width, such as uint16_t at 48 and 50, or neighbouring bytes are read as
// well.
template <typename T>
T at(const FakeQuenfoldCall& call, std::size_t offset)
{
    T value;
    std::memcpy(&value, call.request + offset, sizeof value);
    return value;
}

// The request as the plug-in reads it, each field at its contract offset.
struct Request {
    const void* frameData;   // 0
    const void* calibData;   // 8
    uint32_t frameDataSize;  // 16
    uint32_t calibDataSize;  // 20
    const void* textBuffer;  // 24
    uint32_t textBufferSize; // 32
    uint32_t width, height;  // 40, 44
    LogParamValues params;
};

Request requestOf(const FakeQuenfoldCall& c)
{
    Request r{};
    r.frameData = at<const void*>(c, 0);
    r.calibData = at<const void*>(c, 8);
    r.frameDataSize = at<uint32_t>(c, 16);
    r.calibDataSize = at<uint32_t>(c, 20);
    r.textBuffer = at<const void*>(c, 24);
    r.textBufferSize = at<uint32_t>(c, 32);
    r.width = at<uint32_t>(c, 40);
    r.height = at<uint32_t>(c, 44);
    // The flags travel as 16-bit words; anything above the byte must be 0.
    const auto word = [&c](std::size_t offset) {
        const uint16_t w = at<uint16_t>(c, offset);
        EXPECT_LE(w, 0xFFu) << "offset " << offset;
        return static_cast<uint8_t>(w);
    };
    LogParamValues& p = r.params;
    p.sensorType = at<uint32_t>(c, 36);
    p.sseFlag = word(48);
    p.dtcFlag = word(50);
    p.opticalTransmittance = at<float>(c, 52);
    p.opticalTemperature = at<float>(c, 56);
    p.reflectedTemperature = at<float>(c, 60);
    p.distance = at<float>(c, 64);
    p.emissivity = at<float>(c, 68);
    p.ambientTemperature = at<float>(c, 72);
    p.humidity = at<float>(c, 76);
    p.lensType = word(80);
    p.integerAlgorithm = word(82);
    p.baseGray = at<int32_t>(c, 84);
    for (int i = 0; i < 4; ++i) {
        p.lensRatios[i] = at<int32_t>(c, 88 + 4 * i);
        p.lensGrays[i] = at<uint32_t>(c, 104 + 4 * i);
    }
    return r;
}

// Every block is handed over, with the text buffer's size and the camera's.
void expectBlocksAndSize(const Request& r)
{
    EXPECT_NE(r.frameData, nullptr);
    EXPECT_NE(r.calibData, nullptr);
    EXPECT_NE(r.textBuffer, nullptr);
    EXPECT_EQ(r.textBufferSize, 5000u);
    EXPECT_EQ(r.width, 640u);
    EXPECT_EQ(r.height, 512u);
}

// Builds the expected text buffer: a short text is padded with zeros and a long one is cut. "ab"
// with size 4 gives 'a', 'b', 0, 0.
std::vector<uint8_t> textBytes(const std::string& text, std::size_t size)
{
    std::vector<uint8_t> bytes(size, 0);
    std::memcpy(bytes.data(), text.data(), std::min(text.size(), size));
    return bytes;
}

TEST(PluginReport, RequestCarriesEveryParameterAtItsOffset)
{
    PrinterRig rig;
    TempPrinter printer(&rig.analyzer());
    TempPrinter::MTLogParams p;
    p.integerAlgorithm = 0x01;
    p.sseFlag = 0xAB;
    p.dtcFlag = 0xCD;
    p.lensType = 0xEF;
    p.sensorType = 123456;
    p.opticalTransmittance = 1.25f;
    p.opticalTemperature = 2.5f;
    p.ambientTemperature = 3.75f;
    p.humidity = 5.25f;
    p.baseGray = -77;
    const uint32_t grays[4] = {11, 12, 13, 14};
    const int32_t ratios[4] = {-21, 22, 23, 24};
    std::memcpy(p.lensGrays, grays, sizeof grays);
    std::memcpy(p.lensRatios, ratios, sizeof ratios);
    p.reflectedTemperature = 6.5f;
    p.distance = 7.75f;
    p.emissivity = 0.875f;

    std::string text = "write:abc";
    ASSERT_TRUE(printer.outoutMTLog(text, p));
    EXPECT_EQ(text, "abc");

    const Request r = requestOf(lastCall());
    expectBlocksAndSize(r);
    expectValues(r.params, {0x01, 0xAB, 0xCD, 0xEF, 123456, 1.25f, 2.5f, 3.75f, 5.25f, -77,
                            {11, 12, 13, 14}, {-21, 22, 23, 24}, 6.5f, 7.75f, 0.875f});
}

TEST(PluginReport, FrameLinesAndCalibrationTravelAsBlocks)
{
    PrinterRig rig;
    TempPrinter printer(&rig.analyzer());
    std::string text = "write:abc";
    ASSERT_TRUE(printer.outputMTLog(text, spotRule()));

    const FakeQuenfoldCall& c = lastCall();
    const Request r = requestOf(c);
    // 640 x 512 grays of 2 bytes, then 2560 bytes of additional lines.
    EXPECT_EQ(r.frameDataSize, 657920u);
    ASSERT_EQ(c.frameData.size(), 657920u);
    EXPECT_TRUE(std::equal(rig.frame.begin(), rig.frame.end(), c.frameData.begin()));
    EXPECT_TRUE(std::equal(rig.lines.begin(), rig.lines.end(), c.frameData.begin() + 655360));

    const std::vector<uint8_t> calib = tavix_test::camera::floatBlock();
    EXPECT_EQ(r.calibDataSize, calib.size());
    EXPECT_EQ(c.calibData, calib);

    // The text buffer: the host's text, padded with zero bytes to 5000.
    EXPECT_EQ(c.textBuffer, textBytes("write:abc", 5000));
}

TEST(PluginReport, AnalyzerValuesFillTheRequestPerAlgorithmVersion)
{
    // Both versions carry 1.0, 25 degC, 23 degC and 45 % in the request; the
    // integer version's library values were divided further on the way. The
    // camera has no lens calibration of its own: the default lens values.
    const struct {
        int32_t version;
        uint8_t integerAlgorithm;
    } cases[] = {{1, 0}, {5, 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.version);
        PrinterRig rig(k.version);
        ASSERT_TRUE(rig.analyzer().setExpertConfig(objectParameters(20, 5, 62259)));
        TempPrinter printer(&rig.analyzer());
        std::string text = "write:ok";
        ASSERT_TRUE(printer.outputMTLog(text, rule(2, "spot", {kHot}, objectParameters(30, 2, 32768))));
        EXPECT_EQ(text, "ok");

        const Request r = requestOf(lastCall());
        expectBlocksAndSize(r);
        expectValues(r.params, cameraReportValues(k.integerAlgorithm));
    }
}

TEST(PluginReport, TextFollowsThePluginResult)
{
    std::string sixThousand(6000, ' ');
    for (std::size_t i = 0; i < sixThousand.size(); ++i) {
        sixThousand[i] = static_cast<char>('a' + i % 26);
    }
    const struct {
        const char* what;
        std::string in;
        bool result;
        std::string out;
    } cases[] = {
        {"a report ended by a zero byte", "write:abc", true, "abc"},
        {"a report filling the buffer", "fill:x", true, std::string(5000, 'x')},
        {"a failing plug-in", "fail:1", false, ""},
        {"a negative failure", "fail:-7", false, ""},
        {"a longer text, cut before the call", sixThousand, true, sixThousand.substr(0, 5000)},
        {"an empty text", "", true, ""},
    };
    PrinterRig rig;
    TempPrinter printer(&rig.analyzer());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.in;
        EXPECT_EQ(printer.outputMTLog(text, spotRule()), c.result);
        EXPECT_EQ(text, c.out);
        EXPECT_EQ(lastCall().textBuffer, textBytes(c.in, 5000));
    }

    std::string text = "write:abc";
    ASSERT_TRUE(printer.outputMTLog(text, spotRule()));
    EXPECT_EQ(text.size(), 3u);
    EXPECT_LT(text.capacity(), 5000u);  // the spare storage is given back
}

TEST(PluginReport, MissingFrameOrLinesFailWithoutCallingThePlugin)
{
    struct Case {
        const char* what;
        bool withFrame, withState;
        RawDataInfo frame;
    };
    RawDataInfo noSize = frameOf(frameBytes(), 0, 0);  // bytes, but neither width nor height
    const Case cases[] = {
        {"no frame", false, true, {}},
        {"no additional lines", true, false, {}},
        {"a frame of width and height 0", false, true, noSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrinterRig rig(1, c.withFrame, c.withState);
        if (c.frame.data.size != 0) {
            ASSERT_TRUE(rig.analyzer().changeSrc(c.frame));
        }
        TempPrinter printer(&rig.analyzer());
        const uint32_t before = callCount();
        expectSpotReportsFail(printer);
        EXPECT_EQ(callCount(), before);
    }
}

TEST(PluginReport, FrameCopyThatCannotBeAllocatedFailsQuietly)
{
    PrinterRig rig;
    // A frame block that claims a petabyte: its copy cannot be had.
    RawDataInfo huge = frameOf(frameBytes());
    huge.data.size = uint64_t(1) << 50;
    ASSERT_TRUE(rig.analyzer().changeSrc(huge));
    TempPrinter printer(&rig.analyzer());

    const uint32_t before = callCount();
    std::string text = "write:abc";
    bool result = true;
    EXPECT_NO_THROW(result = printer.outputMTLog(text, spotRule()));
    EXPECT_FALSE(result);
    EXPECT_EQ(text, "write:abc");
    EXPECT_EQ(callCount(), before);
}

TEST(PluginReport, PrinterWithoutAnalyzerOrCalculatorFailsAndTouchesNothing)
{
    TempPrinter printer(nullptr);
    std::string text = "write:abc";
    EXPECT_FALSE(printer.outoutMTLog(text, TempPrinter::MTLogParams{}));
    EXPECT_EQ(text, "write:abc");
    expectSpotReportsFail(printer);

    PrinterRig rig;
    seam::installCalculator(rig.analyzer(), nullptr);
    TempPrinter bare(&rig.analyzer());
    const uint32_t before = callCount();
    EXPECT_FALSE(bare.outoutMTLog(text, TempPrinter::MTLogParams{}));
    EXPECT_EQ(text, "write:abc");
    EXPECT_EQ(callCount(), before);
}

TEST(PluginReport, ModuleIsLoadedOnceByItsBareName)
{
    PrinterRig rig;
    TempPrinter printer(&rig.analyzer());
    for (int i = 0; i < 3; ++i) {
        std::string text = "write:abc";
        EXPECT_TRUE(printer.outputMTLog(text, spotRule()));
    }
    expectOneBareLoad();
}

}  // namespace
}  // namespace printer_test
