// The hottest and the coldest pixel of a point list, and of a region, by the
// rule a host relies on: walking the entries in list order, the maximum is
// the first entry of the largest temperature, a tie going to the larger
// gray; the minimum the first of the smallest temperature, a tie going to
// the smaller gray; equal temperature and equal gray keep the earlier entry.
//
// Seeded random inputs reach every path of the measuring loop: lists across
// every block edge up to the full frame, in row order, reversed, shuffled
// and with repeats; tables fresh, installed while filling, installed and
// filled, and written by the host (falling, rising in plateaus, up and down,
// saturating, with entries not yet computed); and, for the floating-point
// calculators, per-pixel factors that make equal grays measure differently
// and a lower gray hotter than a higher one. The expected extremes are the
// rule applied here to the call's own entries and the frame's grays; the
// entries themselves are checked against the list form without statistics
// and against the single-pixel query.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <TavixSDK/Region.h>
#include <TavixSDK/TempAnalyzer.h>

#include "tests/measuring/MeasureRig.h"
#include "tests/measuring/PointLists.h"
#include "tests/support/AnalyzerSeam.h"
#include "tests/support/Rng.h"
#include "tests/support/Scene.h"

namespace tavix_measure_test {
namespace {

constexpr uint32_t kW = camera::kWidth;
constexpr uint32_t kH = camera::kHeight;
constexpr size_t kPixels = static_cast<size_t>(kW) * kH;

using tavix_test::Rng;

// ---- the rule ------------------------------------------------------------------

std::string pointText(const MeasurementPoint& m, uint16_t gray)
{
    return "(" + std::to_string(m.position.x) + ", " + std::to_string(m.position.y) + ") T " +
           std::to_string(m.temperature) + " gray " + std::to_string(gray);
}

// Empty when the call's extremes and average gray are the rule's.
std::string ruleMismatch(const RuleExtremes& want, const MeasurementPoint& maxPoint, uint16_t maxGray,
                         const MeasurementPoint& minPoint, uint16_t minGray, uint16_t avgGray)
{
    std::string out;
    if (maxPoint.position != want.maxPoint.position || maxPoint.temperature != want.maxPoint.temperature ||
        maxGray != want.maxGray) {
        out += " max " + pointText(maxPoint, maxGray) + ", rule " + pointText(want.maxPoint, want.maxGray) +
               " at entry " + std::to_string(want.maxAt) + ";";
    }
    if (minPoint.position != want.minPoint.position || minPoint.temperature != want.minPoint.temperature ||
        minGray != want.minGray) {
        out += " min " + pointText(minPoint, minGray) + ", rule " + pointText(want.minPoint, want.minGray) +
               " at entry " + std::to_string(want.minAt) + ";";
    }
    if (avgGray != want.avgGray) out += " avgGray " + std::to_string(avgGray) + ", rule " + std::to_string(want.avgGray) + ";";
    return out;
}

// ---- inputs --------------------------------------------------------------------

// Frames of the camera's size. The pool frames draw every pixel from a few
// dozen grays, so that temperatures tie across blocks all the time.
//
// The own-factor frame is made for the whole-degree table (4 grays a degree,
// 23 degC air): a background of 27 to 38 degC, which keeps the factor 1.0;
// pixels of 39 to 55 degC, which take their own factor (1.25 or 1.5 brings
// 39, 42, 45 ... down to whole degrees, to the bit as the background's
// values); and a few pixels of exactly 26 degC, the value 39 degC takes
// with the factor 1.5. The coldest pixel is then as often one of its own
// factor as one of a gray of that value.
enum class FrameKind { Pool, Scene, Sparse, OwnFactors };
constexpr FrameKind kFrameKinds[] = {FrameKind::Pool, FrameKind::Scene, FrameKind::Sparse, FrameKind::OwnFactors};
const char* frameName(FrameKind f)
{
    switch (f) {
        case FrameKind::Pool: return "pool";
        case FrameKind::Scene: return "scene";
        case FrameKind::Sparse: return "sparse";
        case FrameKind::OwnFactors: return "own-factor";
    }
    return "?";
}

// Whole degrees, 4 grays a degree: gray 8000 is 0 degC, 8104 to 8107 26 degC,
// 8156 39 degC; nothing below -100 degC.
float wholeDegrees(uint32_t gray) { return std::max(-100.0f, static_cast<float>(static_cast<int32_t>(gray / 4) - 2000)); }

std::vector<uint16_t> makeFrame(FrameKind kind, Rng& g)
{
    std::vector<uint16_t> f(kPixels);
    switch (kind) {
        case FrameKind::Pool: {
            // Grays of about 8 to 110 degC: both sides of the band around the
            // 23 degC air where a pixel keeps the factor 1.0.
            std::vector<uint16_t> pool;
            for (int i = 0; i < 40; ++i) pool.push_back(static_cast<uint16_t>(g.in(2600, 11000)));
            for (size_t i = 0; i < kPixels; ++i) f[i] = pool[g.next() % pool.size()];
            break;
        }
        case FrameKind::Scene:
            f = tavix_test::scene::grays();
            break;
        case FrameKind::Sparse: {
            // A flat background with a few hot and cold pixels, some of equal
            // grays, placed at and beside block edges. Their grays lie a few
            // apart: a plateau of the table can hold them with grays between
            // that no pixel has.
            const uint16_t background = static_cast<uint16_t>(g.in(3000, 3400));
            std::fill(f.begin(), f.end(), background);
            const uint16_t hot[] = {9000, 9002, 9005, 9005};
            const uint16_t cold[] = {2600, 2602, 2605, 2605};
            const size_t at[] = {0, 15, 16, 17, 511, 512, 513, 1023, 1024, 16383, 16384, 16385, kPixels - 1};
            for (size_t a : at) {
                f[a] = g.chance(50) ? hot[g.next() % 4] : cold[g.next() % 4];
            }
            for (int i = 0; i < 200; ++i) f[g.next() % kPixels] = g.chance(50) ? hot[g.next() % 4] : cold[g.next() % 4];
            break;
        }
        case FrameKind::OwnFactors: {
            for (size_t i = 0; i < kPixels; ++i) f[i] = static_cast<uint16_t>(g.in(8108, 8155));
            for (int i = 0; i < 300; ++i) f[g.next() % kPixels] = static_cast<uint16_t>(g.in(8156, 8220));
            for (int i = 0; i < 60; ++i) f[g.next() % kPixels] = static_cast<uint16_t>(g.in(8104, 8107));
            break;
        }
    }
    return f;
}

// Per-pixel factors: patches of one factor, pixels of their own, and a few
// that are no factor at all (counted as 1.0).
void writeFactors(ITempCalculator* c, FrameKind frame, Rng& g)
{
    MT_HANDLE* h = floatHandleOf(c);
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->fsMap, nullptr);
    if (frame == FrameKind::OwnFactors) {
        const float kWhole[] = {1.0f, 1.25f, 1.5f};
        for (size_t i = 0; i < kPixels; ++i) h->fsMap[i] = kWhole[g.next() % 3];
        return;
    }
    const float kFactors[] = {0.5f, 0.8f, 1.0f, 1.0f, 1.25f, 2.0f, 3.7f};
    for (uint32_t y = 0; y < kH; y += 8) {
        for (uint32_t x = 0; x < kW; x += 8) {
            const float f = kFactors[g.next() % 7];
            for (uint32_t dy = 0; dy < 8; ++dy) {
                for (uint32_t dx = 0; dx < 8; ++dx) h->fsMap[(y + dy) * kW + x + dx] = f;
            }
        }
    }
    for (int i = 0; i < 5000; ++i) h->fsMap[g.next() % kPixels] = kFactors[g.next() % 7];
    for (int i = 0; i < 20; ++i) h->fsMap[g.next() % kPixels] = 0.0f;
}

// Tables. A host-written entry is degC (floating point) or 1/8192 degC
// (integer); a hole is a new entry, filled by the call that meets its gray.
enum class TableKind {
    Fresh,
    Filling,
    Filled,
    Falling,
    Plateaus,
    PlateausHolesAside,
    PlateausHoles,
    UpAndDown,
    Saturating,
    WholeDegrees
};
constexpr TableKind kTableKinds[] = {TableKind::Fresh,         TableKind::Filling,   TableKind::Filled,
                                     TableKind::Falling,       TableKind::Plateaus,  TableKind::PlateausHolesAside,
                                     TableKind::PlateausHoles, TableKind::UpAndDown, TableKind::Saturating,
                                     TableKind::WholeDegrees};
const char* tableName(TableKind t)
{
    switch (t) {
        case TableKind::Fresh: return "fresh";
        case TableKind::Filling: return "filling";
        case TableKind::Filled: return "filled";
        case TableKind::Falling: return "falling";
        case TableKind::Plateaus: return "rising plateaus";
        case TableKind::PlateausHolesAside: return "rising plateaus, holes beside the frame's grays";
        case TableKind::PlateausHoles: return "rising plateaus, holes among the frame's grays";
        case TableKind::WholeDegrees: return "whole degrees";
        case TableKind::UpAndDown: return "up and down, holes";
        case TableKind::Saturating: return "saturating";
    }
    return "?";
}

bool hostWritten(TableKind t) { return t != TableKind::Fresh && t != TableKind::Filling && t != TableKind::Filled; }

// degC as the kind's entry.
void putEntry(SharedBlock& t, const Kind& k, uint32_t gray, float degrees)
{
    if (k.fixed) {
        const float scaled = degrees * 8192.0f;
        const int32_t v = scaled >= 2147483520.0f ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(scaled);
        setEntry<int32_t>(t, gray, v);
    } else {
        setEntry<float>(t, gray, degrees);
    }
}

SharedBlock hostTable(ITempCalculator* c, const Kind& k, TableKind kind, const std::vector<uint16_t>& frame, Rng& g)
{
    SharedBlock t = c->createTemperatureTable();  // every entry new
    std::vector<bool> inFrame(16384, false);
    for (uint16_t v : frame) {
        if (v < 16384) inFrame[v] = true;
    }
    const int32_t kPlateaus[] = {1, 4, 8, 16, 64};
    const int32_t plateau = kPlateaus[g.next() % 5];
    const float values[] = {-20.0f, 5.5f, 20.0f, 22.5f, 30.0f, 41.0f, 80.0f, 95.5f};
    for (uint32_t gray = 0; gray < 16384; ++gray) {
        switch (kind) {
            case TableKind::Falling:
                putEntry(t, k, gray, 120.0f - static_cast<float>(gray) * 0.0078125f);
                break;
            case TableKind::Plateaus:
            case TableKind::PlateausHolesAside:
            case TableKind::PlateausHoles:
                // A hole among the frame's grays is filled by the library
                // with the camera's value, which the plateaus do not follow.
                if (kind == TableKind::PlateausHolesAside && !inFrame[gray] && g.chance(30)) break;
                if (kind == TableKind::PlateausHoles && g.chance(30)) break;
                putEntry(t, k, gray, -30.0f + static_cast<float>(static_cast<int32_t>(gray) / plateau) * 0.5f);
                break;
            case TableKind::UpAndDown:
                if (g.chance(5)) break;
                putEntry(t, k, gray, values[g.next() % 8]);
                break;
            case TableKind::Saturating:
                // Beyond the interface's range: every such gray gives the
                // largest value, however far beyond.
                putEntry(t, k, gray, g.chance(30) ? 1.0e30f : g.chance(50) ? 3.0e6f : values[g.next() % 8]);
                break;
            case TableKind::WholeDegrees:
                putEntry(t, k, gray, wholeDegrees(gray));
                break;
            default:
                break;
        }
    }
    return t;
}

// Point lists.
enum class Order { Rows, Reversed, Shuffled, Repeats };
constexpr Order kOrders[] = {Order::Rows, Order::Reversed, Order::Shuffled, Order::Repeats};
const char* orderName(Order o)
{
    switch (o) {
        case Order::Rows: return "rows";
        case Order::Reversed: return "reversed";
        case Order::Shuffled: return "shuffled";
        case Order::Repeats: return "repeats";
    }
    return "?";
}

std::vector<Coordinate2D> makeList(size_t n, Order order, Rng& g)
{
    std::vector<Coordinate2D> list;
    list.reserve(n);
    if (order == Order::Repeats) {
        // Drawn from a few hundred pixels, each repeated many times.
        std::vector<size_t> some;
        for (int i = 0; i < 300; ++i) some.push_back(g.next() % kPixels);
        for (size_t i = 0; i < n; ++i) {
            const size_t p = some[g.next() % some.size()];
            list.push_back({static_cast<uint32_t>(p % kW), static_cast<uint32_t>(p / kW)});
        }
        return list;
    }
    const size_t start = n == kPixels ? 0 : g.next() % kPixels;
    for (size_t i = 0; i < n; ++i) {
        const size_t p = (start + i) % kPixels;
        list.push_back({static_cast<uint32_t>(p % kW), static_cast<uint32_t>(p / kW)});
    }
    if (order == Order::Reversed) std::reverse(list.begin(), list.end());
    if (order == Order::Shuffled) g.shuffle(list);
    return list;
}

// Every block edge of the loop, and the whole frame.
std::vector<size_t> lengths()
{
    std::vector<size_t> n;
    for (size_t i = 1; i <= 17; ++i) n.push_back(i);
    for (size_t base : {size_t{512}, size_t{1024}, size_t{16384}}) {
        for (size_t d : {base - 1, base, base + 1}) n.push_back(d);
    }
    n.push_back(kPixels);
    return n;
}

// ---- the property --------------------------------------------------------------

struct Config {
    Kind kind;
    bool correction;
};

void PrintTo(const Config& c, std::ostream* os)
{
    *os << c.kind.name << (c.correction ? ", per-pixel factors" : ", no correction");
}

std::string configName(const ::testing::TestParamInfo<Config>& info)
{
    std::string s = std::to_string(info.param.kind.version) + (info.param.correction ? "_factors" : "_plain");
    return "v" + s;
}

const Config kConfigs[] = {
    {kReductionism0, false}, {kReductionism0, true}, {kReductionism1, false}, {kReductionism1, true},
    {kDecoupling0, false},   {kDecoupling0, true},   {kDecoupling1, false},   {kDecoupling1, true},
    {kInteger, false},
};

// Counts the cases and reports the first few that break the rule in full.
class Tally {
public:
    void check(const std::string& what, const std::string& mismatch)
    {
        ++cases_;
        if (mismatch.empty()) return;
        if (++failed_ <= 12) ADD_FAILURE() << what << ":" << mismatch;
    }
    ~Tally()
    {
        ::testing::Test::RecordProperty("cases", static_cast<int>(cases_));
        ::testing::Test::RecordProperty("broken", static_cast<int>(failed_));
        EXPECT_EQ(failed_, 0u) << "cases that broke the rule, of " << cases_;
    }
    size_t cases() const { return cases_; }

private:
    size_t cases_ = 0;
    size_t failed_ = 0;
};

class ExtremesRule : public ::testing::TestWithParam<Config> {
protected:
    std::unique_ptr<ITempCalculator> make() const
    {
        const Config& c = GetParam();
        return c.correction ? correctingCalculator(c.kind) : cameraCalculator(c.kind);
    }
};

// One list: both forms, the extremes against the rule, and a sample of the
// entries against the single-pixel query.
std::string measureOne(ITempCalculator* c, const std::vector<Coordinate2D>& list, const std::vector<uint16_t>& grays,
                       bool inPlace, Rng& g)
{
    std::vector<MeasurementPoint> out;
    if (inPlace) {
        out.assign(list.size(), MeasurementPoint{{7, 7}, 7});
        out.shrink_to_fit();
    }
    Special s = markedSpecial();
    if (!c->measureWithSpecialPt(out, s, list)) return " measureWithSpecialPt failed: " + LastError::message;
    if (out.size() != list.size()) return " " + std::to_string(out.size()) + " entries";
    for (size_t i = 0; i < list.size(); ++i) {
        if (out[i].position != list[i]) return " entry " + std::to_string(i) + " at another position";
    }
    std::string mismatch =
        ruleMismatch(ruleOf(out, grays, kW), s.maxPoint, s.maxGray, s.minPoint, s.minGray, s.avgGray);

    std::vector<MeasurementPoint> plain;
    if (!c->measure(plain, list)) return " measure failed: " + LastError::message;
    for (size_t i = 0; i < list.size(); ++i) {
        if (plain[i].temperature != out[i].temperature) {
            return mismatch + " measure gives entry " + std::to_string(i) + " " + std::to_string(plain[i].temperature) +
                   ", measureWithSpecialPt " + std::to_string(out[i].temperature);
        }
    }
    for (int k = 0; k < 3; ++k) {
        const size_t i = k == 0 ? list.size() - 1 : g.next() % list.size();
        int32_t t = 0;
        if (!c->calculate(t, list[i]) || t != out[i].temperature) {
            return mismatch + " pixel query of entry " + std::to_string(i) + " gives " + std::to_string(t) +
                   ", the list " + std::to_string(out[i].temperature);
        }
    }
    return mismatch;
}

TEST_P(ExtremesRule, PointListsFollowTheRule)
{
    const Config& cfg = GetParam();
    Rng g(0x5EED0000u + static_cast<uint32_t>(cfg.kind.version) * 2 + (cfg.correction ? 1 : 0));
    Tally tally;
    auto c = make();
    const std::vector<size_t> ns = lengths();
    for (FrameKind fk : kFrameKinds) {
        const std::vector<uint16_t> grays = makeFrame(fk, g);
        ASSERT_TRUE(c->changeSrc(frameOf(grays))) << LastError::message;
        if (cfg.correction) writeFactors(c.get(), fk, g);
        for (TableKind tk : kTableKinds) {
            SharedBlock host;
            if (hostWritten(tk)) host = hostTable(c.get(), cfg.kind, tk, grays, g);
            if (tk == TableKind::Filled) {
                // Filled by a call over the whole frame, then installed anew
                // from that state for every case.
                host = installNewTable(c.get());
                std::vector<MeasurementPoint> all;
                ASSERT_TRUE(c->measure(all, tavix_test::scene::fullFrame())) << LastError::message;
            }
            for (size_t n : ns) {
                for (Order o : kOrders) {
                    const std::vector<Coordinate2D> list = makeList(n, o, g);
                    // The table's state as the case wants it, anew for every case.
                    if (tk == TableKind::Fresh) {
                        c->setTemperatureTable(SharedBlock());
                    } else if (tk == TableKind::Filling) {
                        installNewTable(c.get());
                    } else {
                        SharedBlock copy = c->createTemperatureTable();
                        std::memcpy(copy.data.get(), host.data.get(), copy.size);
                        ASSERT_TRUE(c->setTemperatureTable(copy));
                    }
                    const bool inPlace = g.chance(50);
                    const std::string what = std::string(frameName(fk)) + " frame, " + tableName(tk) + " table, " +
                                             std::to_string(n) + " points, " + orderName(o) +
                                             (inPlace ? ", in place" : ", appended");
                    tally.check(what, measureOne(c.get(), list, grays, inPlace, g));
                }
            }
        }
    }
    EXPECT_GT(tally.cases(), 0u);
}

// A region's statistics: regionStats measures the region's pixels in one
// call, first into empty statistics (the entries appended), then again into
// the same statistics (the entries written in place).
TEST_P(ExtremesRule, RegionStatisticsFollowTheRule)
{
    const Config& cfg = GetParam();
    Rng g(0xA11A0000u + static_cast<uint32_t>(cfg.kind.version) * 2 + (cfg.correction ? 1 : 0));
    Tally tally;
    Options o;
    if (cfg.correction) {
        o.sseEnabled = 1;
        o.calibObjDiameter = 10.0f;
    }
    for (FrameKind fk : kFrameKinds) {
        const std::vector<uint16_t> grays = makeFrame(fk, g);
        TempAnalyzer a(parametersFor(cfg.kind, o), frameOf(grays));
        ASSERT_TRUE(a.setModelConfig(stateFor(cfg.kind))) << LastError::message;
        ASSERT_TRUE(a.setExpertConfig(cameraObject())) << LastError::message;
        ITempCalculator* calc = seam::calculatorOf(a).get();
        ASSERT_NE(calc, nullptr);
        // The factors the frame's target sizing left, then the test's own.
        for (bool ownFactors : {false, true}) {
            if (ownFactors && !cfg.correction) continue;
            if (ownFactors) writeFactors(calc, fk, g);
            for (TableKind tk :
                 {TableKind::Fresh, TableKind::Filling, TableKind::Plateaus, TableKind::UpAndDown, TableKind::WholeDegrees}) {
                if (tk == TableKind::Fresh) {
                    a.setTemperatureTable(SharedBlock());
                } else if (tk == TableKind::Filling) {
                    ASSERT_TRUE(a.setTemperatureTable(calc->createTemperatureTable()));
                } else {
                    ASSERT_TRUE(a.setTemperatureTable(hostTable(calc, cfg.kind, tk, grays, g)));
                }
                const auto corner = [&] {
                    return Coordinate2D{static_cast<uint32_t>(g.in(0, kW - 1)), static_cast<uint32_t>(g.in(0, kH - 1))};
                };
                const Coordinate2D p = corner();
                const Coordinate2D q = corner();
                const Rectangle box{{std::min(p.x, q.x), std::min(p.y, q.y)}, {std::max(p.x, q.x), std::max(p.y, q.y)}};
                std::vector<Coordinate2D> vertices;
                const int64_t corners = g.in(3, 10);
                for (int64_t i = 0; i < corners; ++i) vertices.push_back(corner());
                struct Shape {
                    const char* name;
                    std::shared_ptr<Region> region;
                };
                const Shape shapes[] = {
                    {"full frame", std::make_shared<RectRegion>(Rectangle{{0, 0}, {kW - 1, kH - 1}})},
                    {"rectangle", std::make_shared<RectRegion>(box)},
                    {"polygon", std::make_shared<PolygonRegion>(vertices)},
                    {"ellipse", std::make_shared<EllipseRegion>(box)},
                };
                for (const Shape& shape : shapes) {
                    const std::vector<Coordinate2D> pixels = shape.region->points();
                    if (pixels.empty()) continue;
                    MeasurementStats stats;
                    for (const char* pass : {"appended", "in place"}) {
                        const std::string what = std::string(frameName(fk)) + " frame, " +
                                                 (ownFactors ? "own factors, " : "") + tableName(tk) + " table, " +
                                                 shape.name + ", " + pass;
                        if (!a.regionStats(stats, shape.region)) {
                            tally.check(what, " regionStats failed: " + LastError::message);
                            continue;
                        }
                        std::string mismatch;
                        if (stats.points.size() != pixels.size()) {
                            mismatch = " " + std::to_string(stats.points.size()) + " entries";
                        } else {
                            for (size_t i = 0; i < pixels.size() && mismatch.empty(); ++i) {
                                if (stats.points[i].position != pixels[i]) mismatch = " entry " + std::to_string(i);
                            }
                        }
                        if (mismatch.empty()) {
                            mismatch = ruleMismatch(ruleOf(stats.points, grays, kW), stats.maxPoint, stats.maxGray,
                                                    stats.minPoint, stats.minGray, stats.avgGray);
                            const size_t i = g.next() % pixels.size();
                            int32_t t = 0;
                            if (!a.calculate(t, pixels[i]) || t != stats.points[i].temperature) {
                                mismatch += " pixel query of entry " + std::to_string(i) + " gives " + std::to_string(t);
                            }
                        }
                        tally.check(what, mismatch);
                    }
                }
            }
        }
    }
    EXPECT_GT(tally.cases(), 0u);
}

// A table whose temperatures do not rise with the gray, and the frame's
// hottest pixel in the first block of 512 points: the second block, cooler
// but with a larger gray, leaves it the maximum, and its coldest pixel
// becomes the minimum.
TEST(ExtremesRuleCases, AFallingTableKeepsTheFirstBlocksMaximum)
{
    for (const Kind& k : kAllKinds) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        SharedBlock t = c->createTemperatureTable();
        for (uint32_t gray = 0; gray < 16384; ++gray) putEntry(t, k, gray, 20.0f);
        putEntry(t, k, 1000, 80.0f);
        putEntry(t, k, 2000, 50.0f);
        putEntry(t, k, 500, 10.0f);
        ASSERT_TRUE(c->setTemperatureTable(t));
        std::vector<uint16_t> grays(kPixels, 3000);
        grays[10] = 1000;
        grays[600] = 2000;
        grays[700] = 500;
        ASSERT_TRUE(c->changeSrc(frameOf(grays)));
        std::vector<MeasurementPoint> out;
        Special s;
        ASSERT_TRUE(c->measureWithSpecialPt(out, s, firstPixels(1024))) << LastError::message;
        // 80, 10 and 20 degC in 1/8192 degC; (1021 x 3000 + 3500) / 1024.
        expectExtremes(s, {{10, 0}, 655360, 1000, {60, 1}, 81920, 500});
        EXPECT_EQ(s.avgGray, 2994);
        EXPECT_EQ(out[600].temperature, 409600);
        EXPECT_EQ(out[1023].temperature, 163840);
    }
}

