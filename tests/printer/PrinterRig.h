#pragma once
// The analyzer the report tests print from: the test camera (640 x 512),
// a frame of known grays, the camera state with its additional lines, and an
// installed temperature table so that every measured temperature is exact.
//
//   PrinterRig rig;                       // float camera (sensor type 80), version 1
//   TavixSDK::TempPrinter printer(&rig.analyzer());
//   LogCapture log;                       // records from here on
//
// Grays of the frame: 8000 everywhere (20.0 degC), 9000 at kHot (25.0 degC)
// and 7000 at kCold (-12.5 degC).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <TavixSDK/TavixTA.h>
#include <TavixSDK/TempAnalyzer.h>
#include <TavixSDK/TempPrinter.h>

#include "tests/support/Camera.h"
#include "tests/support/CameraInputs.h"
#include "tests/support/LogCapture.h"

namespace printer_test {

using namespace TavixSDK;

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 512;
constexpr Coordinate2D kHot{100, 50};
constexpr Coordinate2D kCold{200, 60};
constexpr uint16_t kBackgroundGray = 8000;
constexpr uint16_t kHotGray = 9000;
constexpr uint16_t kColdGray = 7000;

using tavix_test::inputs::blockOf;

inline std::vector<uint8_t> bytesOf(const SharedBlock& block)
{
    return std::vector<uint8_t>(block.data.get(), block.data.get() + block.size);
}

// Additional lines of one camera state: two rows of frame-width words.
// Row 0: sensor temperature 1 and the cavity at 30 degC (1500 counts of
// 0.02 degC), sensor 4 at 29 degC, sensors 5 and 2 at 28 degC; gain, flags
// and range 0. Row 1 is zero.
inline std::vector<uint8_t> additionalLinesBytes(uint32_t width = kWidth)
{
    std::vector<uint16_t> words(2 * width, 0);
    words[0] = 1500;
    words[1] = 1500;
    words[2] = 1450;
    words[20] = 1400;
    words[27] = 1400;
    std::vector<uint8_t> bytes(words.size() * 2);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

inline std::vector<uint8_t> frameBytes()
{
    std::vector<uint16_t> grays(kWidth * kHeight, kBackgroundGray);
    grays[kHot.y * kWidth + kHot.x] = kHotGray;
    grays[kCold.y * kWidth + kCold.x] = kColdGray;
    std::vector<uint8_t> bytes(grays.size() * 2);
    std::memcpy(bytes.data(), grays.data(), bytes.size());
    return bytes;
}

inline RawDataInfo frameOf(const std::vector<uint8_t>& bytes, uint32_t width = kWidth, uint32_t height = kHeight)
{
    RawDataInfo raw;
    raw.resolution = {width, height};
    raw.data = blockOf(bytes);
    return raw;
}

inline TempInitParameters cameraParameters(int32_t algoVersion = 1,
                                           uint32_t sensorType = tavix_test::camera::kSensorType)
{
    TempInitParameters p = tavix_test::inputs::cameraParameters(
        algoVersion, algoVersion == 5 ? tavix_test::camera::integerBlock() : tavix_test::camera::floatBlock());
    p.sensorType = sensorType;
    p.tempDriftType = 1;
    return p;
}

// 23 degC air at 45 %, optics fully transmitting at 25 degC.
inline MeasureModelParameters cameraState()
{
    MeasureModelParameters m;
    m.ambientTemperature = 23 * 8192;
    m.humidity = 45;
    m.opticalTransmittance = 8192;
    m.opticalTemperature = 25 * 8192;
    m.baseGray = 3438;
    m.additionalLines = blockOf(additionalLinesBytes());
    return m;
}

// A float temperature table (degC per gray) in which the frame's grays have
// exact temperatures; every other entry is computed on first use.
inline SharedBlock temperatureTable()
{
    std::vector<float> table(16384, -300.0f);
    table[kBackgroundGray] = 20.0f;
    table[kHotGray] = 25.0f;
    table[kColdGray] = -12.5f;
    std::vector<uint8_t> bytes(table.size() * 4);
    std::memcpy(bytes.data(), table.data(), bytes.size());
    return blockOf(bytes);
}

inline MeasureExpertParameters objectParameters(int32_t reflectedC, uint32_t distanceM, uint32_t emissivity)
{
    MeasureExpertParameters e;
    e.reflectedTemperature = reflectedC * 8192;
    e.distance = distanceM * 8192;
    e.emissivity = emissivity;
    return e;
}

// The object parameters the analyzer holds are `expected`.
inline void expectObjectHeld(TempAnalyzer& analyzer, const MeasureExpertParameters& expected)
{
    MeasureExpertParameters held;
    ASSERT_TRUE(analyzer.expertConfig(held));
    EXPECT_EQ(held.reflectedTemperature, expected.reflectedTemperature);
    EXPECT_EQ(held.distance, expected.distance);
    EXPECT_EQ(held.emissivity, expected.emissivity);
}

inline MeasureRule rule(uint32_t type, const std::string& name, std::vector<Coordinate2D> points,
                        MeasureExpertParameters expert = objectParameters(20, 5, 62259))
{
    MeasureRule r;
    r.type = type;
    r.name = name;
    r.points = std::move(points);
    r.expertConfig = expert;
    return r;
}

// A spot rule at the hot pixel with the default object parameters: the
// rule the plug-in report tests print.
inline MeasureRule spotRule() { return rule(2, "spot", {kHot}); }

// The measurement parameters a report sends, as MTLogParams names them; the
// plug-in's request carries the same values at offsets of its own.
struct LogParamValues {
    uint8_t integerAlgorithm, sseFlag, dtcFlag, lensType;
    uint32_t sensorType;
    float opticalTransmittance, opticalTemperature, ambientTemperature, humidity;
    int32_t baseGray;
    uint32_t lensGrays[4];
    int32_t lensRatios[4];
    float reflectedTemperature, distance, emissivity;
};

inline LogParamValues valuesOf(const TempPrinter::MTLogParams& p)
{
    LogParamValues v{p.integerAlgorithm, p.sseFlag, p.dtcFlag, p.lensType, p.sensorType,
                     p.opticalTransmittance, p.opticalTemperature, p.ambientTemperature, p.humidity, p.baseGray,
                     {}, {}, p.reflectedTemperature, p.distance, p.emissivity};
    std::memcpy(v.lensGrays, p.lensGrays, sizeof v.lensGrays);
    std::memcpy(v.lensRatios, p.lensRatios, sizeof v.lensRatios);
    return v;
}

inline void expectValues(const LogParamValues& got, const LogParamValues& want)
{
    EXPECT_EQ(got.integerAlgorithm, want.integerAlgorithm);
    EXPECT_EQ(got.sseFlag, want.sseFlag);
    EXPECT_EQ(got.dtcFlag, want.dtcFlag);
    EXPECT_EQ(got.lensType, want.lensType);
    EXPECT_EQ(got.sensorType, want.sensorType);
    EXPECT_EQ(got.opticalTransmittance, want.opticalTransmittance);
    EXPECT_EQ(got.opticalTemperature, want.opticalTemperature);
    EXPECT_EQ(got.ambientTemperature, want.ambientTemperature);
    EXPECT_EQ(got.humidity, want.humidity);
    EXPECT_EQ(got.baseGray, want.baseGray);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(got.lensGrays[i], want.lensGrays[i]) << i;
        EXPECT_EQ(got.lensRatios[i], want.lensRatios[i]) << i;
    }
    EXPECT_EQ(got.reflectedTemperature, want.reflectedTemperature);
    EXPECT_EQ(got.distance, want.distance);
    EXPECT_EQ(got.emissivity, want.emissivity);
}

// What the rig's camera reports with the analyzer's object at 20 degC
// reflected and a rule of 2 m and emissivity 0.5 (objectParameters(30, 2,
// 32768)): sensor 80, full transmittance, optics at 25 degC, air at 23 degC
// and 45 %, and the default lens values (no lens calibration of its own).
inline LogParamValues cameraReportValues(uint8_t integerAlgorithm)
{
    return {integerAlgorithm, 0, 1, 0, 80, 1.0f, 25.0f, 23.0f, 45.0f, 3438,
            {2500, 2500, 2500, 2500}, {50000, 50000, 50000, 50000}, 20.0f, 2.0f, 0.5f};
}

// Each of `calls` reports of the spot rule fails and leaves the host's text.
inline void expectSpotReportsFail(TempPrinter& printer, int calls = 1)
{
    for (int i = 0; i < calls; ++i) {
        SCOPED_TRACE(i);
        std::string text = "write:abc";
        EXPECT_FALSE(printer.outputMTLog(text, spotRule()));
        EXPECT_EQ(text, "write:abc");
    }
}

struct PrinterRig {
    std::vector<uint8_t> frame = frameBytes();
    std::vector<uint8_t> lines = additionalLinesBytes();
    std::unique_ptr<TempAnalyzer> owned;

