// A range index stored by an unchecked set (key 12 above 4) selects the
// range-0 records in every lookup, in both variants, and nothing reads past
// the calibration block (the handles' blocks end with it, so the address
// sanitizer sees any such read).
#include <gtest/gtest.h>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"
#include "algorithm/common/RecordIndex.h"
#include "algorithm/fixed/Response.h"
#include "algorithm/fixed/Transmittance.h"
#include "algorithm/float/LensAutoCalib.h"
#include "algorithm/float/Response.h"
#include "algorithm/float/TargetSize.h"
#include "algorithm/float/Transmittance.h"
#include "tests/support/Camera.h"
#include "tests/support/Handles.h"

using tavix_test::FixedHandle;
using tavix_test::FloatHandle;

namespace {

constexpr uint32_t kLens = 4;  // the last lens with records: the largest offsets
constexpr int32_t kUncheckedRanges[] = {7, 5, 255};

void setF(void* h, uint32_t key, int32_t value)
{
    MT_CONFIG_ITEM it{key, value};
    ASSERT_EQ(MT_SetConfig(h, &it), MT_OK);
}

void setI(void* h, uint32_t key, int32_t value)
{
    MT_CONFIG_ITEM it{key, value};
    ASSERT_EQ(MTI_SetConfig(h, &it), MT_OK);
}

// What the float routines that select a record by range report.
struct FloatLookups {
    int32_t key59 = -1;
    mt_float::SseCoeffs sse{};
    int32_t atmRc = 0;
    MT_ENV_PARAM env{};
    int32_t respRc = 0;
    float rate1 = 0.0f, rate2 = 0.0f;
    int32_t lensRc = 0;
    float lensGain = 0.0f, lensOffset = 0.0f;
};

FloatLookups runFloat(FloatHandle& f)
{
    FloatLookups out;
    MT_CONFIG_ITEM it{59, -1};
    EXPECT_EQ(MT_GetConfig(&it, f.raw()), MT_OK);
    out.key59 = it.value;
    out.sse = mt_float::MT_ReadSseCoeffs(f.get());
    out.env = f.get()->envParam;
    out.atmRc = mt_float::MT_SetAtmTrsmit(f.raw(), &out.env);
    out.respRc = mt_float::MT_CalcRealRespnsCoeff(f.get());
    out.rate1 = f.get()->rspnsRate1;
    out.rate2 = f.get()->rspnsRate2;
    out.lensRc = mt_float::MT_LensAutoCalib(f.get(), &out.lensGain, &out.lensOffset);
    return out;
}

TEST(UncheckedRangeIndex, FloatLookupsUseRangeZero)
{
    for (const int32_t range : kUncheckedRanges) {
        FloatHandle f;
        ASSERT_EQ(f.createResult, 0);
        MT_CONFIG_ITEM check{12, range};
        EXPECT_EQ(MT_CheckConfig(f.raw(), &check), MT_ERR_RANGE);  // the check would refuse it

        // Range 0's record of the lens is the only one with content.
        void* cal = f.get()->calibParam;
        const uint32_t rec = mt_calib::kLensRangeRecord + mt_calib::kLensRangeRecordStride * mt_calib::indexP(kLens, 0);
        mt_calib::write<float>(cal, rec + mt_calib::kLrH2oCoeff, 1.0f);
        mt_calib::write<float>(cal, rec + mt_calib::kLrCo2Coeff, 2.0f);
        mt_calib::write<float>(cal, rec + mt_calib::kLrSseRatioCoeff, 3.0f);
        mt_calib::write<float>(cal, rec + mt_calib::kLrSseExpCoeff, 0.5f);
        mt_calib::write<float>(cal, rec + mt_calib::kLrTagDiameter, 4.0f);
        mt_calib::write<float>(cal, rec + mt_calib::kLrCalibObjDiameter, 12.0f);
        mt_calib::write<float>(cal, mt_calib::kDistCoeff + 4, 0.25f);
        setF(f.raw(), 13, kLens);

        setF(f.raw(), 12, range);
        ASSERT_EQ(f.get()->rangeIndex, static_cast<uint8_t>(range));
        const FloatLookups unchecked = runFloat(f);
        setF(f.raw(), 12, 0);
        const FloatLookups zero = runFloat(f);

        SCOPED_TRACE(range);
        EXPECT_EQ(zero.key59, 1);
        EXPECT_EQ(unchecked.key59, zero.key59);
        EXPECT_EQ(zero.sse.ratio, 3.0f);
        EXPECT_EQ(unchecked.sse.ratio, zero.sse.ratio);
        EXPECT_EQ(unchecked.sse.expo, zero.sse.expo);
        EXPECT_EQ(unchecked.sse.tagDiameter, zero.sse.tagDiameter);
        EXPECT_EQ(unchecked.sse.calibObjDiameter, zero.sse.calibObjDiameter);
        EXPECT_EQ(zero.atmRc, MT_OK);
        EXPECT_EQ(unchecked.atmRc, zero.atmRc);
        EXPECT_EQ(zero.env.longDistCoeff0, 0.25f);
        EXPECT_EQ(unchecked.env.longDistCoeff0, zero.env.longDistCoeff0);
        EXPECT_EQ(unchecked.env.atmTrsmit, zero.env.atmTrsmit);
        EXPECT_EQ(unchecked.respRc, zero.respRc);
        EXPECT_EQ(unchecked.rate1, zero.rate1);
        EXPECT_EQ(unchecked.rate2, zero.rate2);
        EXPECT_EQ(unchecked.lensRc, zero.lensRc);
        EXPECT_EQ(unchecked.lensGain, zero.lensGain);
        EXPECT_EQ(unchecked.lensOffset, zero.lensOffset);
    }
}

struct FixedLookups {
    int32_t key68 = -1;
    int32_t atmRc = 0;
    MTI_ENV_PARAM env{};
    int32_t respRc = 0;
    int64_t rate1 = 0, rate2 = 0;
};

FixedLookups runFixed(FixedHandle& q)
{
    FixedLookups out;
    MT_CONFIG_ITEM it{68, -1};
    EXPECT_EQ(MTI_GetConfig(&it, q.raw()), MT_OK);
    out.key68 = it.value;
    out.env = q.get()->envParam;
    out.atmRc = mt_fixed::MT_CalcAtmTrsmit(q.raw(), &out.env);
    out.respRc = mt_fixed::MT_CalcRealRespnsCoeff(q.get());
    out.rate1 = q.get()->rspnsRate1;
    out.rate2 = q.get()->rspnsRate2;
    return out;
}

TEST(UncheckedRangeIndex, FixedLookupsUseRangeZero)
{
    for (const int32_t range : kUncheckedRanges) {
        FixedHandle q;
        ASSERT_EQ(q.createResult, 0);
        MT_CONFIG_ITEM check{12, range};
        EXPECT_EQ(MTI_CheckConfig(q.raw(), &check), MT_ERR_RANGE);

        void* cal = q.get()->calibParam;
        const uint32_t p0 = mt_calib::indexP(kLens, 0);
        const uint32_t rec = mt_calib::kLensRangeRecord + mt_calib::kLensRangeRecordStride * p0;
        mt_calib::write<int32_t>(cal, rec + mt_calib::kLrH2oCoeff, 1);
        mt_calib::write<int32_t>(cal, rec + mt_calib::kLrCo2Coeff, 1);
        mt_calib::write<int32_t>(cal, rec + mt_calib::kLrDistOffset, 2000);  // mirrored: not the default
        mt_calib::write<int32_t>(cal, mt_calib::kIntDistTempComp + 16 * p0 + 4, 1024);
        setI(q.raw(), 13, kLens);
        setI(q.raw(), 67, 0);  // the model, not the compensation, for the transmittance

        setI(q.raw(), 12, range);
        ASSERT_EQ(q.get()->rangeIndex, static_cast<uint8_t>(range));
        const FixedLookups unchecked = runFixed(q);
        setI(q.raw(), 12, 0);
        const FixedLookups zero = runFixed(q);

        SCOPED_TRACE(range);
        EXPECT_EQ(zero.key68, 1);
        EXPECT_EQ(unchecked.key68, zero.key68);
        EXPECT_EQ(zero.atmRc, MT_OK);
        EXPECT_EQ(unchecked.atmRc, zero.atmRc);
        EXPECT_GT(zero.env.atmTrsmit, 16384);
        EXPECT_EQ(unchecked.env.atmTrsmit, zero.env.atmTrsmit);
        EXPECT_EQ(unchecked.respRc, zero.respRc);
        EXPECT_EQ(unchecked.rate1, zero.rate1);
        EXPECT_EQ(unchecked.rate2, zero.rate2);
    }
}

}  // namespace