// The decoupling calculator with the per-region factors of the
// size-of-source-effect correction: the camera calibrated with an object of
// 8 units across.
std::unique_ptr<ITempCalculator> regionFactorCalculator(const Kind& k)
{
    TempInitParameters p = parametersFor(k);
    p.sseEnabled = 1;
    tavix_test::CalibBuilder b = tavix_test::CalibBuilder::floatLayout(camera::kFloatVersion);
    camera::describe(b, true);
    for (uint32_t range = 0; range < camera::kRangeCount; ++range) {
        b.lensRange(0, range, mt_calib::kLrSseRatioCoeff, 2.0f);
        b.lensRange(0, range, mt_calib::kLrSseExpCoeff, 1.0f);
        b.lensRange(0, range, mt_calib::kLrTagDiameter, 4.0f);
        b.lensRange(0, range, mt_calib::kLrCalibObjDiameter, 8.0f);
        b.lensRange(0, range, mt_calib::kLrPSegThrd, 60.0f);
    }
    p.calibFile = blockOf(b.bytes());
    std::unique_ptr<ITempCalculator> c = make(p, kCameraSize);
    EXPECT_TRUE(c->setModelConfig(stateFor(k))) << k.name;
    EXPECT_TRUE(c->setExpertConfig(cameraObject())) << k.name;
    return c;
}

