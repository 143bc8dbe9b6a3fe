// Several analyzers made by clone, each on a thread of its own, measure the
// same frame and the same regions while dumping through the debug tool they
// share: every thread gets the results of the source, and every thread's last
// error is its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <TavixSDK/TavixTA.h>
#include <TavixSDK/TempAnalyzer.h>

#include "tests/support/AnalyzerSeam.h"
#include "frame/LastError.h"
#include "tests/api/AnalyzerRig.h"
#include "tests/api/LogCapture.h"
#include "tests/support/ScratchDirectory.h"

using namespace TavixSDK;

namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 3;

// What one round measures; compared field by field.
struct Result {
    std::vector<MeasurementStats> stats;
    int32_t pixel = 0;
    int32_t grayTemperature = 0;
    uint16_t grayBack = 0;
};

bool sameStats(const MeasurementStats& a, const MeasurementStats& b)
{
    if (a.maxGray != b.maxGray || a.minGray != b.minGray || a.avgGray != b.avgGray || a.centerGray != b.centerGray ||
        a.avgTemperature != b.avgTemperature || a.points.size() != b.points.size())
        return false;
    for (auto [p, q] : {std::pair{&a.maxPoint, &b.maxPoint}, std::pair{&a.minPoint, &b.minPoint},
                        std::pair{&a.centerPoint, &b.centerPoint}}) {
        if (!(p->position == q->position) || p->temperature != q->temperature) return false;
    }
    for (size_t i = 0; i < a.points.size(); ++i) {
        if (!(a.points[i].position == b.points[i].position) || a.points[i].temperature != b.points[i].temperature)
            return false;
    }
    return true;
}

bool sameResult(const Result& a, const Result& b)
{
    if (a.stats.size() != b.stats.size() || a.pixel != b.pixel || a.grayTemperature != b.grayTemperature ||
        a.grayBack != b.grayBack)
        return false;
    for (size_t i = 0; i < a.stats.size(); ++i) {
        if (!sameStats(a.stats[i], b.stats[i])) return false;
    }
    return true;
}

// One round on one analyzer; false when any call fails.
bool measureRound(TempAnalyzer& a, const std::vector<std::shared_ptr<Region>>& regions, Result& r)
{
    bool ok = a.setModelConfig(apitest::cameraState());  // dumps through the shared tool
    r.stats.assign(regions.size(), MeasurementStats{});
    for (size_t i = 0; i < regions.size(); ++i) ok = a.regionStats(r.stats[i], regions[i]) && ok;
    ok = a.calculate(r.pixel, Coordinate2D{300, 450}) && ok;
    ok = a.calculate(r.grayTemperature, uint16_t(5070)) && ok;
    MeasurementStats s;
    GrayCalculator g = a.regionStatsETC(s, regions.back());
    ok = g && g.gray(r.grayBack, 50 * 8192) && ok;
    return ok;
}

class AnalyzerThreads : public tavix_test::InScratchDirectory<::testing::TestWithParam<int>> {
protected:
    AnalyzerThreads() : InScratchDirectory("tavix_threads") {}
    void SetUp() override
    {
        apitest::LogCapture::path();  // logging set up before any thread runs
    }
};

