// A range index stored by an unchecked set (key 12 above 4) selects the
// range-0 records in every lookup, in both variants, and nothing reads past
// the calibration block (the handles' blocks end with it, so the address
// sanitizer sees any such read).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "algorithm/CalibLayout.h"
#include "algorithm/ConfigKeys.h"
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

// What the routines that select a record by range report, by name.
using Lookups = std::map<std::string, double>;

// Each variant: its calls, a range-0 record of kLens that differs from the
// default, the lookups it makes and what range 0's record gives them.
struct FloatVariant {
    using Handle = FloatHandle;
    static int32_t check(void* h, const MT_CONFIG_ITEM* it) { return MT_CheckConfig(h, it); }
    static void set(void* h, uint32_t key, int32_t value)
    {
        MT_CONFIG_ITEM it{key, value};
        ASSERT_EQ(MT_SetConfig(h, &it), MT_OK);
    }
    static void writeRangeZero(Handle& f)
    {
        void* cal = f.get()->calibParam;
        const uint32_t rec = mt_calib::kLensRangeRecord + mt_calib::kLensRangeRecordStride * mt_calib::indexP(kLens, 0);
        mt_calib::write<float>(cal, rec + mt_calib::kLrH2oCoeff, 1.0f);
        mt_calib::write<float>(cal, rec + mt_calib::kLrCo2Coeff, 2.0f);
        mt_calib::write<float>(cal, rec + mt_calib::kLrSseRatioCoeff, 3.0f);
        mt_calib::write<float>(cal, rec + mt_calib::kLrSseExpCoeff, 0.5f);
        mt_calib::write<float>(cal, rec + mt_calib::kLrTagDiameter, 4.0f);
        mt_calib::write<float>(cal, rec + mt_calib::kLrCalibObjDiameter, 12.0f);
        mt_calib::write<float>(cal, mt_calib::kDistCoeff + 4, 0.25f);
    }
    static Lookups run(Handle& f)
    {
        Lookups out;
        MT_CONFIG_ITEM it{mt_key::kSseApplies, -1};
        EXPECT_EQ(MT_GetConfig(&it, f.raw()), MT_OK);
        out["sse applies"] = it.value;
        const mt_float::SseCoeffs sse = mt_float::MT_ReadSseCoeffs(f.get());
        out["sse ratio"] = sse.ratio;
        out["sse exponent"] = sse.expo;
        out["sse tag diameter"] = sse.tagDiameter;
        out["sse object diameter"] = sse.calibObjDiameter;
        MT_ENV_PARAM env = f.get()->envParam;
        out["atm rc"] = mt_float::MT_SetAtmTrsmit(f.raw(), &env);
        out["long distance coeff 0"] = env.longDistCoeff0;
        out["atm transmittance"] = env.atmTrsmit;
        out["response rc"] = mt_float::MT_CalcRealRespnsCoeff(f.get());
        out["rate 1"] = f.get()->rspnsRate1;
        out["rate 2"] = f.get()->rspnsRate2;
        float gain = 0.0f, offset = 0.0f;
        out["lens rc"] = mt_float::MT_LensAutoCalib(f.get(), &gain, &offset);
        out["lens gain"] = gain;
        out["lens offset"] = offset;
        return out;
    }
    static void expectRangeZero(const Lookups& zero)
    {
        EXPECT_EQ(zero.at("sse applies"), 1);
        EXPECT_EQ(zero.at("sse ratio"), 3.0);
        EXPECT_EQ(zero.at("atm rc"), MT_OK);
        EXPECT_EQ(zero.at("long distance coeff 0"), 0.25);
    }
};

struct FixedVariant {
    using Handle = FixedHandle;
    static int32_t check(void* h, const MT_CONFIG_ITEM* it) { return MTI_CheckConfig(h, it); }
    static void set(void* h, uint32_t key, int32_t value)
    {
        MT_CONFIG_ITEM it{key, value};
        ASSERT_EQ(MTI_SetConfig(h, &it), MT_OK);
    }
    static void writeRangeZero(Handle& q)
    {
        void* cal = q.get()->calibParam;
        const uint32_t p0 = mt_calib::indexP(kLens, 0);
        const uint32_t rec = mt_calib::kLensRangeRecord + mt_calib::kLensRangeRecordStride * p0;
        mt_calib::write<int32_t>(cal, rec + mt_calib::kLrH2oCoeff, 1);
        mt_calib::write<int32_t>(cal, rec + mt_calib::kLrCo2Coeff, 1);
        mt_calib::write<int32_t>(cal, rec + mt_calib::kLrDistOffset, 2000);  // mirrored: not the default
        mt_calib::write<int32_t>(cal, mt_calib::kIntDistTempComp + 16 * p0 + 4, 1024);
        set(q.raw(), mt_key::kDistTempCompFlag, 0);  // the model, not the compensation, for the transmittance
    }
    static Lookups run(Handle& q)
    {
        Lookups out;
        MT_CONFIG_ITEM it{mt_key::kDistTempCompAvailable, -1};
        EXPECT_EQ(MTI_GetConfig(&it, q.raw()), MT_OK);
        out["compensation available"] = it.value;
        MTI_ENV_PARAM env = q.get()->envParam;
        out["atm rc"] = mt_fixed::MT_CalcAtmTrsmit(q.raw(), &env);
        out["atm transmittance"] = env.atmTrsmit;
        out["response rc"] = mt_fixed::MT_CalcRealRespnsCoeff(q.get());
        out["rate 1"] = static_cast<double>(q.get()->rspnsRate1);  // Q32: exact in a double
        out["rate 2"] = static_cast<double>(q.get()->rspnsRate2);
        return out;
    }
    static void expectRangeZero(const Lookups& zero)
    {
        EXPECT_EQ(zero.at("compensation available"), 1);
        EXPECT_EQ(zero.at("atm rc"), MT_OK);
        EXPECT_GT(zero.at("atm transmittance"), 16384);
    }
};

template <class Variant>
class UncheckedRangeIndex : public ::testing::Test {};
using Variants = ::testing::Types<FloatVariant, FixedVariant>;
TYPED_TEST_SUITE(UncheckedRangeIndex, Variants);

// Range 0's record of the lens is the only one with content: every lookup
// at an unchecked range gives what it gives at range 0.
TYPED_TEST(UncheckedRangeIndex, LookupsUseRangeZero)
{
    using V = TypeParam;
    for (const int32_t range : kUncheckedRanges) {
        SCOPED_TRACE(range);
        typename V::Handle h;
        ASSERT_EQ(h.createResult, 0);
        MT_CONFIG_ITEM check{mt_key::kRange, range};
        EXPECT_EQ(V::check(h.raw(), &check), MT_ERR_RANGE);  // the check would refuse it
        V::writeRangeZero(h);
        V::set(h.raw(), mt_key::kLensType, kLens);

        V::set(h.raw(), mt_key::kRange, range);
        ASSERT_EQ(h.get()->rangeIndex, static_cast<uint8_t>(range));
        const Lookups unchecked = V::run(h);
        V::set(h.raw(), mt_key::kRange, 0);
        const Lookups zero = V::run(h);

        V::expectRangeZero(zero);
        ASSERT_EQ(unchecked.size(), zero.size());
        for (const auto& [name, value] : zero) {
            EXPECT_EQ(unchecked.at(name), value) << name;
        }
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
        for (const uint32_t key : {mt_key::kGain, mt_key::kRange, mt_key::kLensType}) {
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
