// The demo host: a host of the installed interface only. It makes the raw
// frame of a synthetic scene for the test camera, measures four regions of it
// with an analyzer of each calculator (algorithm versions 1, 2 and 5), prints
// their statistics in degC and the configuration report of its rules, and
// writes the measured frame as a false-colour PNG with the regions outlined.
//
//   tavix_demo [output.png]        (default: tavix_demo.png)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <TavixSDK/CalculatorFactroy.h>
#include <TavixSDK/ITempCalculator.h>
#include <TavixSDK/MeasureRule.h>
#include <TavixSDK/Region.h>
#include <TavixSDK/RegionFactory.h>
#include <TavixSDK/TavixTA.h>
#include <TavixSDK/TempAnalyzer.h>
#include <TavixSDK/TempPrinter.h>

#include "DemoScene.h"
#include "FalseColour.h"
#include "tests/support/Camera.h"  // the test camera's description and calibration blocks (header only)

using namespace TavixSDK;
namespace camera = tavix_test::camera;

namespace {

constexpr float kUnit = 1.0f / 8192.0f;  // the interface's temperatures are 1/8192 degC
// The measurements must give back the scene the frame was made of: within the
// 0.1 degC truncation of the results, the gray steps of the frame and the
// fixed-point variant's own difference of up to about 0.35 degC.
constexpr float kSceneTolerance = 0.5f;

float celsius(int32_t t) { return static_cast<float>(t) * kUnit; }

bool failed(const char* what)
{
    std::printf("  %s failed: last error 0x%X\n", what, TavixTA::lastError());
    return false;
}

// The test camera's static description for one algorithm version: version 5
// takes the calibration block in the integer layout.
TempInitParameters cameraDescription(TempVersion::TempMeasureAlgoVer version)
{
    TempInitParameters p;
    p.algoVersion = version;
    p.sensorType = camera::kSensorType;
    p.opticalZoom = 512;  // the standard lens, zoom 1.0
    const std::vector<uint8_t> block =
        version == TempVersion::AlgoVersion5 ? camera::writeIntegerBlock() : camera::writeFloatBlock();
    p.calibFile.allocate(block.size());
    std::memcpy(p.calibFile.data.get(), block.data(), block.size());
    return p;
}

// The object: emissivity 0.95, reflected temperature 23 degC, 5 m away.
MeasureExpertParameters objectParameters()
{
    MeasureExpertParameters e;
    e.reflectedTemperature = 23 * 8192;
    e.distance = 5 * 8192;
    e.emissivity = 62259;  // 0.95 x 65536
    return e;
}

MeasureRule rule(uint32_t type, const char* name, std::vector<Coordinate2D> points)
{
    MeasureRule r;
    r.type = type;
    r.name = name;
    r.points = std::move(points);
    r.expertConfig = objectParameters();
    return r;
}

Coordinate2D at(float x, float y) { return {static_cast<uint32_t>(std::lround(x)), static_cast<uint32_t>(std::lround(y))}; }

// The measurement rules: the whole frame, a rectangle around the hot spot, an
// ellipse over the torso and a hexagon around the head.
std::vector<MeasureRule> measurementRules(const demo::Layout& l)
{
    std::vector<Coordinate2D> hexagon;
    for (int k = 0; k < 6; ++k) {
        const float a = static_cast<float>(k) * 3.14159265f / 3.0f;
        hexagon.push_back(at(l.headX + (l.headR + 10.0f) * std::cos(a), l.headY + (l.headR + 10.0f) * std::sin(a)));
    }
    return {
        rule(1, "global", {{0, 0}, {demo::kWidth - 1, demo::kHeight - 1}}),
        rule(4, "hotspot", {at(l.hotX - 30, l.hotY - 30), at(l.hotX + 30, l.hotY + 30)}),
        rule(6, "torso", {at(l.torsoX - l.torsoRx, l.torsoY - l.torsoRy), at(l.torsoX + l.torsoRx, l.torsoY + l.torsoRy)}),
        rule(5, "head", hexagon),
    };
}

struct Measured {
    std::string name;
    std::shared_ptr<Region> region;
    MeasurementStats stats;
};

// How far the measured maximum and minimum of a region lie from the scene's
// own values over the same pixels. (The average is the temperature of the
// region's mean gray value, not the mean of its temperatures.)
float offScene(const MeasurementStats& s, const Region::PointList& pixels, const std::vector<float>& scene)
{
    float hi = -1000.0f, lo = 1000.0f;
    for (const Coordinate2D& p : pixels) {
        const float c = scene[static_cast<size_t>(p.y) * demo::kWidth + p.x];
        hi = std::max(hi, c);
        lo = std::min(lo, c);
    }
    return std::max(std::fabs(celsius(s.maxPoint.temperature) - hi), std::fabs(celsius(s.minPoint.temperature) - lo));
}

// Measures every rule's region on the analyzer's current frame with the
// rule's object parameters and prints one table row per region, with how far
// its extremes lie from the scene the frame was made of.
bool measureRules(TempAnalyzer& analyzer, const std::vector<MeasureRule>& rules, const std::vector<float>& scene,
                  std::vector<Measured>& out)
{
    bool ok = true;
    std::printf("  region     max °C  at            min °C   avg °C  centre °C  off scene\n");
    for (const MeasureRule& r : rules) {
        Measured m;
        m.name = r.name;
        m.region = RegionFactory::create(r);
        if (!m.region || !analyzer.setExpertConfig(r.expertConfig) || !analyzer.regionStats(m.stats, m.region)) {
            ok = failed(r.name.c_str());
            continue;
        }
        const MeasurementStats& s = m.stats;
        char position[32];
        std::snprintf(position, sizeof(position), "(%u, %u)", s.maxPoint.position.x, s.maxPoint.position.y);
        char centre[16] = "-";  // shapes without a centre pixel
        const Coordinate2D c = m.region->centerPoint();
        if (c.x != 0xFFFFFFFFu || c.y != 0xFFFFFFFFu)
            std::snprintf(centre, sizeof(centre), "%.2f", static_cast<double>(celsius(s.centerPoint.temperature)));
        const float off = offScene(s, *m.region->pointsPtr(), scene);
        std::printf("  %-8s %8.2f  %-11s %8.2f %8.2f %10s  %6.2f °C\n", r.name.c_str(),
                    static_cast<double>(celsius(s.maxPoint.temperature)), position,
                    static_cast<double>(celsius(s.minPoint.temperature)),
                    static_cast<double>(celsius(s.avgTemperature)), centre, static_cast<double>(off));
        if (!(off <= kSceneTolerance)) {
            std::printf("  %s lies %.2f °C off the scene\n", r.name.c_str(), static_cast<double>(off));
            ok = false;
        }
        out.push_back(std::move(m));
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string pngPath = argc > 1 ? argv[1] : "tavix_demo.png";
    TavixTA::setLogLevel(VerboseError);
    TavixTA::setOutputFilePath("");  // failures are logged to the console

    const mVersion v = TavixTA::version();
    std::printf("TavixSDK %u.%u.%u (20%02u-%02u-%02u), test camera %s %ux%u, sensor type %u\n", v.major, v.minor,
                v.revision, v.year, v.month, v.day, camera::kModel, demo::kWidth, demo::kHeight, camera::kSensorType);

    const demo::Layout layout;
    const std::vector<float> scene = demo::sceneTemperatures(layout);
    const mResolution resolution{demo::kWidth, demo::kHeight};
    const MeasureModelParameters state = demo::cameraState(camera::kSentBaseGray[0]);
    const MeasureExpertParameters object = objectParameters();
    std::printf("scene: room about 22 °C, body about 34 °C, hot spot about 90 °C; air 23 °C, 50 %% humidity, "
                "emissivity 0.95, 5 m\n"
                "(avg: the temperature of a region's mean gray value; off scene: how far its max and min lie from "
                "the scene's)\n");

    // The camera's raw frame of the scene, made with the inverse conversion
    // (temperature to gray) of a calculator for this camera.
    std::unique_ptr<ITempCalculator> inverse(
        CalculatorFactroy::create(cameraDescription(TempVersion::AlgoVersion1), resolution));
    RawDataInfo frame;
    if (!inverse->setModelConfig(state) || !inverse->setExpertConfig(object) ||
        !demo::rawFrame(scene, [&](uint16_t& g, int32_t t) { return inverse->gray(g, t); }, frame)) {
        failed("making the raw frame");
        return 1;
    }
    mVersion calib;
    if (inverse->calibFileVersion(calib))
        std::printf("calibration block %u.%u.%u of 20%02u-%02u-%02u\n", calib.major, calib.minor, calib.revision,
                    calib.year, calib.month, calib.day);

    const std::vector<MeasureRule> rules = measurementRules(layout);
    const struct {
        TempVersion::TempMeasureAlgoVer version;
        const char* name;
    } calculators[] = {{TempVersion::AlgoVersion1, "reductionism calculator, floating point"},
                       {TempVersion::AlgoVersion2, "decoupling calculator, floating point"},
                       {TempVersion::AlgoVersion5, "integer calculator, fixed point"}};

    bool ok = true;
    std::vector<Measured> shown;  // the first calculator's, for the picture
    std::string report;
    for (const auto& c : calculators) {
        std::printf("\nalgorithm version %d (%s):\n", static_cast<int>(c.version), c.name);
        TempAnalyzer analyzer(cameraDescription(c.version), resolution);
        if (!analyzer.changeSrc(frame) || !analyzer.setModelConfig(state)) {
            ok = failed("feeding the frame and the camera state");
            continue;
        }
        std::vector<Measured> measured;
        ok = measureRules(analyzer, rules, scene, measured) && ok;
        if (shown.empty()) {
            shown = std::move(measured);
            TempPrinter printer(&analyzer);
            printer.outputTALog(report, rules);
        }
    }

    std::printf("\nconfiguration report of the version 1 analyzer for its rules:\n%s", report.c_str());

    if (shown.empty() || shown.front().stats.points.size() != static_cast<size_t>(demo::kWidth) * demo::kHeight) {
        std::printf("\nno full-frame measurement to draw\n");
        return 1;
    }
    std::vector<float> measuredFrame(static_cast<size_t>(demo::kWidth) * demo::kHeight, 0.0f);
    for (const MeasurementPoint& p : shown.front().stats.points) {
        if (p.position.x < demo::kWidth && p.position.y < demo::kHeight)
            measuredFrame[static_cast<size_t>(p.position.y) * demo::kWidth + p.position.x] = celsius(p.temperature);
    }
    std::vector<demo::Outline> outlines;
    for (const Measured& m : shown) outlines.push_back({m.name, *m.region->pointsPtr(), m.stats.maxPoint.position});
    if (!demo::writeFalseColour(pngPath, demo::kWidth, demo::kHeight, measuredFrame, outlines)) {
        std::printf("\ncould not write %s\n", pngPath.c_str());
        return 1;
    }
    std::printf("\nfalse-colour picture of the measured frame: %s\n", pngPath.c_str());
    return ok ? 0 : 1;
}