TEST_P(AnalyzerThreads, ClonesOnTheirOwnThreadsMeasureAlikeWithTheirOwnLastErrors)
{
    const int version = GetParam();
    auto source = apitest::rigAnalyzer(version);
    source->setDebugEnabled();

    const std::vector<std::shared_ptr<Region>> regions = {
        std::make_shared<RectRegion>(Rectangle{{0, 0}, {639, 511}}),
        std::make_shared<RectRegion>(Rectangle{{280, 430}, {320, 470}}),
        std::make_shared<EllipseRegion>(Rectangle{{430, 320}, {570, 440}}),
        std::make_shared<PolygonRegion>(
            std::vector<Coordinate2D>{{100, 150}, {220, 160}, {230, 420}, {120, 460}, {60, 300}}),
        std::make_shared<PointRegion>(Coordinate2D{150, 300}),
    };
    // Shared regions get their pixel lists before they are shared.
    for (const auto& r : regions) ASSERT_NE(r->pointsPtr(), nullptr);

    Result reference;
    ASSERT_TRUE(measureRound(*source, regions, reference));

    std::vector<std::unique_ptr<TempAnalyzer>> clones;
    for (int i = 0; i < kThreads; ++i) {
        clones.emplace_back(source->clone());
        ASSERT_EQ(seam::debugToolOf(*clones.back()), seam::debugToolOf(*source));
    }

    // Each thread raises a failure of its own after every round.
    struct Outcome {
        bool measured = true;
        bool identical = true;
        uint32_t errorBefore = 0xFFFFFFFF;  // a fresh thread reads 0
        uint32_t errorAfter = 0;
        std::string messageAfter;
    };
    std::vector<Outcome> outcomes(kThreads);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            TempAnalyzer& a = *clones[i];
            Outcome& o = outcomes[i];
            o.errorBefore = TavixTA::lastError();
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();
            for (int round = 0; round < kRounds; ++round) {
                Result r;
                o.measured = measureRound(a, regions, r) && o.measured;
                o.identical = sameResult(r, reference) && o.identical;
                switch (i % 4) {
                case 0: {
                    SharedBlock wrong;
                    wrong.allocate(12);
                    a.setTemperatureTable(wrong);  // 0x57
                    break;
                }
                case 1: {
                    MeasureModelParameters m = apitest::cameraState();
                    m.additionalLines.size = 8;
                    a.setModelConfig(m);  // dumped, then 0x5066
                    break;
                }
                case 2: {
                    MeasurementStats s;
                    a.regionStats(s, std::make_shared<RectRegion>(Rectangle{{600, 500}, {700, 520}}));  // 0x57
                    break;
                }
                default:
                    a.setDebugEnabled();  // 0x5003, empty message
                    break;
                }
            }
            o.errorAfter = TavixTA::lastError();
            o.messageAfter = LastError::message;
        });
    }
    for (auto& t : threads) t.join();

    const uint32_t codes[4] = {0x57, 0x5066, 0x57, 0x5003};
    const char* messages[4] = {"Input temperature table is invalid.", "Additional lines set failed.",
                               "Input pos is outside.", ""};
    for (int i = 0; i < kThreads; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(outcomes[i].measured);
        EXPECT_TRUE(outcomes[i].identical);
        EXPECT_EQ(outcomes[i].errorBefore, 0u);
        EXPECT_EQ(outcomes[i].errorAfter, codes[i % 4]);
        EXPECT_EQ(outcomes[i].messageAfter, messages[i % 4]);
    }

    // Whole lines only: every dump is seven lines, never mixed within a line.
    std::ifstream in("TempDebugInfo/TempParam.txt", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    int dumps = 1 + kThreads * kRounds;  // the reference round and every thread's rounds
    for (int i = 0; i < kThreads; ++i)
        if (i % 4 == 1) dumps += kRounds;  // the refused states are dumped too
    EXPECT_EQ(lines.size(), size_t(7) * dumps);
    const std::vector<std::string> expected = {"Env temp: 23.000000",    "Humidity: 50",
                                               "Optical temp: 28.000000", "Optical transmittance: 1.000000",
                                               "Base Gray: " + std::to_string(apitest::cameraState().baseGray),
                                               "ReviseRate1: 0",         "ReviseRate2: 0"};
    for (const std::string& line : lines) {
        EXPECT_NE(std::find(expected.begin(), expected.end(), line), expected.end()) << line;
    }
    for (const std::string& e : expected) {
        EXPECT_EQ(std::count(lines.begin(), lines.end(), e), dumps) << e;
    }

    // The source is untouched by its clones and still measures alike.
    Result after;
    ASSERT_TRUE(measureRound(*source, regions, after));
    EXPECT_TRUE(sameResult(after, reference));
}

INSTANTIATE_TEST_SUITE_P(Versions, AnalyzerThreads, ::testing::ValuesIn(apitest::kVersions));

}  // namespace
