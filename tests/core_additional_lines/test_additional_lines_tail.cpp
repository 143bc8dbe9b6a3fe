/*
 * Checks the fixed-point entry point that decodes the additional lines and then recomputes the
 * response coefficients, the base gray and the atmospheric transmittance. A decoding failure must
 * return before any of this, and later steps run only while the earlier ones succeed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/StageRigs.h"
#include "algorithm/fixed/AdditionalLines.h"
#include "algorithm/fixed/BaseGray.h"
#include "algorithm/fixed/Response.h"
#include "algorithm/fixed/Transmittance.h"

using FixedRig = tavix_test::SensorFixedRig;

namespace {

// Builds a zeroed block with two words set: the cavity at byte 2 (word 1) and the gain at byte 10
// (word 5). The cavity of 1300 is 26 degC in 1/50 degC.
std::vector<uint8_t> block(uint32_t width, uint16_t gainWord)
{
    std::vector<uint8_t> b(4u * width, 0);
    const uint16_t cavity = 1300;
    std::memcpy(b.data() + 2, &cavity, 2);
    std::memcpy(b.data() + 10, &gainWord, 2);
    return b;
}

TEST(FixedSetAdditionalLines, NullAndDecodingFailuresReturnBeforeRecomputing)
{
    FixedRig rig;
    const auto lines = block(64, 5);
    EXPECT_EQ(MTI_SetAdditionalLines(nullptr, lines.data()), MT_ERR_NULL);
    EXPECT_EQ(MTI_SetAdditionalLines(&rig.h, nullptr), MT_ERR_NULL);
    // A marker that a recomputed base gray would overwrite.
    rig.h.curBaseGray = 4321;
    EXPECT_EQ(MTI_SetAdditionalLines(&rig.h, lines.data()), MT_ERR_RANGE);
    EXPECT_EQ(rig.h.curBaseGray, 4321);
}

TEST(FixedSetAdditionalLines, RecomputesInOrderAndReturnsTheFirstFailure)
{
    // A twin handle run step by step gives the expected result and state.
    FixedRig rig;
    FixedRig twin;
    const auto lines = block(64, 1);
    // The return code is compared with the twin's rather than with MT_OK, so the test also holds
    // if one of the steps fails on this rig.
    const int32_t rc = MTI_SetAdditionalLines(&rig.h, lines.data());

    int32_t expected = mt_fixed::MT_DecodeAdditionalLines(&twin.h, lines.data());
    if (expected == MT_OK) expected = mt_fixed::MT_CalcRealRespnsCoeff(&twin.h);
    if (expected == MT_OK) expected = mt_fixed::MT_CalcBaseGray(&twin.h);
    if (expected == MT_OK) expected = mt_fixed::MT_CalcAtmTrsmit(&twin.h, &twin.h.envParam);
    EXPECT_EQ(rc, expected);
    EXPECT_EQ(rig.h.curCavTemp, 1300);
    EXPECT_EQ(rig.h.curBaseGray, twin.h.curBaseGray);
    EXPECT_EQ(rig.h.R, twin.h.R);
    EXPECT_EQ(rig.h.envParam.atmTrsmit, twin.h.envParam.atmTrsmit);
}

}  // namespace
