// Building regions from measurement rules, and the process-wide cache switch.

#include <gtest/gtest.h>

#include <thread>

#include <TavixSDK/RegionFactory.h>

#include "RegionTestUtil.h"
#include "frame/LastError.h"
#include "regions/RegionCache.h"

using namespace TavixSDK;
using namespace regiontest;

namespace {

RuleBaseInfo rule(uint32_t type, List points)
{
    RuleBaseInfo r;
    r.type = type;
    r.name = "rule";
    r.points = std::move(points);
    return r;
}

List firstPoints(size_t n)
{
    // Gives (0, 0), (3, 6), (6, 12), (9, 7) and so on. The x values do not repeat for the first 17
    // points, so these lists hold no duplicate vertices; n of 0 gives an empty list.
    List out;
    for (uint32_t i = 0; i < n; ++i)
        out.push_back(P(i * 3 % 17, i * 5 % 11 + i));
    return out;
}

TEST(RegionFactory, MinimumPointCountPerType)
{
    struct Case {
        uint32_t type;
        size_t minimum;
    };
    // Each type is tried with one point too few and with exactly enough. Type 2 needs one point,
    // so its failing case is an empty list.
    const Case cases[] = {{1, 2}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 2}, {7, 2}, {8, 2}};
    for (const Case& c : cases) {
        // A marker value: both a refusal and a success must leave the last error alone, so callers
        // can detect a refusal only by the null result.
        LastError::code = 0x77;
        EXPECT_EQ(RegionFactory::create(rule(c.type, firstPoints(c.minimum - 1))), nullptr) << c.type;
        EXPECT_NE(RegionFactory::create(rule(c.type, firstPoints(c.minimum))), nullptr) << c.type;
        EXPECT_EQ(LastError::code, 0x77u) << c.type;
    }
    // Types just below and just above the accepted 1 to 8, plus the largest value. Twelve points
    // satisfy each minimum, so only the type can cause the refusal.
    for (uint32_t type : {0u, 9u, 0xFFFFFFFFu}) {
        LastError::code = 0x77;
        EXPECT_EQ(RegionFactory::create(rule(type, firstPoints(12))), nullptr) << type;
        EXPECT_EQ(LastError::code, 0x77u);
    }
}

TEST(RegionFactory, BuildsTheShapeOfTheRule)
{
    // Three points are enough for each type. The shapes defined by one or two points must ignore
    // the rest, which the comparisons below confirm.
    const List pts = {P(0, 0), P(639, 511), P(5, 100)};
    const Rectangle rect = R(0, 0, 639, 511);

    auto full = RegionFactory::create(rule(1, pts));
    EXPECT_TRUE(full->equal(std::make_unique<RectRegion>(rect).get()));
    // Types 1 and 4 both give a rectangle spanned by the first two points, just as 6 and 7 both
    // give an ellipse.
    EXPECT_TRUE(RegionFactory::create(rule(4, pts))->equal(full.get()));
    EXPECT_TRUE(RegionFactory::create(rule(2, pts))->equal(std::make_unique<PointRegion>(P(0, 0)).get()));
    EXPECT_TRUE(RegionFactory::create(rule(3, pts))->equal(std::make_unique<LineRegion>(P(0, 0), P(639, 511)).get()));
    EXPECT_TRUE(RegionFactory::create(rule(5, pts))->equal(std::make_unique<PolygonRegion>(pts).get()));
    for (uint32_t type : {6u, 7u})
        EXPECT_TRUE(RegionFactory::create(rule(type, pts))->equal(std::make_unique<EllipseRegion>(rect).get()));
    EXPECT_TRUE(RegionFactory::create(rule(8, pts))->equal(std::make_unique<FoldLineRegion>(pts).get()));
}

TEST(RegionFactory, MultiPointRulesKeepTheFirstTen)
{
    const List twelve = firstPoints(12);
    // The expected shapes are built from exactly ten points, so the match depends on the factory
    // path dropping points 11 and 12.
    const List ten(twelve.begin(), twelve.begin() + 10);
    EXPECT_TRUE(RegionFactory::create(rule(5, twelve))->equal(std::make_unique<PolygonRegion>(ten).get()));
    EXPECT_TRUE(RegionFactory::create(rule(8, twelve))->equal(std::make_unique<FoldLineRegion>(ten).get()));
}

TEST(RegionFactory, GeometryIsPassedOnUnchecked)
{
    // The factory counts points but does not look at their values, so an unset end still yields an
    // object. The caller has to ask isNull().
    auto line = RegionFactory::create(rule(3, {P(3, 3), P(U, U)}));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isNull());
    // The corners stay in the given order; a swapped rectangle would not compare equal here and
    // would contain pixels.
    auto reversed = RegionFactory::create(rule(1, {P(9, 9), P(1, 1)}));
    EXPECT_TRUE(reversed->equal(std::make_unique<RectRegion>(R(9, 9, 1, 1)).get()));
    EXPECT_TRUE(reversed->points().empty());
}

TEST(RegionFactory, EveryCallBuildsAFreshRegion)
{
    const RuleBaseInfo r = rule(4, {P(0, 0), P(3, 3)});
    auto a = RegionFactory::create(r);
    auto b = RegionFactory::create(r);
    // Both regions stay alive during the comparison, so different addresses mean different objects
    // and not reused storage.
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a->pointsPtr().get(), b->pointsPtr().get());

    // A MeasureRule is accepted in place of its geometry.
    MeasureRule m;
    m.type = 2;
    m.points = {P(4, 4)};
    // A setting outside the geometry must not affect which region is built.
    m.expertConfig.emissivity = 65536;
    EXPECT_TRUE(RegionFactory::create(m)->equal(std::make_unique<PointRegion>(P(4, 4)).get()));
}

TEST(RegionFactory, CacheSwitchRecordsTheFlagOnly)
{
    // The flag is shared by the whole process, so this test relies on it being on at the start and
    // must turn it on again before it ends.
    EXPECT_TRUE(RegionCache::instance().enabled());
    RegionFactory::setCacheEnabled(false);
    // The second call shows that switching off is a plain assignment and not a counter; one call
    // with true is enough to switch it back on.
    RegionFactory::setCacheEnabled(false);
    EXPECT_FALSE(RegionCache::instance().enabled());
    const RuleBaseInfo r = rule(6, {P(0, 0), P(10, 10)});
    // The pixel count must be the same with the flag off and on. The box 0 to 10 gives centre (5,
    // 5) and semi-axes of 5, which cover 81 pixels.
    EXPECT_EQ(RegionFactory::create(r)->points().size(), 81u);
    RegionFactory::setCacheEnabled(true);
    EXPECT_TRUE(RegionCache::instance().enabled());
    EXPECT_EQ(RegionFactory::create(r)->points().size(), 81u);

    // The switch is guarded; toggling from several threads is safe.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            // Adding t makes neighbouring threads start with opposite values, so they keep writing
            // conflicting flags.
            for (int i = 0; i < 1000; ++i)
                RegionFactory::setCacheEnabled((i + t) % 2 == 0);
        });
    for (auto& th : threads)
        th.join();
    // The last write depends on thread timing, so the flag is set explicitly after all joins
    // before it is checked.
    RegionFactory::setCacheEnabled(true);
    EXPECT_TRUE(RegionCache::instance().enabled());
}

TEST(RegionFactory, AssignmentReturnsTheObject)
{
    RegionFactory a, b;
    // Comparing addresses shows that assignment returns the left-hand object itself and not a
    // copy.
    EXPECT_EQ(&(a = b), &a);
    EXPECT_EQ(&(a = std::move(b)), &a);
}

}  // namespace
