// The handle rules both variants share, one typed test for both: the frame
// sides a create accepts, the defaults that do not depend on the variant's
// units, the default calibration header, and the checks before a clone.
#include <gtest/gtest.h>

#include <cstdint>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"
#include "tests/support/Handles.h"

namespace {

struct FloatVariant {
    using Handle = tavix_test::FloatHandle;
    static Handle make(uint32_t w, uint32_t h) { return Handle(w, h, 0); }
    static int32_t clone(void* d, const void* s) { return MT_CloneHandle(d, s); }
};

struct FixedVariant {
    using Handle = tavix_test::FixedHandle;
    static Handle make(uint32_t w, uint32_t h) { return Handle(w, h); }
    static int32_t clone(void* d, const void* s) { return MTI_CloneHandle(d, s); }
};

template <class Variant>
class HandleRules : public ::testing::Test {};

using Variants = ::testing::Types<FloatVariant, FixedVariant>;
TYPED_TEST_SUITE(HandleRules, Variants);

// A side is tested as a signed value: 32 to 65535 are accepted, anything
// else (a value with the top bit set counting as negative) gives -2.
TYPED_TEST(HandleRules, FrameSides)
{
    const struct {
        uint32_t width, height;
        int32_t rc;
    } cases[] = {{32, 32, MT_OK},      {31, 32, MT_ERR_SIZE},         {32, 31, MT_ERR_SIZE},
                 {0, 64, MT_ERR_SIZE}, {65535, 32, MT_OK},            {65536, 32, MT_ERR_SIZE},
                 {32, 65536, MT_ERR_SIZE}, {0x80000020u, 32, MT_ERR_SIZE}, {32, 0xFFFFFFFFu, MT_ERR_SIZE}};
    for (const auto& c : cases) {
        const typename TypeParam::Handle h = TypeParam::make(c.width, c.height);
        EXPECT_EQ(h.createResult, c.rc) << c.width << " x " << c.height;
    }
}

TYPED_TEST(HandleRules, SharedDefaults)
{
    const typename TypeParam::Handle h = TypeParam::make(641, 481);
    ASSERT_EQ(h.createResult, MT_OK);
    const auto* m = h.get();
    EXPECT_EQ(m->autoGainState, 2);
    EXPECT_EQ(m->lensType, 0);
    EXPECT_EQ(m->debugLevel, 6);
    EXPECT_EQ(m->cfgParam14, 1u);
    EXPECT_EQ(m->cfgParam30, 1u);
    EXPECT_EQ(m->sensorType, 32u);
    EXPECT_EQ(m->curBaseGray, 8192);
    EXPECT_EQ(m->gain, 2);
    EXPECT_EQ(m->rangeIndex, 0);
    EXPECT_EQ(m->pointX, 320u);  // the centre, rounded down
    EXPECT_EQ(m->pointY, 240u);
    EXPECT_EQ(m->cfgParam38, 1);
    EXPECT_EQ(m->width, 641);
    EXPECT_EQ(m->height, 481);
    EXPECT_EQ(m->createWidth, 641);
    EXPECT_EQ(m->createHeight, 481);
    // The default block's header; its range limits are the variant's own.
    EXPECT_EQ(mt_calib::u32(m->calibParam, mt_calib::kVersion), 1028u);
    EXPECT_EQ(mt_calib::u32(m->calibParam, mt_calib::kLength), 14336u);
    EXPECT_EQ(mt_calib::u32(m->calibParam, mt_calib::kSensorType), 32u);
}

// A clone needs both handles and a destination created for the same frame
// (its work regions would be overrun otherwise); a handle cloned onto itself
// is left as it is.
TYPED_TEST(HandleRules, CloneChecks)
{
    typename TypeParam::Handle src = TypeParam::make(64, 48);
    typename TypeParam::Handle other = TypeParam::make(48, 64);
    ASSERT_EQ(src.createResult, MT_OK);
    ASSERT_EQ(other.createResult, MT_OK);
    EXPECT_EQ(TypeParam::clone(nullptr, src.raw()), MT_ERR_NULL);
    EXPECT_EQ(TypeParam::clone(src.raw(), nullptr), MT_ERR_NULL);
    other.get()->gain = 4;
    EXPECT_EQ(TypeParam::clone(other.raw(), src.raw()), MT_ERR_SIZE);
    EXPECT_EQ(other.get()->gain, 4);
    src.get()->gain = 3;
    const uint32_t epoch = src.get()->stateEpoch;
    EXPECT_EQ(TypeParam::clone(src.raw(), src.raw()), MT_OK);
    EXPECT_EQ(src.get()->gain, 3);
    EXPECT_EQ(src.get()->stateEpoch, epoch);
    // A shrunk frame (key 46) still clones onto a handle of the created size.
    typename TypeParam::Handle dst = TypeParam::make(64, 48);
    src.get()->width = 40;
    ASSERT_EQ(TypeParam::clone(dst.raw(), src.raw()), MT_OK);
    EXPECT_EQ(dst.get()->width, 40);
    EXPECT_EQ(dst.get()->gain, 3);
    EXPECT_NE(dst.get()->calibParam, src.get()->calibParam);
}

}  // namespace
