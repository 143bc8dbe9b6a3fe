// The range rules both variants' conversions share, over each variant's
// number type: the status of a blackbody temperature against the range
// limits (held at the limit from gray to temperature, reported only from
// temperature to gray) and the gray scale's bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "algorithm/common/ConversionSteps.h"

namespace {

// Each variant's number types: the floating-point variant's degrees and
// 64-bit gray sums, the fixed-point variant's 1/256 degrees and 32-bit sums.
struct FloatVariant {
    using Temp = float;
    using GraySum = int64_t;
};
struct FixedVariant {
    using Temp = int32_t;
    using GraySum = int32_t;
};

// A range of -40 to 150 degrees in the variant's number type.
template <class Variant>
class RangeRules : public ::testing::Test {
protected:
    using T = typename Variant::Temp;
    static constexpr T lo = static_cast<T>(-40);
    static constexpr T hi = static_cast<T>(150);
};

using Variants = ::testing::Types<FloatVariant, FixedVariant>;
TYPED_TEST_SUITE(RangeRules, Variants);

TYPED_TEST(RangeRules, GrayToTemperatureHoldsTheLimit)
{
    using T = typename TypeParam::Temp;
    constexpr T lo = TestFixture::lo, hi = TestFixture::hi;
    const struct {
        T bb;
        int32_t status;
        T held;
    } cases[] = {{lo, MT_OK, lo},
                 {hi, MT_OK, hi},  // the upper limit itself is inside
                 {static_cast<T>(20), MT_OK, static_cast<T>(20)},
                 {static_cast<T>(151), MT_ST_ABOVE_MAX, hi},
                 {static_cast<T>(-41), MT_ST_BELOW_MIN, lo},
                 {std::numeric_limits<T>::max(), MT_ST_ABOVE_MAX, hi},
                 {std::numeric_limits<T>::lowest(), MT_ST_BELOW_MIN, lo}};
    for (const auto& c : cases) {
        T bb = c.bb;
        EXPECT_EQ(mt_common::clampToRange(&bb, lo, hi), c.status) << +c.bb;
        EXPECT_EQ(bb, c.held) << +c.bb;
    }
}

TYPED_TEST(RangeRules, TemperatureToGrayReportsTheLimit)
{
    using T = typename TypeParam::Temp;
    constexpr T lo = TestFixture::lo, hi = TestFixture::hi;
    const struct {
        T bb;
        int32_t status;
    } cases[] = {{lo, MT_OK},  // the lower limit itself is inside
                 {hi, MT_ST_ABOVE_MAX},  // the upper one is not, in this direction
                 {static_cast<T>(149), MT_OK},
                 {static_cast<T>(-41), MT_ST_BELOW_MIN},
                 {std::numeric_limits<T>::max(), MT_ST_ABOVE_MAX}};
    for (const auto& c : cases) {
        EXPECT_EQ(mt_common::rangeStatus(c.bb, lo, hi), c.status) << +c.bb;
    }
}

TYPED_TEST(RangeRules, GrayHeldToFourteenBits)
{
    using T = typename TypeParam::GraySum;
    const struct {
        T gray;
        uint32_t held;
    } cases[] = {{0, 0},     {1, 1},         {16383, 16383}, {16384, 16383}, {-1, 0},
                 {std::numeric_limits<T>::max(), 16383}, {std::numeric_limits<T>::min(), 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(mt_common::clampGray(c.gray), c.held) << +c.gray;
    }
}

TEST(ConversionStatus, ConvertedStatusesLeaveAResult)
{
    EXPECT_TRUE(mt_common::converted(MT_OK));
    EXPECT_TRUE(mt_common::converted(MT_ST_ABOVE_MAX));
    EXPECT_TRUE(mt_common::converted(MT_ST_BELOW_MIN));
    for (int32_t s : {int32_t{MT_ERR_RANGE}, int32_t{MT_ERR_NULL}, int32_t{MT_ERR_BASE_GRAY}, int32_t{MT_ERR_RESPONSE}, 1, -1}) {
        EXPECT_FALSE(mt_common::converted(s)) << s;
    }
}

}  // namespace
