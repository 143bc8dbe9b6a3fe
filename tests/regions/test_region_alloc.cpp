// Allocation failures inside the shapes: they surface as an empty list and
// the region error code, never as an exception.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <TavixSDK/Region.h>

#include "RegionTestUtil.h"
#include "frame/LastError.h"
#include "tests/support/FailingAllocator.h"

using namespace TavixSDK;
using namespace regiontest;
using tavix_test::FailAfter;

namespace {

TEST(RegionAllocation, FailedListIsEmptyWithRegionCode)
{
    for (auto& s : oneOfEachShape()) {
        const size_t expected = s->points().size();
        for (long left = 0; left < 3; ++left) {
            LastError::code = 0;
            LastError::message = "x";
            Region::PointList list;
            {
                FailAfter fail(left);
                EXPECT_NO_THROW(list = s->points());
            }
            // Either every allocation the shape needed succeeded, or none of
            // the list is left.
            if (LastError::code == 0) {
                EXPECT_EQ(list.size(), expected);
            } else {
                EXPECT_EQ(LastError::code, 0x50C9u);
                EXPECT_EQ(LastError::message, "");
                EXPECT_TRUE(list.empty());
            }
        }
        LastError::code = 0;
        {
            FailAfter fail(0);
            EXPECT_NO_THROW(EXPECT_TRUE(s->points().empty()));
        }
        EXPECT_EQ(LastError::code, 0x50C9u);
    }
}

TEST(RegionAllocation, PointsPtrRetriesWhenItsHolderCannotBeMade)
{
    RectRegion rect(R(0, 0, 3, 3));
    LastError::code = 0;
    {
        FailAfter fail(0);
        Region::PointListPtr p;
        EXPECT_NO_THROW(p = rect.pointsPtr());
        EXPECT_EQ(p, nullptr);
    }
    EXPECT_EQ(LastError::code, 0x50C9u);
    // A failure to make the holder leaves nothing cached, so this call computes the list: 4
    // columns by 4 rows give 16 pixels.
    const auto later = rect.pointsPtr();
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->size(), 16u);
}

TEST(RegionAllocation, FailedListIsCachedLikeAnyOther)
{
    EllipseRegion e(R(0, 0, 10, 10));
    Region::PointListPtr p;
    {
        FailAfter fail(1);  // the holder succeeds, the list does not
        EXPECT_NO_THROW(p = e.pointsPtr());
    }
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->empty());
    // Memory is available again here, yet the same empty list comes back: once a holder exists,
    // its content is final.
    EXPECT_EQ(e.pointsPtr().get(), p.get());
}

TEST(RegionAllocation, CloneReturnsNullWhenOutOfMemory)
{
    PolygonRegion poly(List{P(0, 0), P(30, 0), P(0, 30)});
    // Armed only after the polygon is built, because the vertex list passed to its constructor
    // allocates too.
    FailAfter fail(0);
    Region* c = nullptr;
    EXPECT_NO_THROW(c = poly.clone());
    EXPECT_EQ(c, nullptr);
}

}  // namespace