namespace {

// Keys 11 and 12 set without their check, at the largest values a byte holds:
// every point process refuses the out-of-range gain, and nothing reads past
// the calibration block.
TEST(UncheckedSelectors, PointProcessesStayInsideTheBlock)
{
    namespace camera = tavix_test::camera;
    for (const bool fixedPoint : {false, true}) {
        SCOPED_TRACE(fixedPoint ? "fixed" : "float");
        FloatHandle f(camera::kWidth, camera::kHeight);
        FixedHandle q(camera::kWidth, camera::kHeight);
        void* h = fixedPoint ? q.raw() : f.raw();
        ASSERT_EQ(fixedPoint ? camera::setUpFixed(h) : camera::setUpFloat(h), MT_OK);
        for (const uint32_t key : {11u, 12u, 13u}) {
            MT_CONFIG_ITEM it{key, 255};
            ASSERT_EQ(fixedPoint ? MTI_SetConfig(h, &it) : MT_SetConfig(h, &it), MT_OK);
        }
        for (const int32_t mode : {0, 1}) {
            if (fixedPoint) {
                MTI_POINT p = camera::fixedPoint(8000, 30 * 256);
                EXPECT_EQ(MTI_Process(h, mode, &p), MT_ERR_RANGE);
            } else {
                MT_POINT p = camera::floatPoint(8000, 30.0f);
                EXPECT_EQ(MT_Process(h, mode, &p), MT_ERR_RANGE);
                p = camera::floatPoint(8000, 30.0f);
                EXPECT_EQ(MT_Process_OL(h, mode, &p), MT_ERR_RANGE);
            }
        }
    }
}

}  // namespace

