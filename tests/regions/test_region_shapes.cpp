// Geometry, identity and copying of the region shapes.

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <utility>

#include <TavixSDK/Region.h>

#include "RegionTestUtil.h"

using namespace TavixSDK;
using namespace regiontest;

namespace {

// Everything here is a static_assert, so a broken rule stops the build and the running test has
// nothing left to check.
TEST(RegionShapes, ShapesDeriveDirectlyFromRegion)
{
    static_assert(std::is_abstract<Region>::value, "");
    static_assert(std::is_base_of<Region, PointRegion>::value, "");
    // The copy tests below delete clones through std::unique_ptr<Region>, which is undefined
    // behaviour unless the base destructor is virtual.
    static_assert(std::has_virtual_destructor<Region>::value, "");
    // Polylines and polygons keep their vertices inside the object.
    static_assert(sizeof(FoldLineRegion) >= sizeof(Region) + 4 + 10 * sizeof(Coordinate2D), "");
    // The bound is the base object, four more bytes and ten inline vertices; a polygon that kept
    // its vertices on the heap would be smaller and fail to compile here.
    static_assert(sizeof(PolygonRegion) >= sizeof(Region) + 4 + 10 * sizeof(Coordinate2D), "");
}

// A coordinate counts as unset only when x and y are both U, so P(U, 5) is still a real point.
// Lines and ellipses are null as soon as one of their two coordinates is unset. A polyline needs
// two vertices and no unset one, while a polygon goes by its vertex count alone: below three it is
// null, but an unset vertex among three does not make it so.
TEST(RegionShapes, IsNullNeedsBothCoordinatesUnset)
{
    struct Case {
        const char* what;
        // Holding the base pointer lets one table mix all six shapes and sends each isNull() call
        // through virtual dispatch.
        std::shared_ptr<Region> region;
        bool null;
    };
    const Case cases[] = {
        {"point half unset", std::make_shared<PointRegion>(P(U, 5)), false},
        {"point unset", std::make_shared<PointRegion>(P(U, U)), true},
        {"point set", std::make_shared<PointRegion>(P(0, 0)), false},
        {"line unset end", std::make_shared<LineRegion>(P(3, 3), P(U, U)), true},
        {"line unset start", std::make_shared<LineRegion>(P(U, U), P(3, 3)), true},
        {"line half unset", std::make_shared<LineRegion>(P(3, 3), P(U, 3)), false},
        {"polyline one vertex", std::make_shared<FoldLineRegion>(List{P(1, 1)}), true},
        {"polyline unset vertex", std::make_shared<FoldLineRegion>(List{P(0, 0), P(U, U), P(4, 4)}), true},
        {"polyline two vertices", std::make_shared<FoldLineRegion>(List{P(0, 0), P(4, 4)}), false},
        {"rect unset corner", std::make_shared<RectRegion>(R(0, 0, U, U)), true},
        {"rect reversed", std::make_shared<RectRegion>(R(5, 5, 1, 1)), false},
        {"polygon two vertices", std::make_shared<PolygonRegion>(List{P(0, 0), P(4, 4)}), true},
        {"polygon unset vertex", std::make_shared<PolygonRegion>(List{P(0, 0), P(U, U), P(4, 4)}), false},
        {"ellipse unset corner", std::make_shared<EllipseRegion>(R(U, U, 4, 4)), true},
        {"ellipse half unset", std::make_shared<EllipseRegion>(R(U, 0, 4, 4)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.region->isNull(), c.null) << c.what;
}

// Only points and rectangles yield a centre; the other four shapes answer with the unset
// coordinate even when their geometry is complete.
TEST(RegionShapes, CenterPoint)
{
    const Coordinate2D none = P(U, U);
    EXPECT_EQ(PointRegion(P(7, 9)).centerPoint(), P(7, 9));
    EXPECT_EQ(PointRegion(none).centerPoint(), none);
    EXPECT_EQ(LineRegion(P(0, 0), P(4, 4)).centerPoint(), none);
    EXPECT_EQ(FoldLineRegion(List{P(0, 0), P(4, 4)}).centerPoint(), none);
    EXPECT_EQ(PolygonRegion(List{P(0, 0), P(4, 0), P(4, 4)}).centerPoint(), none);
    EXPECT_EQ(EllipseRegion(R(0, 0, 10, 10)).centerPoint(), none);

    // The centre is the smaller coordinate plus half the inclusive extent, rounded down. For x,
    // |19 - 10| + 1 = 10, half is 5, and 10 + 5 = 15; for y, 20 + 5 = 25.
    EXPECT_EQ(RectRegion(R(10, 20, 19, 29)).centerPoint(), P(15, 25));
    // An odd extent loses its half: 8 + 1 = 9 cells, 9 / 2 = 4. The next case has 10 cells and
    // gives 5.
    EXPECT_EQ(RectRegion(R(0, 0, 8, 8)).centerPoint(), P(4, 4));
    EXPECT_EQ(RectRegion(R(0, 0, 9, 9)).centerPoint(), P(5, 5));
    // A single-cell rectangle has extent 1, and 1 / 2 = 0 leaves the centre on the corner itself.
    EXPECT_EQ(RectRegion(R(5, 5, 5, 5)).centerPoint(), P(5, 5));
    // Reversed corners: measured from the smaller coordinate.
    EXPECT_EQ(RectRegion(R(19, 29, 10, 20)).centerPoint(), P(15, 25));
    // A full 32-bit extent wraps (|d| + 1 == 0) in unsigned arithmetic.
    EXPECT_EQ(RectRegion(R(0, 0, U, U)).centerPoint(), P(0, 0));
}

TEST(RegionShapes, EqualComparesShapeAndGeometryOnly)
{
    RectRegion rect(R(1, 2, 3, 4));
    EllipseRegion ellipse(R(1, 2, 3, 4));
    // Both shapes hold the same four numbers, so only the shape type can tell them apart; the
    // check runs both ways because each class has its own side of the comparison to get right.
    EXPECT_FALSE(rect.equal(&ellipse));
    EXPECT_FALSE(ellipse.equal(&rect));
    EXPECT_FALSE(rect.equal(nullptr));
    EXPECT_TRUE(rect.equal(&rect));
    RectRegion other(R(1, 2, 3, 5));
    EXPECT_FALSE(rect.equal(&other));
    // The temporary unique_ptr lives until the end of the full expression, so the raw pointer from
    // get() stays valid throughout the call.
    EXPECT_TRUE(ellipse.equal(std::make_unique<EllipseRegion>(R(1, 2, 3, 4)).get()));

    LineRegion line(P(0, 0), P(5, 3));
    LineRegion reversed(P(5, 3), P(0, 0));
    // The order of the end points counts, although both lines cover the same segment.
    EXPECT_FALSE(line.equal(&reversed));
    EXPECT_TRUE(line.equal(std::make_unique<LineRegion>(P(0, 0), P(5, 3)).get()));

    PointRegion point(P(1, 1));
    EXPECT_TRUE(point.equal(std::make_unique<PointRegion>(P(1, 1)).get()));
    EXPECT_FALSE(point.equal(&line));

    PolygonRegion tri(List{P(0, 0), P(4, 0), P(4, 4)});
    // The same triangle started from another vertex; vertices are compared position by position,
    // so it is not equal to tri.
    PolygonRegion rotated(List{P(4, 0), P(4, 4), P(0, 0)});
    PolygonRegion same(List{P(0, 0), P(4, 0), P(4, 4)});
    FoldLineRegion fold(List{P(0, 0), P(4, 0), P(4, 4)});
    EXPECT_TRUE(tri.equal(&same));
    EXPECT_FALSE(tri.equal(&rotated));
    EXPECT_FALSE(tri.equal(&fold));
    EXPECT_FALSE(fold.equal(&tri));
    // Only the first count vertices take part: the stored tails differ here.
    EXPECT_TRUE(PolygonRegion(List{P(0, 0), P(1, 0), P(1, 1), P(7, 7)}.data(), 3)
                    .equal(std::make_unique<PolygonRegion>(List{P(0, 0), P(1, 0), P(1, 1), P(9, 9)}.data(), 3).get()));
    // A matching prefix is not enough: the first three vertices agree, but the counts are 3 and 4.
    EXPECT_FALSE(tri.equal(std::make_unique<PolygonRegion>(List{P(0, 0), P(4, 0), P(4, 4), P(0, 4)}).get()));
}

TEST(RegionShapes, MultiPointShapesKeepAtMostTenVertices)
{
    List twelve;
    // Squared y values make each vertex distinct and growing, so the bounding box reveals the last
    // vertex kept: y is 81 for vertex 9 and would be 121 for vertex 11.
    for (uint32_t i = 0; i < 12; ++i)
        twelve.push_back(P(i, i * i));
    const List firstTen(twelve.begin(), twelve.begin() + 10);

    FoldLineRegion fold(twelve);
    EXPECT_TRUE(fold.equal(std::make_unique<FoldLineRegion>(firstTen).get()));
    // Being unequal to the nine-vertex prefix pins the limit at ten from below, as the line above
    // does from the other side.
    EXPECT_FALSE(fold.equal(std::make_unique<FoldLineRegion>(List(twelve.begin(), twelve.begin() + 9)).get()));
    EXPECT_TRUE(fold.equal(std::make_unique<FoldLineRegion>(twelve.data(), 12u).get()));

    // The count must be cut to ten before any copying, because the array behind the pointer holds
    // just twelve vertices.
    PolygonRegion poly(twelve.data(), 0xFFFFFFFFu);
    EXPECT_TRUE(poly.equal(std::make_unique<PolygonRegion>(firstTen).get()));
    EXPECT_EQ(poly.boundingRect().bottomRight.y, 81u);  // vertex 9, not 11

    // Exactly count points are read: under the address sanitizer a heap
    // buffer of three is enough.
    std::unique_ptr<Coordinate2D[]> three(new Coordinate2D[3]{P(0, 0), P(4, 0), P(4, 4)});
    PolygonRegion fromPtr(three.get(), 3);
    EXPECT_TRUE(fromPtr.equal(std::make_unique<PolygonRegion>(List{P(0, 0), P(4, 0), P(4, 4)}).get()));
    FoldLineRegion foldPtr(three.get(), 3);
    EXPECT_TRUE(foldPtr.equal(std::make_unique<FoldLineRegion>(List{P(0, 0), P(4, 0), P(4, 4)}).get()));
}

// A null pointer overrides the count: the shape must store zero vertices, not five or seven, and
// so equals one built from an empty list.
TEST(RegionShapes, NullPointerWithCountHoldsNoVertices)
{
    PolygonRegion poly(nullptr, 5);
    EXPECT_TRUE(poly.isNull());
    EXPECT_EQ(poly.boundingRect().bottomRight, P(0, 0));
    EXPECT_TRUE(poly.equal(std::make_unique<PolygonRegion>(List{}).get()));
    FoldLineRegion fold(nullptr, 7);
    EXPECT_TRUE(fold.isNull());
    EXPECT_TRUE(fold.equal(std::make_unique<FoldLineRegion>(List{}).get()));
}

TEST(RegionShapes, RectContainsIsInclusiveAndNeverReorders)
{
    RectRegion rect(R(2, 3, 6, 8));
    // The grid runs past the rectangle on all four sides, so each edge is tested from within and
    // from without.
    for (uint32_t y = 0; y <= 10; ++y)
        for (uint32_t x = 0; x <= 10; ++x)
            EXPECT_EQ(rect.contains(P(x, y)), x >= 2 && x <= 6 && y >= 3 && y <= 8) << x << "," << y;
    // The left x is 6 and the right x is 2. No x satisfies x >= 6 and x <= 2, so the rectangle
    // contains nothing, and boundingRect() hands the corners back in the order given.
    RectRegion reversed(R(6, 3, 2, 8));
    for (uint32_t y = 0; y <= 10; ++y)
        for (uint32_t x = 0; x <= 10; ++x)
            EXPECT_FALSE(reversed.contains(P(x, y)));
    EXPECT_EQ(reversed.boundingRect().topLeft, P(6, 3));
    EXPECT_EQ(reversed.boundingRect().bottomRight, P(2, 8));
}

TEST(RegionShapes, PolygonBoundingRect)
{
    // With no vertices there is no minimum or maximum to take, and both corners come out as (0,
    // 0).
    EXPECT_EQ(PolygonRegion(List{}).boundingRect().topLeft, P(0, 0));
    EXPECT_EQ(PolygonRegion(List{}).boundingRect().bottomRight, P(0, 0));
    const Rectangle one = PolygonRegion(List{P(7, 9)}).boundingRect();
    EXPECT_EQ(one.topLeft, P(7, 9));
    EXPECT_EQ(one.bottomRight, P(7, 9));
    // Minimum and maximum are taken per axis, so a corner need not be a vertex: (2, 1) joins the x
    // of the third vertex with the y of the first.
    const Rectangle box = PolygonRegion(List{P(5, 1), P(9, 7), P(2, 4)}).boundingRect();
    EXPECT_EQ(box.topLeft, P(2, 1));
    EXPECT_EQ(box.bottomRight, P(9, 7));
}

TEST(RegionShapes, PolygonContainsBoundaryAndInterior)
{
    PolygonRegion square(List{P(0, 0), P(10, 0), P(10, 10), P(0, 10)});
    EXPECT_TRUE(square.contains(P(5, 5)));
    EXPECT_FALSE(square.contains(P(11, 5)));
    for (const Coordinate2D& v : {P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(5, 0), P(10, 5), P(5, 10), P(0, 5)})
        EXPECT_TRUE(square.contains(v)) << v.x << "," << v.y;

    // Middle of a diagonal edge, and just beside it.
    PolygonRegion tri(List{P(0, 0), P(10, 0), P(0, 10)});
    // The slanted edge is the line x + y = 10. (5, 5) lies on it and counts as inside; (6, 5) sums
    // to 11 and is outside.
    EXPECT_TRUE(tri.contains(P(5, 5)));
    EXPECT_FALSE(tri.contains(P(6, 5)));
    EXPECT_FALSE(PolygonRegion(List{}).contains(P(0, 0)));
}

TEST(RegionShapes, PolygonSelfCrossingFollowsEvenOdd)
{
    // Bow-tie: the two side triangles are inside, the wedges above and
    // below the crossing point are not.
    PolygonRegion bowTie(List{P(0, 0), P(10, 10), P(10, 0), P(0, 10)});
    // A ray to the right from (2, 5) meets both diagonals at x = 5 and the side at x = 10, three
    // crossings, so the point is inside.
    EXPECT_TRUE(bowTie.contains(P(2, 5)));
    EXPECT_TRUE(bowTie.contains(P(8, 5)));
    EXPECT_TRUE(bowTie.contains(P(5, 5)));  // the crossing point lies on two edges
    // From (5, 2) the ray meets one diagonal at x = 8 and the side at x = 10; two crossings is
    // even, so the point is outside.
    EXPECT_FALSE(bowTie.contains(P(5, 2)));
    EXPECT_FALSE(bowTie.contains(P(5, 8)));

    // Pentagram: the centre is enclosed twice, hence outside by even-odd,
    // while the tips are inside.
    PolygonRegion star(List{P(50, 0), P(79, 90), P(2, 35), P(98, 35), P(21, 90)});
    EXPECT_FALSE(star.contains(P(50, 50)));
    EXPECT_TRUE(star.contains(P(50, 10)));
    EXPECT_TRUE(star.contains(P(10, 36)));
    EXPECT_FALSE(star.contains(P(50, 95)));
}

TEST(RegionShapes, EllipseContainsMeasuresSemiAxesFromTopLeft)
{
    EllipseRegion odd(R(0, 0, 10, 10));
    for (const Coordinate2D& p : {P(0, 5), P(10, 5), P(5, 0), P(5, 10), P(5, 5)})
        EXPECT_TRUE(odd.contains(p)) << p.x << "," << p.y;
    EXPECT_FALSE(odd.contains(P(0, 0)));

    // The semi-axis is the corner difference halved in integers: 9 / 2 = 4, with the centre at 0 +
    // 4. The ellipse therefore spans x from 0 to 8, and the right-hand corner column 9 is left
    // out.
    EllipseRegion even(R(0, 0, 9, 9));
    EXPECT_TRUE(even.contains(P(0, 4)));
    EXPECT_FALSE(even.contains(P(9, 4)));
    EXPECT_TRUE(even.contains(P(8, 4)));

    // The width difference is 1, and 1 / 2 gives a semi-axis of 0; such an ellipse contains no
    // point, not even its own centre.
    EllipseRegion narrow(R(3, 3, 4, 9));
    for (uint32_t y = 0; y <= 12; ++y)
        for (uint32_t x = 0; x <= 12; ++x)
            EXPECT_FALSE(narrow.contains(P(x, y)));
}

// ---- copies, moves and clones share the cache they see ----------------

TEST(RegionCopies, CopyAfterFirstCallSharesTheList)
{
    RectRegion rect(R(0, 0, 3, 3));
    // This first call fills the cache, and it has to come before the copies below, which can share
    // only a list that already exists. The 4 by 4 inclusive rectangle gives 16 points.
    const auto list = rect.pointsPtr();
    ASSERT_EQ(list->size(), 16u);

    RectRegion copy(rect);
    // Addresses are compared, not contents, since a recomputed list would hold equal points and
    // hide a lost cache.
    EXPECT_EQ(copy.pointsPtr().get(), list.get());

    RectRegion moved(std::move(copy));
    EXPECT_EQ(moved.pointsPtr().get(), list.get());
    // A move leaves its source as it was: geometry and cache.
    EXPECT_EQ(copy.pointsPtr().get(), list.get());  // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(copy.equal(&rect));                  // NOLINT(bugprone-use-after-move)

    std::unique_ptr<Region> clone(rect.clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->equal(&rect));
    EXPECT_EQ(clone->pointsPtr().get(), list.get());

    // Starting from other geometry makes an assignment that does nothing show up.
    RectRegion assigned(R(7, 7, 8, 8));
    assigned = rect;
    EXPECT_EQ(assigned.pointsPtr().get(), list.get());
    EXPECT_TRUE(assigned.equal(&rect));

    RectRegion moveAssigned(R(7, 7, 8, 8));
    moveAssigned = std::move(assigned);
    EXPECT_EQ(moveAssigned.pointsPtr().get(), list.get());
    EXPECT_EQ(assigned.pointsPtr().get(), list.get());  // NOLINT(bugprone-use-after-move)
}

TEST(RegionCopies, CopyBeforeFirstCallComputesItsOwnList)
{
    PolygonRegion poly(List{P(0, 0), P(6, 0), P(0, 6)});
    // Copied while the cache is still empty, so there is no list to share and each object later
    // builds its own, equal in content but at a different address.
    PolygonRegion early(poly);
    const auto mine = poly.pointsPtr();
    const auto theirs = early.pointsPtr();
    EXPECT_NE(mine.get(), theirs.get());
    EXPECT_EQ(*mine, *theirs);
    // Assignment replaces the cache with the source's.
    early = poly;
    EXPECT_EQ(early.pointsPtr().get(), mine.get());
}

// Both assignments copy: the target takes the source's geometry and cache and
// lets go of its own list; the source keeps both.
template <class Shape>
void expectAssignmentsCopy(Shape original, Shape other)
{
    // If the two shapes were equal, the checks after the assignment would pass even when nothing
    // was assigned.
    ASSERT_FALSE(original.equal(&other));
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        // Fresh copies on each pass keep the copy round from affecting the move round.
        Shape source(original);
        Shape target(other);
        const auto list = source.pointsPtr();
        // A weak_ptr watches the target's old list without keeping it alive. No pointsPtr() call
        // is made on other, so the target's cache is the list's sole owner and expired() can later
        // prove that it was released.
        std::weak_ptr<Region::PointList> old = target.pointsPtr();
        if (move)
            target = std::move(source);
        else
            target = source;
        EXPECT_TRUE(target.equal(&source));
        // Comparing with the untouched original matters, because target and source would also be
        // equal if both had been changed.
        EXPECT_TRUE(source.equal(&original));
        EXPECT_EQ(source.pointsPtr().get(), list.get());
        EXPECT_EQ(target.pointsPtr().get(), list.get());
        EXPECT_TRUE(old.expired());
    }
}

TEST(RegionCopies, EveryShapeAssignsAsACopy)
{
    expectAssignmentsCopy(PointRegion(P(1, 1)), PointRegion(P(2, 3)));
    expectAssignmentsCopy(LineRegion(P(0, 0), P(4, 1)), LineRegion(P(1, 1), P(1, 5)));
    expectAssignmentsCopy(FoldLineRegion(List{P(0, 0), P(3, 3), P(6, 3)}), FoldLineRegion(List{P(0, 0), P(3, 3)}));
    expectAssignmentsCopy(RectRegion(R(0, 0, 2, 2)), RectRegion(R(1, 1, 5, 4)));
    expectAssignmentsCopy(PolygonRegion(List{P(0, 0), P(6, 0), P(0, 6)}),
                          PolygonRegion(List{P(0, 0), P(6, 0), P(6, 6), P(0, 6)}));
    expectAssignmentsCopy(EllipseRegion(R(0, 0, 4, 4)), EllipseRegion(R(0, 0, 6, 2)));
}

TEST(RegionCopies, EveryShapeMovesAsACopy)
{
    for (auto& s : oneOfEachShape()) {
        // The list is taken before the move so that the moved object has a filled cache to share.
        const auto list = s->pointsPtr();
        std::unique_ptr<Region> moved;
        // Move constructors are not virtual, so the concrete type must be found first. The cast
        // gives null for the other shapes, and only the matching branch fills moved.
        if (auto* p = dynamic_cast<PointRegion*>(s.get())) moved.reset(new PointRegion(std::move(*p)));
        if (auto* p = dynamic_cast<LineRegion*>(s.get())) moved.reset(new LineRegion(std::move(*p)));
        if (auto* p = dynamic_cast<FoldLineRegion*>(s.get())) moved.reset(new FoldLineRegion(std::move(*p)));
        if (auto* p = dynamic_cast<RectRegion*>(s.get())) moved.reset(new RectRegion(std::move(*p)));
        if (auto* p = dynamic_cast<PolygonRegion*>(s.get())) moved.reset(new PolygonRegion(std::move(*p)));
        if (auto* p = dynamic_cast<EllipseRegion*>(s.get())) moved.reset(new EllipseRegion(std::move(*p)));
        // Catches a shape that has no branch above, before moved is dereferenced.
        ASSERT_NE(moved, nullptr);
        EXPECT_TRUE(moved->equal(s.get()));
        EXPECT_TRUE(s->equal(moved.get()));
        EXPECT_EQ(s->pointsPtr().get(), list.get());
        EXPECT_EQ(moved->pointsPtr().get(), list.get());
        // clone() returns a raw pointer, and the unique_ptr takes over deleting it.
        std::unique_ptr<Region> clone(s->clone());
        EXPECT_EQ(clone->pointsPtr().get(), list.get());
    }
}

}  // namespace
