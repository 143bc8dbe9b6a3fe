// Pixel lists of the region shapes, the shared list of pointsPtr and the
// failures that leave an empty list behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

#include <TavixSDK/Region.h>

#include "RegionTestUtil.h"
#include "frame/LastError.h"

using namespace TavixSDK;
using namespace regiontest;

namespace {

constexpr uint64_t RegionError = 0x50C9;

// Sets a recognisable last error so a test sees whether a call touched it.
class Raster : public ::testing::Test {
protected:
    // Runs before each test, and tests also call it directly to put the marker back between two
    // checks. Without that, an error left by an earlier call would hide whether the next call
    // reported one.
    void SetUp() override
    {
        LastError::code = 0x1234;
        LastError::message = "untouched";
    }
    static void expectUntouched()
    {
        EXPECT_EQ(LastError::code, 0x1234u);
        EXPECT_EQ(LastError::message, "untouched");
    }
    // A region failure replaces both parts of the last error: the code is set and the message is
    // emptied, so the old text must not survive.
    static void expectRegionError()
    {
        EXPECT_EQ(LastError::code, RegionError);
        EXPECT_EQ(LastError::message, "");
    }
};

// ---- lines ---------------------------------------------------------------

TEST_F(Raster, LineWorkedCases)
{
    struct Case {
        Coordinate2D a, b;
        List expected;
    };
    // Non-axis segments step along their longer side and round the other coordinate. For
    // (0,0)-(4,1) the exact y at x = 2 is 0.5 and becomes 1. For (0,0)-(2,5) the steps run along
    // y: the exact x is 0.4, 0.8, 1.2 and 1.6, giving 0, 1, 1 and 2. A segment of zero length
    // keeps its one pixel although axis-parallel segments otherwise lose their end.
    const Case cases[] = {
        // Axis-parallel segments stop one pixel before their end.
        {P(2, 2), P(5, 2), {P(2, 2), P(3, 2), P(4, 2)}},
        {P(0, 3), P(0, 0), {P(0, 3), P(0, 2), P(0, 1)}},
        {P(5, 2), P(2, 2), {P(5, 2), P(4, 2), P(3, 2)}},
        {P(1, 1), P(1, 1), {P(1, 1)}},
        {P(4, 0), P(4, 1), {P(4, 0)}},
        // Other segments include both ends; exact halves round upward.
        {P(0, 0), P(4, 1), {P(0, 0), P(1, 0), P(2, 1), P(3, 1), P(4, 1)}},
        {P(0, 0), P(2, 5), {P(0, 0), P(0, 1), P(1, 2), P(1, 3), P(2, 4), P(2, 5)}},
        {P(2, 5), P(0, 0), {P(2, 5), P(2, 4), P(1, 3), P(1, 2), P(0, 1), P(0, 0)}},
        {P(5, 5), P(4, 4), {P(5, 5), P(4, 4)}},
        {P(6, 0), P(3, 1), {P(6, 0), P(5, 0), P(4, 1), P(3, 1)}},
        // A tie steps along x.
        {P(0, 3), P(3, 0), {P(0, 3), P(1, 2), P(2, 1), P(3, 0)}},
    };
    for (const Case& c : cases) {
        const List got = LineRegion(c.a, c.b).points();
        EXPECT_EQ(got, c.expected) << "(" << c.a.x << "," << c.a.y << ")-(" << c.b.x << "," << c.b.y << ")";
        EXPECT_EQ(got.capacity(), got.size()) << "a line allocates exactly its entries";
    }
    expectUntouched();
}

// Nearest pixel to the exact coordinate, halves upward, in exact integers.
int64_t roundHalfUp(int64_t num, int64_t den)
{
    // The denominator must be positive for the floor below to hold, so the sign moves to the
    // numerator. It must not be zero.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const int64_t twice = 2 * num + den;  // floor((num / den) + 1/2)
    const int64_t q = twice / (2 * den);
    // C++ division truncates toward zero, so a negative remainder means the quotient is one too
    // high. For -2/3: twice is -1, the quotient 0 and the remainder -1, giving -1. For -1/2: twice
    // is 0, giving 0, so negative halves also go up.
    return (twice % (2 * den) < 0) ? q - 1 : q;
}

List referenceLine(Coordinate2D a, Coordinate2D b)
{
    // Signed 64-bit copies are needed because the differences can be negative while the
    // coordinates themselves are unsigned.
    const int64_t x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    const int64_t dx = x2 - x1, dy = y2 - y1;
    List out;
    // The points must differ: with equal points dx is 0 here and would become the divisor. Unlike
    // LineRegion, this function has no special case for axis-parallel segments and includes both
    // ends of them.
    if (std::llabs(dx) >= std::llabs(dy)) {
        const int64_t s = dx > 0 ? 1 : -1;
        // The end test sits after the push so that the pixel at x2 is included. Stepping toward x2
        // in either direction works because s has the sign of dx.
        for (int64_t x = x1;; x += s) {
            out.push_back(P(uint32_t(x), uint32_t(y1 + roundHalfUp((x - x1) * dy, dx))));
            if (x == x2)
                break;
        }
    } else {
        // dy cannot be 0 in this branch, since its magnitude is strictly larger than that of dx.
        const int64_t s = dy > 0 ? 1 : -1;
        for (int64_t y = y1;; y += s) {
            out.push_back(P(uint32_t(x1 + roundHalfUp((y - y1) * dx, dy)), uint32_t(y)));
            if (y == y2)
                break;
        }
    }
    return out;
}

TEST_F(Raster, DiagonalLinesRoundToNearestPixelAtAnyFrameSize)
{
    // A fixed seed repeats the same random numbers in each run, so a failing shape can be
    // reproduced.
    std::mt19937 rng(7);
    // The limits are exclusive; the last one reaches 65535, the largest coordinate that is still
    // measured.
    for (uint32_t limit : {16u, 640u, 65536u}) {
        std::uniform_int_distribution<uint32_t> coord(0, limit - 1);
        for (int i = 0; i < 400; ++i) {
            Coordinate2D a = P(coord(rng), coord(rng));
            Coordinate2D b = P(coord(rng), coord(rng));
            // Axis-parallel segments leave out their end pixel, which referenceLine() does not
            // model, and their reverse would cover a different set of pixels.
            if (a.x == b.x || a.y == b.y)
                continue;
            const List got = LineRegion(a, b).points();
            ASSERT_EQ(got, referenceLine(a, b)) << limit << ": (" << a.x << "," << a.y << ")-(" << b.x << "," << b.y << ")";
            // Halves round to the larger coordinate whichever end the line
            // starts from, so the reverse covers the same pixels backwards.
            List back = LineRegion(b, a).points();
            std::reverse(back.begin(), back.end());
            ASSERT_EQ(back, got);
        }
    }
    // Coordinates whose products overflow 32-bit arithmetic.
    const Coordinate2D a = P(65535, 1), b = P(1, 65534);
    // Here dx is -65534 and dy is 65533, so the last product has a magnitude of 4294639622, beyond
    // the signed 32-bit range.
    EXPECT_EQ(LineRegion(a, b).points(), referenceLine(a, b));
}

TEST_F(Raster, LineWithUnsetEndFailsSilently)
{
    // Silent means no exception: the caller gets an empty list, and the cause is visible only in
    // the last error.
    EXPECT_TRUE(LineRegion(P(3, 3), P(U, U)).points().empty());
    expectRegionError();
}

// ---- polylines -------------------------------------------------------------

TEST_F(Raster, PolylineWorkedCases)
{
    struct Case {
        List vertices;
        List expected;
    };
    // A joint belongs to both neighbouring segments but is listed once. In (0,0)-(3,3)-(6,3) the
    // diagonal supplies (3,3) and the horizontal part continues with (4,3). The final pixel (6,3)
    // is missing because an axis-parallel segment leaves out its end; at an inner joint the next
    // segment's start fills that gap.
    const Case cases[] = {
        {{P(0, 0), P(3, 3), P(6, 3)}, {P(0, 0), P(1, 1), P(2, 2), P(3, 3), P(4, 3), P(5, 3)}},
        {{P(0, 0), P(3, 0), P(3, 3)}, {P(0, 0), P(1, 0), P(2, 0), P(3, 0), P(3, 1), P(3, 2)}},
        {{P(0, 0), P(3, 3), P(0, 6)}, {P(0, 0), P(1, 1), P(2, 2), P(3, 3), P(2, 4), P(1, 5), P(0, 6)}},
        // A pixel passed twice stays twice.
        {{P(0, 0), P(2, 2), P(0, 0)}, {P(0, 0), P(1, 1), P(2, 2), P(1, 1), P(0, 0)}},
        // After an axis-parallel segment nothing is repeated or dropped.
        {{P(0, 0), P(2, 0), P(4, 2)}, {P(0, 0), P(1, 0), P(2, 0), P(3, 1), P(4, 2)}},
        // A repeated vertex yields its single pixel once.
        {{P(0, 0), P(2, 2), P(2, 2), P(4, 0)}, {P(0, 0), P(1, 1), P(2, 2), P(3, 1), P(4, 0)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoldLineRegion(c.vertices).points(), c.expected);
    expectUntouched();
}

TEST_F(Raster, NullPolylineFailsSilently)
{
    EXPECT_TRUE(FoldLineRegion(List{P(1, 1)}).points().empty());
    expectRegionError();
    // Puts the marker back; otherwise the error of the first polyline would satisfy the second
    // check.
    SetUp();
    // One fully unset vertex in the middle makes the whole polyline null, even though two usable
    // vertices remain.
    EXPECT_TRUE(FoldLineRegion(List{P(0, 0), P(U, U), P(2, 2)}).points().empty());
    expectRegionError();
}

// ---- point and rectangle ---------------------------------------------------

TEST_F(Raster, PointAndRectangle)
{
    EXPECT_EQ(PointRegion(P(4, 2)).points(), (List{P(4, 2)}));
    // An unset point is null but still lists itself without an error, unlike a null line or
    // polyline.
    EXPECT_EQ(PointRegion(P(U, U)).points(), (List{P(U, U)}));
    EXPECT_EQ(RectRegion(R(1, 1, 2, 2)).points(), (List{P(1, 1), P(2, 1), P(1, 2), P(2, 2)}));
    // Reversed corners, in x here and in y on the next line, are an empty shape and not a failure,
    // so the last error stays as it was.
    EXPECT_TRUE(RectRegion(R(5, 0, 2, 3)).points().empty());
    EXPECT_TRUE(RectRegion(R(0, 3, 2, 0)).points().empty());
    expectUntouched();

    // Row by row from the top-left corner: pixel (x, y) at (y - y1) * w + (x - x1).
    const List full = RectRegion(R(0, 0, 639, 511)).points();
    ASSERT_EQ(full.size(), 640u * 512u);
    // Index 256 * 640 + 320 is 164160, which must be column 320 of row 256. A column-by-column
    // order would put a different pixel there.
    EXPECT_EQ(full[256 * 640 + 320], P(320, 256));
    EXPECT_EQ(full.back(), P(639, 511));
}

TEST_F(Raster, UnsetBoundReturnsAtOnce)
{
    const auto t0 = std::chrono::steady_clock::now();
    // A fully unset corner or vertex gives an empty list without an error for these three shapes.
    // This differs from a half-unset corner, which counts as a coordinate beyond the frame and
    // does report one.
    EXPECT_TRUE(RectRegion(R(0, 0, U, U)).points().empty());
    EXPECT_TRUE(EllipseRegion(R(0, 0, U, U)).points().empty());
    EXPECT_TRUE(PolygonRegion(List{P(0, 0), P(U, U), P(5, 0)}).points().empty());
    // Not a timing requirement, only a guard against scanning 2^64 pixels.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    expectUntouched();
}

TEST_F(Raster, BeyondEveryFrameFailsWithoutAllocating)
{
    struct Case {
        const char* what;
        std::shared_ptr<Region> region;
    };
    // 65536 is the first coordinate refused. The rectangle (0,0)-(65536,10) would hold only 65537
    // * 11 = 720907 pixels, so it is refused for its coordinate and not for its size. Values with
    // only one half unset are not null; they fail because 0xFFFFFFFF is far past the limit.
    const Case cases[] = {
        {"point", std::make_shared<PointRegion>(P(65536, 0))},
        {"point half unset", std::make_shared<PointRegion>(P(U, 5))},
        {"line", std::make_shared<LineRegion>(P(3, 3), P(U, 5))},
        {"vertical line", std::make_shared<LineRegion>(P(3, 0), P(3, 0xFFFFFFFEu))},
        {"polyline", std::make_shared<FoldLineRegion>(List{P(0, 0), P(5, 5), P(70000, 5)})},
        {"rect", std::make_shared<RectRegion>(R(0, 0, 0xFFFFFFFEu, 0xFFFFFFFEu))},
        {"rect half unset", std::make_shared<RectRegion>(R(0, 0, 5, U))},
        {"rect at 65536", std::make_shared<RectRegion>(R(0, 0, 65536, 10))},
        {"polygon", std::make_shared<PolygonRegion>(List{P(0, 0), P(100000, 0), P(0, 100000)})},
        {"ellipse", std::make_shared<EllipseRegion>(R(1, 1, 0x80000000u, 0x80000000u))},
    };
    for (const Case& c : cases) {
        // Each case needs its own marker, since the previous one has just left the region error
        // behind.
        SetUp();
        const Region::PointList list = c.region->points();
        EXPECT_TRUE(list.empty()) << c.what;
        // Capacity 0 shows that the returned list owns no storage, so nothing was reserved for the
        // huge shape before the refusal.
        EXPECT_EQ(list.capacity(), 0u) << c.what;
        EXPECT_EQ(LastError::code, RegionError) << c.what;
        EXPECT_EQ(LastError::message, "") << c.what;
    }
    // The largest frame coordinate is still measured.
    SetUp();
    // The line runs backwards from 65535 and stops before its end at 65533, leaving two pixels.
    // The rectangle below is one column wide and two rows high.
    EXPECT_EQ(LineRegion(P(65535, 65535), P(65533, 65535)).points(), (List{P(65535, 65535), P(65534, 65535)}));
    EXPECT_EQ(RectRegion(R(65535, 65534, 65535, 65535)).points().size(), 2u);
    expectUntouched();
}

// ---- polygons -------------------------------------------------------------

TEST_F(Raster, PolygonWorkedCases)
{
    // Row y holds the pixels from x = 0 to 10 - y, with the slanted edge included: 11 + 10 + ... +
    // 1 = 66. The first eleven entries are therefore row 0, and the last row is the single vertex
    // (0, 10).
    const List tri = PolygonRegion(List{P(0, 0), P(10, 0), P(0, 10)}).points();
    ASSERT_EQ(tri.size(), 66u);
    for (uint32_t x = 0; x <= 10; ++x)
        EXPECT_EQ(tri[x], P(x, 0));
    EXPECT_EQ(tri.back(), P(0, 10));
    EXPECT_EQ(tri.capacity(), tri.size()) << "spare capacity is released";

    // Bow-tie by even-odd: the two side triangles, nothing above or below
    // the crossing but the crossing point itself.
    const List bow = PolygonRegion(List{P(0, 0), P(4, 4), P(4, 0), P(0, 4)}).points();
    // No edge runs along the top or the bottom, so rows 0 and 4 hold only their two vertices. In
    // row 2 the triangles meet at the crossing (2, 2), which makes that row complete.
    const List expectedBow = {
        P(0, 0), P(4, 0),
        P(0, 1), P(1, 1), P(3, 1), P(4, 1),
        P(0, 2), P(1, 2), P(2, 2), P(3, 2), P(4, 2),
        P(0, 3), P(1, 3), P(3, 3), P(4, 3),
        P(0, 4), P(4, 4)};
    EXPECT_EQ(bow, expectedBow);

    // Collinear vertices: only the pixels exactly on the edges.
    EXPECT_EQ(PolygonRegion(List{P(0, 0), P(2, 2), P(4, 4)}).points(),
              (List{P(0, 0), P(1, 1), P(2, 2), P(3, 3), P(4, 4)}));
    // The edges pass through (1, 0.5) and (3, 1.5), which are not pixels, so nothing is listed for
    // x = 1 and x = 3. A line between the same ends would round and list them.
    EXPECT_EQ(PolygonRegion(List{P(0, 0), P(4, 2), P(2, 1)}).points(), (List{P(0, 0), P(2, 1), P(4, 2)}));
    // Edges of zero length still count as boundary, so three equal vertices give their one pixel.
    EXPECT_EQ(PolygonRegion(List{P(3, 3), P(3, 3), P(3, 3)}).points(), (List{P(3, 3)}));
    expectUntouched();
}

TEST_F(Raster, PolygonBelowThreeVerticesFailsSilently)
{
    // Two vertices make the polygon null, which is reported, whereas an unset vertex among three
    // does not make it null.
    EXPECT_TRUE(PolygonRegion(List{P(0, 0), P(5, 5)}).points().empty());
    expectRegionError();
}

// An independent even-odd test in exact integers (valid for small
// coordinates, where every float step of contains() is exact).
bool referenceInside(const List& v, Coordinate2D p)
{
    const size_t n = v.size();
    const int64_t px = p.x, py = p.y;
    bool odd = false;
    for (size_t i = 0; i < n; ++i) {
        // Pairs each vertex with the one before it; vertex 0 is paired with the last one, which
        // closes the outline.
        const size_t j = i == 0 ? n - 1 : i - 1;
        const int64_t xi = v[i].x, yi = v[i].y, xj = v[j].x, yj = v[j].y;
        // A zero cross product puts the pixel on the line through the edge, and the range checks
        // limit that to the edge itself. Boundary pixels return at once, so the crossing count
        // below never decides them.
        if ((px - xi) * (yj - yi) == (xj - xi) * (py - yi) && std::min(xi, xj) <= px && px <= std::max(xi, xj) &&
            std::min(yi, yj) <= py && py <= std::max(yi, yj))
            return true;
        // The lower end of an edge is excluded and the upper end included. A vertex where the
        // outline passes through a row is thus counted once, and a horizontal edge never counts.
        // An edge from y = 0 to 4 is crossed at rows 1 to 4.
        if ((yi < py && py <= yj) || (yj < py && py <= yi)) {
            const int64_t lhs = (px - xi) * (yj - yi), rhs = (xj - xi) * (py - yi);
            // Counts edges whose crossing lies to the left of the pixel. The comparison avoids a
            // division by multiplying with yj - yi, so its direction flips when that is negative.
            // For xi = xj = 4, yi = 0, yj = 4 and the pixel (5, 2), lhs is 4 and rhs 0, so the
            // edge counts.
            if (px >= std::min(xi, xj) && ((yj > yi) ? lhs > rhs : lhs < rhs))
                odd = !odd;
        }
    }
    return odd;
}

TEST_F(Raster, PolygonListMatchesDirectTestOnRandomShapes)
{
    std::mt19937 rng(11);
    // The small limit produces many shared, collinear and crossing vertices; the large one gives
    // long edges and wide rows.
    for (uint32_t limit : {12u, 60u, 700u}) {
        std::uniform_int_distribution<uint32_t> coord(0, limit);
        std::uniform_int_distribution<uint32_t> count(3, 10);
        for (int i = 0; i < 150; ++i) {
            // At most ten vertices, the number a polygon keeps. With more, referenceInside() would
            // see vertices that the region has dropped.
            List v(count(rng));
            for (auto& c : v)
                c = P(coord(rng), coord(rng));
            // Needs at least three vertices, which the distribution guarantees. v[1].y must be set
            // from v[0] and v[2].x from v[1], so edge 0-1 becomes horizontal and edge 1-2
            // vertical.
            if (i % 5 == 0)  // horizontal and vertical edges
                v[1].y = v[0].y, v[2].x = v[1].x;
            PolygonRegion poly(v);
            const List got = poly.points();
            // Comparing whole lists checks the order and the absence of duplicates as well as
            // membership, because scanBox() visits each pixel once in scan order.
            ASSERT_EQ(got, scanBox(poly.boundingRect(), [&](Coordinate2D p) { return poly.contains(p); }))
                << "limit " << limit << " shape " << i;
            if (limit <= 60) {
                ASSERT_EQ(got, scanBox(poly.boundingRect(), [&](Coordinate2D p) { return referenceInside(v, p); }))
                    << "shape " << i;
            }
        }
    }
}

TEST_F(Raster, PolygonListMatchesDirectTestWhereProductsRound)
{
    // Wide, shallow shapes near the frame limit: the products of the
    // collinearity test exceed 2^24 and round, so several columns (or none)
    // can pass it. Selected rows are compared with the direct test.
    std::mt19937 rng(3);
    std::uniform_int_distribution<uint32_t> xs(0, 65535);
    // Adding 65135 puts the rows between 65135 and 65535, where the coordinates are large while
    // the shape stays shallow.
    std::uniform_int_distribution<uint32_t> ys(0, 400);
    for (int i = 0; i < 4; ++i) {
        List v;
        for (int k = 0; k < 5; ++k)
            v.push_back(P(xs(rng), 65135 + ys(rng)));
        // The vertex moves left when v[0].x is 65000 or more, which keeps x below 65536. The -7 is
        // converted to unsigned, and the sum wraps to exactly x - 7.
        v.push_back(P(v[0].x + (v[0].x < 65000 ? 7 : -7), v[0].y + 1));  // a near-horizontal edge
        PolygonRegion poly(v);
        const List got = poly.points();
        const Rectangle box = poly.boundingRect();
        std::uniform_int_distribution<uint32_t> rows(box.topLeft.y, box.bottomRight.y);
        for (int r = 0; r < 12; ++r) {
            // The first check always takes the row of v[0], which the near-horizontal edge
            // touches; the others are random rows of the bounding box.
            const uint32_t y = r == 0 ? v[0].y : rows(rng);
            List inRow;
            // Filtering keeps the order of the full list, so the row can be compared directly with
            // a scan of the same row. Scanning the whole box would mean tens of millions of
            // contains() calls for a wide shape.
            std::copy_if(got.begin(), got.end(), std::back_inserter(inRow), [y](Coordinate2D p) { return p.y == y; });
            ASSERT_EQ(inRow, scanBox(R(box.topLeft.x, y, box.bottomRight.x, y), [&](Coordinate2D p) { return poly.contains(p); }))
                << "shape " << i << " row " << y;
        }
    }
}

// ---- ellipses -------------------------------------------------------------

TEST_F(Raster, EllipseWorkedCases)
{
    // The centre is (1, 1) with semi-axes of 1, so the corners drop out. For the box 4 by 2 below,
    // the centre is (2, 1) and the semi-axes are 2 and 1, which leaves one pixel in the top and
    // bottom rows and five in the middle.
    EXPECT_EQ(EllipseRegion(R(0, 0, 2, 2)).points(), (List{P(1, 0), P(0, 1), P(1, 1), P(2, 1), P(1, 2)}));
    EXPECT_EQ(EllipseRegion(R(0, 0, 4, 2)).points(),
              (List{P(2, 0), P(0, 1), P(1, 1), P(2, 1), P(3, 1), P(4, 1), P(2, 2)}));
    const List big = EllipseRegion(R(0, 0, 10, 10)).points();
    EXPECT_EQ(big.size(), 81u);
    EXPECT_EQ(big.capacity(), big.size());
    // The semi-axis is 9 / 2 = 4 in integers, measured from the top-left corner. The ellipse is
    // centred on (4, 4) and covers 0 to 8, so column 9 and row 9 stay empty and 49 pixels remain.
    const List even = EllipseRegion(R(0, 0, 9, 9)).points();
    EXPECT_EQ(even.size(), 49u);
    EXPECT_TRUE(std::none_of(even.begin(), even.end(), [](Coordinate2D p) { return p.x == 9 || p.y == 9; }));

    // A box from 3 to 4 has a horizontal semi-axis of 1 / 2 = 0, and such an ellipse holds no
    // pixel. The box 0 to 1 in y below is the same case for the vertical axis.
    const List narrow = EllipseRegion(R(3, 3, 4, 9)).points();
    EXPECT_TRUE(narrow.empty());
    EXPECT_EQ(narrow.capacity(), 0u);
    EXPECT_TRUE(EllipseRegion(R(0, 0, 9, 1)).points().empty());
    EXPECT_TRUE(EllipseRegion(R(10, 0, 0, 10)).points().empty());  // reversed
    expectUntouched();
}

TEST_F(Raster, EllipseListMatchesDirectTestOnRandomShapes)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<uint32_t> coord(0, 700);
    for (int i = 0; i < 200; ++i) {
        uint32_t x1 = coord(rng), x2 = coord(rng), y1 = coord(rng), y2 = coord(rng);
        // Odd rounds keep the corners as drawn, so many of those boxes are reversed. For them
        // scanBox() runs no iteration and the ellipse has to be empty as well.
        if (i % 2 == 0) {  // mostly proper rectangles, some small
            if (x2 < x1) std::swap(x1, x2);
            if (y2 < y1) std::swap(y1, y2);
            // Limits the extents to at most 12 by 8 pixels, which includes boxes whose semi-axis
            // becomes 0.
            if (i % 4 == 0) x2 = x1 + x2 % 13, y2 = y1 + y2 % 9;
        }
        EllipseRegion e(R(x1, y1, x2, y2));
        ASSERT_EQ(e.points(), scanBox(R(x1, y1, x2, y2), [&](Coordinate2D p) { return e.contains(p); }))
            << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
    }
    // A full frame, where the row and column terms grow largest.
    EllipseRegion frame(R(0, 0, 639, 511));
    EXPECT_EQ(frame.points(), scanBox(R(0, 0, 639, 511), [&](Coordinate2D p) { return frame.contains(p); }));
}

// ---- the shared list --------------------------------------------------------

TEST_F(Raster, PointsPtrComputesOnceAndShares)
{
    EllipseRegion e(R(0, 0, 10, 10));
    const auto first = e.pointsPtr();
    const auto second = e.pointsPtr();
    ASSERT_NE(first, nullptr);
    // The same address on both calls shows that the second one returned the stored list and did
    // not build an equal one.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->size(), 81u);
    // points() hands back a list by value, so here only the contents can be compared.
    EXPECT_EQ(*first, e.points());
}

TEST_F(Raster, PointsPtrOfANullRegionFailsOnlyOnce)
{
    LineRegion line(P(3, 3), P(U, U));
    const auto first = line.pointsPtr();
    // Null is not how a failed shape is reported here: the pointer is valid and leads to an empty
    // list. Only a failure to allocate the holder gives null.
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->empty());
    expectRegionError();

    // With the marker restored, a second computation would show up as a new region error.
    SetUp();
    const auto second = line.pointsPtr();
    EXPECT_EQ(second.get(), first.get());
    expectUntouched();

    // A copy made after the first call shares the cached empty list and
    // stays silent; one made before would compute, and fail, on its own.
    LineRegion later(line);
    EXPECT_EQ(later.pointsPtr().get(), first.get());
    expectUntouched();

    LineRegion fresh(P(3, 3), P(U, U));
    LineRegion early(fresh);
    // Called only to fill the cache of fresh and report its error. The copy early was made while
    // that cache was still empty, so it is not affected.
    fresh.pointsPtr();
    SetUp();
    EXPECT_TRUE(early.pointsPtr()->empty());
    expectRegionError();
}

}  // namespace