// With the per-region factors of the size-of-source-effect correction, a
// small hot object measures hotter than a large one of the same grays: the
// full frame's maximum is a pixel of the small object, though the large one
// comes later and holds a larger gray.
TEST(ExtremesRuleCases, TheSmallObjectsFactorMakesTheMaximum)
{
    for (const Kind& k : {kDecoupling0, kDecoupling1}) {
        SCOPED_TRACE(k.name);
        auto c = regionFactorCalculator(k);
        std::vector<uint16_t> grays(kPixels);
        for (uint32_t y = 0; y < kH; ++y) {
            for (uint32_t x = 0; x < kW; ++x) grays[y * kW + x] = static_cast<uint16_t>(3180 + (x + y) % 5);
        }
        for (uint32_t y = 50; y < 53; ++y) {
            for (uint32_t x = 100; x < 103; ++x) grays[y * kW + x] = 5555;
        }
        for (uint32_t y = 200; y < 240; ++y) {
            for (uint32_t x = 300; x < 340; ++x) grays[y * kW + x] = static_cast<uint16_t>(5550 + (x + y) % 11);
        }
        ASSERT_TRUE(c->changeSrc(frameOf(grays))) << LastError::message;
        std::vector<MeasurementPoint> out;
        Special s;
        ASSERT_TRUE(c->measureWithSpecialPt(out, s, tavix_test::scene::fullFrame())) << LastError::message;
        int32_t small = std::numeric_limits<int32_t>::min();
        int32_t large = std::numeric_limits<int32_t>::min();
        for (const MeasurementPoint& m : out) {
            const bool inSmall = m.position.x >= 100 && m.position.x < 103 && m.position.y >= 50 && m.position.y < 53;
            const bool inLarge = m.position.x >= 300 && m.position.x < 340 && m.position.y >= 200 && m.position.y < 240;
            if (inSmall) small = std::max(small, m.temperature);
            if (inLarge) large = std::max(large, m.temperature);
        }
        ASSERT_GT(small, large);  // the construction holds
        EXPECT_EQ(s.maxPoint.temperature, small);
        EXPECT_EQ(s.maxGray, 5555);
        EXPECT_EQ(s.maxPoint.position, (Coordinate2D{100, 50}));
        EXPECT_EQ(ruleMismatch(ruleOf(out, grays, kW), s.maxPoint, s.maxGray, s.minPoint, s.minGray, s.avgGray), "");
    }
}

INSTANTIATE_TEST_SUITE_P(AllCalculators, ExtremesRule, ::testing::ValuesIn(kConfigs), configName);

}  // namespace
}  // namespace tavix_measure_test
