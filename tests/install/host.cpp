// A host that sees only the installed interface: it links every family of
// exported classes and checks a few of their documented results, so that a
// class or operation missing from the library's exports fails here. The
// staged install carries a print plug-in beside libTavixSDK.so, which the
// library must find through its own run path.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <TavixSDK/CalculatorFactroy.h>
#include <TavixSDK/GrayCalculator.h>
#include <TavixSDK/ITempCalculator.h>
#include <TavixSDK/RegionFactory.h>
#include <TavixSDK/TavixSDKTypes.h>
#include <TavixSDK/TavixTA.h>
#include <TavixSDK/TempAnalyzer.h>
#include <TavixSDK/TempMatrix.h>
#include <TavixSDK/TempPrinter.h>

using namespace TavixSDK;

static int fail(const char* what)
{
    std::printf("failed: %s (last error 0x%X)\n", what, TavixTA::lastError());
    return 1;
}

static SharedBlock zeroBlock(uint64_t size)
{
    SharedBlock b;
    b.allocate(size);
    std::memset(b.data.get(), 0, size);
    return b;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        return fail("usage: host LOGFILE");
    }
    const mVersion v = TavixTA::version();
    if (v.major != 1 || v.minor != 0 || v.revision != 0 || v.year != 24 || v.month != 4 || v.day != 10) {
        return fail("version");
    }
    if (TavixTA::lastError() != 0) {
        return fail("lastError on a fresh thread");
    }
    uint32_t other = 1;
    std::thread([&other] { other = TavixTA::lastError(); }).join();
    if (other != 0) {
        return fail("lastError on another thread");
    }

    SharedBlock block;
    if (block.allocate(256).size != 256 || !block.data) {
        return fail("SharedBlock::allocate");
    }

    TavixTA::setLogLevel(static_cast<VerboseLevel>(VerboseWarning | VerboseError));
    TavixTA::setOutputFilePath(argv[1]);
    if (!std::ifstream(argv[1])) {
        return fail("log file not opened");
    }

    // Regions: the rectangle (100, 100)-(199, 199) from a rule.
    RuleBaseInfo rect;
    rect.type = 4;
    rect.points = {{100, 100}, {199, 199}};
    const std::shared_ptr<Region> region = RegionFactory::create(rect);
    if (!region || region->pointsPtr()->size() != 10000 || region->centerPoint() != Coordinate2D{150, 150}) {
        return fail("RegionFactory rectangle");
    }

    // Gray from temperature on the line (8000, 20 degC)-(9000, 30 degC).
    uint16_t gray = 0;
    if (!GrayCalculator(8000, 20 * 8192, 9000, 30 * 8192).gray(gray, 25 * 8192) || gray != 8500) {
        return fail("GrayCalculator line");
    }

    // A 2 x 2 float image, read back in 1/8192 degC.
    IRDataInfo image;
    image.width = 2;
    image.height = 2;
    image.data.allocate(4 * sizeof(float));
    const float values[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    std::memcpy(image.data.data.get(), values, sizeof(values));
    TempMatrix matrix(image);
    int32_t t = 0;
    if (!matrix.temp(t, Coordinate2D{1, 0}) || t != 2 * 8192) {
        return fail("TempMatrix");
    }

    // Calculators through the factory: deleted through the interface.
    TempInitParameters noCalibration;
    noCalibration.algoVersion = TempVersion::AlgoVersion1;
    const mResolution size{64, 64};
    std::unique_ptr<ITempCalculator> calculator(CalculatorFactroy::create(noCalibration, size));
    if (!calculator || calculator->tempTruncation(25.37f) != 207257) {
        return fail("CalculatorFactroy and tempTruncation");
    }

    // An analyzer refuses a missing region with 0x57.
    TempAnalyzer analyzer(noCalibration, size);
    MeasurementStats stats;
    if (analyzer.regionStats(stats, nullptr) || TavixTA::lastError() != 0x57) {
        return fail("TempAnalyzer::regionStats without a region");
    }

    // The print plug-in: a frame and a camera state with additional lines are
    // all the report needs. The decoupling calculator keeps the camera state
    // even though this camera has no calibration block.
    TempInitParameters decoupling = noCalibration;
    decoupling.algoVersion = TempVersion::AlgoVersion2;
    TempAnalyzer reported(decoupling, size);
    RawDataInfo frame;
    frame.resolution = size;
    frame.data = zeroBlock(2 * 64 * 64);
    MeasureModelParameters state;
    state.additionalLines = zeroBlock(4 * 64);
    reported.changeSrc(frame);
    reported.setModelConfig(state);
    std::string text;
    if (!TempPrinter(&reported).outputMTLog(text, MeasureRule()) || text != "quenfold: 64 x 64") {
        std::printf("plug-in report: '%s'\n", text.c_str());
        return fail("print plug-in beside the library");
    }

    std::printf("host ok\n");
    return 0;
}