    // withFrame and withState false leave the analyzer without a frame or
    // without a camera state (no additional lines).
    explicit PrinterRig(int32_t algoVersion = 1, bool withFrame = true, bool withState = true,
                        uint32_t sensorType = tavix_test::camera::kSensorType)
        : owned(new TempAnalyzer(cameraParameters(algoVersion, sensorType), mResolution{kWidth, kHeight}))
    {
        if (withFrame) {
            EXPECT_TRUE(owned->changeSrc(frameOf(frame)));
        }
        if (withState) {
            EXPECT_TRUE(owned->setModelConfig(cameraState()));
        }
        if (algoVersion != 5) {
            EXPECT_TRUE(owned->setTemperatureTable(temperatureTable()));
        }
    }
    TempAnalyzer& analyzer() { return *owned; }
};

// Log records written from construction on, read back from a file of the
// test's own.
class LogCapture : public tavix_test::LogCapture {
public:
    using Record = tavix_test::LogRecord;

    LogCapture() : tavix_test::LogCapture(freshFile(), 0xF) {}
    ~LogCapture()
    {
        std::error_code ignored;
        std::filesystem::remove(file(), ignored);
    }

private:
    static std::filesystem::path freshFile()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            ("tavix_printer_" + std::to_string(::getpid()) + "_" + info->name() + ".log");
        std::filesystem::remove(path);
        return path;
    }
};

// The lines of a report, each without its line feed; a last line without
// one shows as a trailing "<no line feed>" entry.
inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            lines.push_back("<no line feed>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace printer_test
