#pragma once
// A scripted calculator: each operation records its call and arguments and
// returns what the test set. Put behind an analyzer with
// seam::installCalculator, it shows what the analyzer forwards and how it
// treats results and exceptions.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <TavixSDK/ITempCalculator.h>

namespace apitest {

using namespace TavixSDK;

class FakeCalculator : public ITempCalculator {
public:
    struct Log {
        std::vector<std::string> calls;  // operation names in call order
        int32_t lastGrayArg = -1;
        int32_t lastTemperatureArg = 0;
        Coordinate2D lastPosition{};
        RawDataInfo lastFrame;
        MeasureModelParameters lastModel;
        MeasureExpertParameters lastExpert;
        SharedBlock lastInstalled;
        const PointList* lastList = nullptr;
    };

    explicit FakeCalculator(const TempInitParameters& p = {}, const mResolution& r = {4, 4}) : ITempCalculator(p, r) {}

    // Results and outputs the operations give.
    bool result = true;
    int32_t temperatureOut = 0;
    uint16_t grayOut = 0;
    bool throwInCalculate = false;
    // Fills the output of measureWithSpecialPt; default: one entry per point
    // with temperature 100 * index, extremes from the first and last entry.
    std::function<bool(std::vector<MeasurementPoint>&, MeasureSpecialPoints&, const PointList&)> measureScript;
    // Stores the frame (as the base does) when true.
    bool storeFrame = true;

    std::shared_ptr<Log> log = std::make_shared<Log>();

    bool changeSrc(const RawDataInfo& frame) override
    {
        log->calls.push_back("changeSrc");
        log->lastFrame = frame;
        if (storeFrame) ITempCalculator::changeSrc(frame);
        return result;
    }
    bool setModelConfig(const MeasureModelParameters& m) override
    {
        log->calls.push_back("setModelConfig");
        log->lastModel = m;
        ITempCalculator::setModelConfig(m);
        return result;
    }
    bool setExpertConfig(const MeasureExpertParameters& e) override
    {
        log->calls.push_back("setExpertConfig");
        log->lastExpert = e;
        ITempCalculator::setExpertConfig(e);
        return result;
    }
    SharedBlock createTemperatureTable() override
    {
        log->calls.push_back("createTemperatureTable");
        SharedBlock b;
        b.allocate(65536);
        return b;
    }
    bool calculate(int32_t& t, const uint16_t gray) override
    {
        log->calls.push_back("calculate(gray)");
        log->lastGrayArg = gray;
        t = temperatureOut;
        if (throwInCalculate) throw std::runtime_error("scripted");
        return result;
    }
    bool calculate(int32_t& t, const Coordinate2D& position) override
    {
        log->calls.push_back("calculate(position)");
        log->lastPosition = position;
        t = temperatureOut;
        if (throwInCalculate) throw 42;  // not even a std::exception
        return result;
    }
    bool gray(uint16_t& g, const int32_t t) override
    {
        log->calls.push_back("gray");
        log->lastTemperatureArg = t;
        g = grayOut;
        return result;
    }
    bool measure(std::vector<MeasurementPoint>& out, const PointList& points) override
    {
        log->calls.push_back("measure");
        log->lastList = &points;
        out.assign(points.size(), MeasurementPoint{});
        return result;
    }
    bool measureWithSpecialPt(std::vector<MeasurementPoint>& out, MeasureSpecialPoints& special,
                              const PointList& points) override
    {
        log->calls.push_back("measureWithSpecialPt");
        log->lastList = &points;
        if (measureScript) return measureScript(out, special, points);
        out.clear();
        for (size_t i = 0; i < points.size(); ++i) out.push_back({points[i], int32_t(100 * i)});
        if (!out.empty()) {
            special.minPoint = out.front();
            special.minGray = 1;
            special.maxPoint = out.back();
            special.maxGray = 2;
            special.avgGray = 3;
            special.avgTemperature = 4;
        }
        return result;
    }
    ITempCalculator* clone() const override
    {
        log->calls.push_back("clone");
        return new FakeCalculator(*this);
    }
    void enableAlgorithmPrint() override { log->calls.push_back("enableAlgorithmPrint"); }
    void disableAlgorithmPrint() override { log->calls.push_back("disableAlgorithmPrint"); }
    void setDebugEnabled() override { log->calls.push_back("setDebugEnabled"); }
    bool calibFileVersion(mVersion&) override
    {
        log->calls.push_back("calibFileVersion");
        return result;
    }
    bool getConfig(int32_t& value, const int32_t) override
    {
        log->calls.push_back("getConfig");
        value = 0;
        return result;
    }
    void convertExpertConfig(float out[3], const MeasureExpertParameters&) override
    {
        log->calls.push_back("convertExpertConfig");
        out[0] = out[1] = out[2] = 0.0f;
    }

    // Copies share the call log, so a test sees what a clone did.
    FakeCalculator(const FakeCalculator& other) = default;
};

}  // namespace apitest