// ---- the selection rule itself, one typed test for both handle types ----

namespace {

template <class Handle>
class RecordSelection : public ::testing::Test {};

using HandleTypes = ::testing::Types<MT_HANDLE, MTI_HANDLE>;
TYPED_TEST_SUITE(RecordSelection, HandleTypes);

// An index of 0..4 names its record; anything larger selects record 0 for
// the lookups, and the conversions refuse a range or gain without a record.
TYPED_TEST(RecordSelection, IndexesAboveFourSelectRecordZero)
{
    const struct {
        uint8_t lens, range, gain;
        uint32_t l, r, g;
        bool inBlock;
    } cases[] = {{0, 0, 0, 0, 0, 0, true},   {4, 4, 4, 4, 4, 4, true},   {5, 1, 2, 0, 1, 2, true},
                 {1, 5, 2, 1, 0, 2, false},  {1, 2, 5, 1, 2, 0, false},  {255, 255, 255, 0, 0, 0, false},
                 {3, 4, 255, 3, 4, 0, false}};
    for (const auto& c : cases) {
        TypeParam h{};
        h.lensType = c.lens;
        h.rangeIndex = c.range;
        h.gain = c.gain;
        EXPECT_EQ(mt_common::lensIndex(&h), c.l);
        EXPECT_EQ(mt_common::rangeIndex(&h), c.r);
        EXPECT_EQ(mt_common::gainIndex(&h), c.g);
        EXPECT_EQ(mt_common::selectorsInBlock(&h), c.inBlock) << int(c.lens) << " " << int(c.range) << " " << int(c.gain);
        // The lens-range record: 32 bytes per (lens, range) from 8620, 5 ranges per lens.
        EXPECT_EQ(mt_common::lensRangeRecordOffset(&h), 8620u + 32u * (5u * c.l + c.r));
    }
}

}  // namespace
