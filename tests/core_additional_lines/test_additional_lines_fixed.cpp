/*
 * Checks how the fixed-point decoder turns the 16-bit words of row 0 into handle fields. A typical
 * test writes a few words into a zeroed block, decodes it into a rig's handle and compares the
 * fields, with the stored slope k and offset b giving count * k + b. Fields are stored one after
 * another, so values preset before a failing call show how far decoding got. Some tests decode
 * into the same handle twice, and what the first call left is then part of the second check.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/StageRigs.h"
#include "algorithm/fixed/AdditionalLines.h"

using FixedRig = tavix_test::SensorFixedRig;

namespace {

// A zeroed heap block of exactly 4 x width bytes, so an address sanitizer can catch a read past
// its end. word() does not check its index, which must stay below 2 x width.
class Row0 {
public:
    explicit Row0(uint32_t width) : bytes_(4u * width, 0) {}
    void word(uint32_t i, uint16_t v) { std::memcpy(bytes_.data() + 2 * i, &v, 2); }
    const void* data() const { return bytes_.data(); }

private:
    std::vector<uint8_t> bytes_;
};

class FixedLines : public ::testing::Test {
protected:
    FixedRig rig;
    Row0 lines{64};
    int32_t decode() { return mt_fixed::MT_DecodeAdditionalLines(&rig.h, lines.data()); }
    // Both values are raw fixed-point numbers: k = 2 and b = 10 turn a count of 100 into 210.
    void setK(int32_t k, int32_t b)
    {
        rig.cal.storedSensorTemp(k, b);
    }
};

TEST_F(FixedLines, NullArguments)
{
    EXPECT_EQ(mt_fixed::MT_DecodeAdditionalLines(nullptr, lines.data()), MT_ERR_NULL);
    EXPECT_EQ(mt_fixed::MT_DecodeAdditionalLines(&rig.h, nullptr), MT_ERR_NULL);
}

TEST_F(FixedLines, DecodingInvalidatesDerivedState)
{
    const uint32_t epoch = rig.h.stateEpoch;
    // The refused call comes first, to show that it leaves the epoch alone.
    EXPECT_EQ(mt_fixed::MT_DecodeAdditionalLines(&rig.h, nullptr), MT_ERR_NULL);
    EXPECT_EQ(rig.h.stateEpoch, epoch);
    ASSERT_EQ(decode(), 0);
    EXPECT_NE(rig.h.stateEpoch, epoch);
}

TEST_F(FixedLines, FourteenBitSignRule)
{
    // Bits 14 and 15 are dropped, then a value v from 8192 up stands for 8192 - v: 0x3FFF gives
    // 8192 - 16383 = -8191 and 0x2001 gives -1.
    lines.word(0, 0x2000);
    lines.word(1, 0x3FFF);
    lines.word(2, 0x8000 | 0x2001);
    lines.word(27, 0x4000 | 8191);
    ASSERT_EQ(decode(), 0);
    EXPECT_EQ(rig.h.sensorTemp1, 0);
    EXPECT_EQ(rig.h.curCavTemp, -8191);
    EXPECT_EQ(rig.h.sensorTemp4, -1);
    EXPECT_EQ(rig.h.sensorTemp2, 8191);
}

TEST_F(FixedLines, CavityAndSensor1ConvertIn16Bits)
{
    // k's high half is dropped for words 0 and 1 and kept for the others.
    setK(0x00010002, 10);
    // k is 65538, whose low 16 bits are 2, so words 0 and 1 give 2 * 100 + 10 = 210 and 2 * -100 +
    // 10 = -190.
    lines.word(0, 100);
    lines.word(1, 0x2000 | 100);  // -100
    lines.word(2, 100);
    lines.word(20, 1);
    ASSERT_EQ(decode(), 0);
    EXPECT_EQ(rig.h.sensorTemp1, 210);
    EXPECT_EQ(rig.h.curCavTemp, -190);
    EXPECT_EQ(rig.h.sensorTemp4, 65538 * 100 + 10);
    EXPECT_EQ(rig.h.sensorTemp5, 65538 + 10);

    // only the low 16 bits of the result remain, sign-extended: 8191000 -> -1000
    setK(1000, 0);
    lines.word(0, 8191);
    ASSERT_EQ(decode(), 0);
    EXPECT_EQ(rig.h.sensorTemp1, -1000);
}

TEST_F(FixedLines, WideConversionsWrapInsteadOfOverflowing)
{
    setK(INT32_MAX, INT32_MAX);
    lines.word(2, 8191);
    ASSERT_EQ(decode(), 0);
    // Unsigned arithmetic wraps where the signed product would be undefined. The sum is INT32_MAX
    // * 8192, whose low 32 bits read as -8192.
    const uint32_t expected = static_cast<uint32_t>(INT32_MAX) * 8191u + static_cast<uint32_t>(INT32_MAX);
    EXPECT_EQ(rig.h.sensorTemp4, static_cast<int32_t>(expected));
}

TEST_F(FixedLines, DecodesTheRemainingFieldsAndTheCavityRise)
{
    lines.word(1, 1500);
    lines.word(5, 1);
    lines.word(6, 1);
    lines.word(7, 0);
    lines.word(8, 0xC000 | 3);
    lines.word(9, 9);
    // Word 11 has no sign rule: with one, this value would come out as -8191.
    lines.word(11, 0x3FFF);
    lines.word(12, 12);
    lines.word(13, 2);
    // Preset to 1 so that the 0 in word 7 shows up as a write.
    rig.h.frameFlag2 = 1;
    rig.h.envParam.atmTemp = 1000;
    ASSERT_EQ(decode(), 0);
    EXPECT_EQ(rig.h.gain, 1);
    EXPECT_EQ(rig.h.frameFlag1, 1);
    EXPECT_EQ(rig.h.frameFlag2, 0);
    EXPECT_EQ(rig.h.addLineWord8, 3);
    EXPECT_EQ(rig.h.addLineWord9, 9);
    EXPECT_EQ(rig.h.addLineWord11, 0x3FFFu);
    EXPECT_EQ(rig.h.addLineWord12, 12u);
    EXPECT_EQ(rig.h.rangeIndex, 2);
    EXPECT_EQ(rig.h.cavAtmDiff, 500);
}

TEST_F(FixedLines, GainWordFiveFailsAfterThreeFields)
{
    // The difference is computed after the gain check, so this value must survive the failure.
    rig.h.cavAtmDiff = 77;
    lines.word(0, 11);
    lines.word(1, 22);
    lines.word(2, 33);
    lines.word(5, 5);
    EXPECT_EQ(decode(), MT_ERR_RANGE);
    EXPECT_EQ(rig.h.sensorTemp1, 11);
    EXPECT_EQ(rig.h.curCavTemp, 22);
    EXPECT_EQ(rig.h.sensorTemp4, 33);
    EXPECT_EQ(rig.h.gain, 2);
    EXPECT_EQ(rig.h.cavAtmDiff, 77);
    lines.word(5, 4);
    EXPECT_EQ(decode(), 0);
    EXPECT_EQ(rig.h.gain, 4);
}

TEST_F(FixedLines, KorvelArcModelTakesTheCavityFromSensor1)
{
    lines.word(0, 40);
    lines.word(1, 99);
    rig.h.sensorType = 48;
    rig.cal.modelText("KorvelArcModelA");
    ASSERT_EQ(decode(), 0);
    EXPECT_EQ(rig.h.curCavTemp, 40);
    // One more letter breaks the match: the whole text counts, not a prefix, and the cavity comes
    // from word 1 again.
    rig.cal.modelText("KorvelArcModelAA");
    ASSERT_EQ(decode(), 0);
    EXPECT_EQ(rig.h.curCavTemp, 99);
}

// The automatic gain of sensor type 178: test_row0_rules.cpp, for both variants.


TEST(FixedLines178, ManualGainAndRange)
{
    FixedRig rig;
    rig.h.sensorType = 178;
    rig.h.rangeIndex = 1;
    Row0 l(64);
    // For this sensor type word 2 carries the gain, not a temperature.
    l.word(2, 4);
    ASSERT_EQ(mt_fixed::MT_DecodeAdditionalLines(&rig.h, l.data()), 0);
    EXPECT_EQ(rig.h.gain, 4);
    EXPECT_EQ(rig.h.rangeIndex, 0);
    l.word(2, 5);
    EXPECT_EQ(mt_fixed::MT_DecodeAdditionalLines(&rig.h, l.data()), MT_ERR_RANGE);
}

TEST(FixedLinesBounds, ReadsOnlyRow0InsideTheBlock)
{
    FixedRig rig;
    rig.h.width = 14;  // exactly the 56 bytes of row 0
    Row0 l(14);
    // Word 27 is the last one decoded and ends at byte 56, the very end of this block.
    l.word(27, 6);
    ASSERT_EQ(mt_fixed::MT_DecodeAdditionalLines(&rig.h, l.data()), 0);
    EXPECT_EQ(rig.h.sensorTemp2, 6);
    rig.h.width = 13;
    Row0 small(13);
    EXPECT_EQ(mt_fixed::MT_DecodeAdditionalLines(&rig.h, small.data()), MT_ERR_RANGE);
    EXPECT_EQ(rig.h.sensorTemp2, 6);
}

}  // namespace
