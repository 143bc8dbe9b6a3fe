/*
 * Checks the floating-point decoder, which reads 16-bit words from row 0 and then 32-bit words
 * from row 1 into the handle. Row 0 yields temperatures, gain, flags and range, and the cavity's
 * difference from the air follows; row 1 yields the lens and thermal-shock values. A word out of
 * range ends the call but keeps what was stored before it, so the tests preset fields to see where
 * decoding stopped. The lens words count only when the lens type and its calibration enable them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/support/StageRigs.h"
#include "algorithm/float/AdditionalLines.h"

using FloatRig = tavix_test::SensorFloatRig;

namespace {

// A block of exactly the bytes the decoder reads, the larger of 4 x width and
// 4 x (width / 2) + 76 (row 1's nineteen words), on the heap, so that any read
// past it is caught by the address sanitizer.
class Lines {
public:
    // The second size wins at small widths: width 32 gives max(128, 64 + 76) = 140 bytes.
    explicit Lines(uint32_t width) : width_(width), bytes_(std::max(4u * width, 4u * (width / 2u) + 76u), 0) {}
    size_t size() const { return bytes_.size(); }
    void word0(uint32_t i, uint16_t v) { std::memcpy(bytes_.data() + 2 * i, &v, 2); }
    // Row 1 starts at 4 * (width / 2) with integer division, so an odd width rounds down: width 33
    // puts it at byte 64, not 66. Index i counts 32-bit words here, unlike in word0.
    void word1(uint32_t i, uint32_t v) { std::memcpy(bytes_.data() + 4 * (width_ / 2) + 4 * i, &v, 4); }
    // The cast keeps the two's complement bits, so the decoder can read the word back as negative.
    void word1s(uint32_t i, int32_t v) { word1(i, static_cast<uint32_t>(v)); }
    const void* data() const { return bytes_.data(); }

private:
    uint32_t width_;
    std::vector<uint8_t> bytes_;
};

class FloatLines : public ::testing::Test {
protected:
    FloatRig rig;
    Lines lines{64};
    int32_t set() { return MT_SetAdditionalLines(&rig.h, lines.data()); }
};

TEST_F(FloatLines, NullArgumentsChangeNothing)
{
    rig.h.sensorTemp1 = 7.0f;
    EXPECT_EQ(MT_SetAdditionalLines(nullptr, lines.data()), MT_ERR_NULL);
    EXPECT_EQ(MT_SetAdditionalLines(&rig.h, nullptr), MT_ERR_NULL);
    EXPECT_EQ(rig.h.sensorTemp1, 7.0f);
}

TEST_F(FloatLines, DecodingInvalidatesDerivedState)
{
    const uint32_t epoch = rig.h.stateEpoch;
    EXPECT_EQ(MT_SetAdditionalLines(&rig.h, nullptr), MT_ERR_NULL);
    EXPECT_EQ(rig.h.stateEpoch, epoch);
    ASSERT_EQ(set(), 0);
    EXPECT_NE(rig.h.stateEpoch, epoch);
    const uint32_t after = rig.h.stateEpoch;
    // The null call above leaves the epoch alone, but this failure must change it, or results
    // derived from the old fields would still pass as current.
    lines.word0(5, 5);  // a failing decode has already changed fields
    EXPECT_EQ(set(), MT_ERR_RANGE);
    EXPECT_NE(rig.h.stateEpoch, after);
}

TEST_F(FloatLines, FourteenBitSignRule)
{
    lines.word0(0, 0x2000);
    lines.word0(1, 0x3FFF);
    lines.word0(2, 0xC000 | 5);  // bits 14 and 15 are ignored
    lines.word0(20, 0x2001);
    lines.word0(27, 8191);
    ASSERT_EQ(set(), 0);
    EXPECT_EQ(rig.h.sensorTemp1, 0.0f);
    EXPECT_EQ(rig.h.curCavTemp, -8191.0f);
    EXPECT_EQ(rig.h.sensorTemp4, 5.0f);
    EXPECT_EQ(rig.h.sensorTemp5, -1.0f);
    EXPECT_EQ(rig.h.sensorTemp2, 8191.0f);
}

TEST_F(FloatLines, DecodesEveryRow0FieldThroughTheSensorConversion)
{
    // Each temperature is count * 0.5 - 10: word 0 gives 100 * 0.5 - 10 = 40 and word 27 gives -10
    // * 0.5 - 10 = -15. These values are exact in binary, so the checks can use plain equality.
    rig.cal.sensorTempK(0.5f).sensorTempB(-10.0f);
    lines.word0(0, 100);
    lines.word0(1, 120);
    lines.word0(2, 60);
    lines.word0(5, 3);
    lines.word0(6, 1);
    lines.word0(7, 1);
    lines.word0(8, 0x4000 | 1234);
    lines.word0(9, 4321);
    // Only the low 14 bits are kept and no sign rule applies, which leaves 0x3FFF.
    lines.word0(11, 0xFFFF);
    lines.word0(12, 77);
    lines.word0(13, 4);
    lines.word0(20, 80);
    lines.word0(27, 0x2000 | 10);  // -10
    rig.h.envParam.atmTemp = 30.0f;
    ASSERT_EQ(set(), 0);
    EXPECT_EQ(rig.h.sensorTemp1, 40.0f);
    EXPECT_EQ(rig.h.curCavTemp, 50.0f);
    EXPECT_EQ(rig.h.sensorTemp4, 20.0f);
    EXPECT_EQ(rig.h.gain, 3);
    EXPECT_EQ(rig.h.frameFlag1, 1);
    EXPECT_EQ(rig.h.frameFlag2, 1);
    EXPECT_EQ(rig.h.addLineWord8, 1234);
    EXPECT_EQ(rig.h.addLineWord9, 4321);
    EXPECT_EQ(rig.h.addLineWord11, 0x3FFFu);
    EXPECT_EQ(rig.h.addLineWord12, 77u);
    EXPECT_EQ(rig.h.rangeIndex, 4);
    EXPECT_EQ(rig.h.sensorTemp5, 30.0f);
    EXPECT_EQ(rig.h.sensorTemp2, -15.0f);
    EXPECT_EQ(rig.h.cavAtmDiff, 20.0f);  // 50 - 30
}

TEST_F(FloatLines, GainWordFiveFailsAfterThreeFields)
{
    rig.h.gain = 2;
    rig.h.frameFlag1 = 0;
    rig.h.cavAtmDiff = 123.0f;
    lines.word0(0, 11);
    lines.word0(1, 22);
    lines.word0(2, 33);
    lines.word0(5, 5);
    // A valid flag placed after the bad gain word: frameFlag1 staying 0 shows that decoding
    // stopped at word 5.
    lines.word0(6, 1);
    EXPECT_EQ(set(), MT_ERR_RANGE);
    EXPECT_EQ(rig.h.sensorTemp1, 11.0f);
    EXPECT_EQ(rig.h.curCavTemp, 22.0f);
    EXPECT_EQ(rig.h.sensorTemp4, 33.0f);
    EXPECT_EQ(rig.h.gain, 2);
    EXPECT_EQ(rig.h.frameFlag1, 0);
    EXPECT_EQ(rig.h.cavAtmDiff, 123.0f);  // a row-0 failure returns before the row-1 step

    lines.word0(5, 4);
    EXPECT_EQ(set(), 0);
    EXPECT_EQ(rig.h.gain, 4);
}

// One row-0 word and the smallest value that is refused for it: the flags accept 0 and 1, the
// range 0 to 4.
struct Row0Failure {
    uint32_t word;
    uint16_t value;
};

TEST_F(FloatLines, FlagsAndRangeAreCheckedInOrder)
{
    const Row0Failure cases[] = {{6, 2}, {7, 2}, {13, 5}};
    for (const auto& c : cases) {
        // A new rig for each case, so that nothing stored by an earlier one can affect the check.
        FloatRig fresh;
        Lines l(64);
        l.word0(c.word, c.value);
        // Would decode to 55, so a sensorTemp5 still at 0 proves that the failure came first.
        l.word0(20, 55);
        EXPECT_EQ(MT_SetAdditionalLines(&fresh.h, l.data()), MT_ERR_RANGE) << c.word;
        EXPECT_EQ(fresh.h.sensorTemp5, 0.0f) << c.word;  // decoded after every check
    }
}

TEST_F(FloatLines, KorvelArcModelTakesTheCavityFromSensor1)
{
    lines.word0(0, 40);
    lines.word0(1, 99);
    rig.h.sensorType = 48;
    rig.cal.modelText("KorvelArcModelA");
    ASSERT_EQ(set(), 0);
    EXPECT_EQ(rig.h.curCavTemp, 40.0f);

    rig.cal.modelText("KorvelArcModelB");
    ASSERT_EQ(set(), 0);
    EXPECT_EQ(rig.h.curCavTemp, 99.0f);

    rig.cal.modelText("KorvelArcModelA");
    // The model text alone is not enough: with the sensor type changed, the cavity is read from
    // word 1 again.
    rig.h.sensorType = 32;
    ASSERT_EQ(set(), 0);
    EXPECT_EQ(rig.h.curCavTemp, 99.0f);
}

// The automatic gain of sensor type 178: test_row0_rules.cpp, for both variants.


TEST_F(FloatLines, SensorType178ManualGainAndRawReading)
{
    rig.h.sensorType = 178;
    rig.h.rangeIndex = 1;
    // This sensor type swaps the first two words: word 0 is the cavity and word 1 the detector
    // reading. 0x2005 is 8197, which stands for 8192 - 8197 = -5, and less the rig's air
    // temperature of 20 the difference is -25.
    lines.word0(0, 0x2000 | 5);  // cavity -5
    lines.word0(1, 0x3FFF);      // raw: no sign rule
    lines.word0(2, 3);
    ASSERT_EQ(set(), 0);
    EXPECT_EQ(rig.h.gain, 3);
    EXPECT_EQ(rig.h.rangeIndex, 0);
    EXPECT_EQ(rig.h.curCavTemp, -5.0f);
    EXPECT_EQ(rig.h.sensorTemp1, 16383.0f);
    EXPECT_EQ(rig.h.cavAtmDiff, -25.0f);

    lines.word0(2, 5);
    rig.h.gain = 3;
    lines.word0(0, 12);
    EXPECT_EQ(set(), MT_ERR_RANGE);
    EXPECT_EQ(rig.h.curCavTemp, 12.0f);  // written before the gain check
    EXPECT_EQ(rig.h.gain, 3);
}

class FloatLensLines : public FloatLines {
protected:
    // Enables both lens words for lens 1: the calibration form opens the transmittance in word 12,
    // the lens's own calibration flag the gray offset in word 13. Tests switch one of them off to
    // check it alone.
    void SetUp() override
    {
        rig.h.lensType = 1;
        rig.h.lensTrsmit = 1.0f;
        rig.cal.lensCalibForm(1.0f);
        rig.cal.lensAutoCalib(1, 1.0f);
    }
};

TEST_F(FloatLensLines, LensWordsIgnoredAtLensType0)
{
    rig.h.lensType = 0;
    // Both values would be refused if they were read, so a result of 0 proves that they were
    // skipped.
    lines.word1(12, 5000);
    lines.word1s(13, -9999);
    EXPECT_EQ(set(), 0);
    EXPECT_EQ(rig.h.lensTrsmit, 1.0f);
    EXPECT_EQ(rig.h.LensdiffGray, 0);
}

TEST_F(FloatLensLines, LensTransmittancePerMille)
{
    lines.word1(12, 1000);
    ASSERT_EQ(set(), 0);
    EXPECT_EQ(rig.h.lensTrsmit, 1.0f);
    lines.word1(12, 500);
    ASSERT_EQ(set(), 0);
    // Written as the same float product, because equality needs the same rounding.
    EXPECT_EQ(rig.h.lensTrsmit, 500.0f * 0.001f);
    // One above the limit of 1000. The transmittance keeps the value of the last accepted call,
    // while row 0 of this call has already been applied: 25 - 5 = 20.
    lines.word1(12, 1001);
    rig.h.envParam.atmTemp = 5.0f;
    lines.word0(1, 25);
    EXPECT_EQ(set(), MT_ERR_RANGE);
    EXPECT_EQ(rig.h.lensTrsmit, 500.0f * 0.001f);
    EXPECT_EQ(rig.h.cavAtmDiff, 20.0f);  // already updated when a row-1 word fails
}

TEST_F(FloatLensLines, LensTransmittanceNeedsTheLensCalibrationForm)
{
    rig.cal.lensCalibForm(0.0f);
    lines.word1(12, 5000);
    EXPECT_EQ(set(), 0);
    EXPECT_EQ(rig.h.lensTrsmit, 1.0f);
}

TEST_F(FloatLensLines, LensGrayOffsetWithinSixHundred)
{
    // The order matters: 600 comes last, and the refused and skipped words below must leave
    // exactly that value.
    const int32_t accepted[] = {-600, 0, 600};
    for (int32_t v : accepted) {
        lines.word1s(13, v);
        ASSERT_EQ(set(), 0) << v;
        EXPECT_EQ(rig.h.LensdiffGray, v);
    }
    for (int32_t v : {601, -601}) {
        lines.word1s(13, v);
        EXPECT_EQ(set(), MT_ERR_RANGE) << v;
        EXPECT_EQ(rig.h.LensdiffGray, 600);
    }
    // Without the lens's own calibration the word is not read.
    rig.cal.lensAutoCalib(1, 0.0f);
    lines.word1s(13, 5000);
    EXPECT_EQ(set(), 0);
    EXPECT_EQ(rig.h.LensdiffGray, 600);
}

TEST_F(FloatLensLines, LensIndexWithoutARecordIgnoresTheLensWords)
{
    // Both settings made in SetUp stay on, yet an index with no lens record behind it makes the
    // decoder pass over words 12 and 13 instead of failing.
    rig.h.lensType = 9;
    lines.word1(12, 5000);
    lines.word1s(13, 5000);
    EXPECT_EQ(set(), 0);
    EXPECT_EQ(rig.h.lensTrsmit, 1.0f);
    EXPECT_EQ(rig.h.LensdiffGray, 0);
}

TEST_F(FloatLines, ThermalShockFlagRule)
{
    lines.word1(17, 1);
    lines.word1s(18, -35);
    ASSERT_EQ(set(), 0);
    EXPECT_EQ(rig.h.thermalShock_startFlag, 1u);
    EXPECT_EQ(rig.h.thermalShockDiffGray, -35);

    // Word 18 still holds -35 here, but a flag of 2 clears both fields. With a flag of 0 the gray
    // difference is taken from the word, as the last step shows.
    lines.word1(17, 2);
    ASSERT_EQ(set(), 0);
    EXPECT_EQ(rig.h.thermalShock_startFlag, 0u);
    EXPECT_EQ(rig.h.thermalShockDiffGray, 0);

    lines.word1(17, 0);
    lines.word1s(18, 12);
    ASSERT_EQ(set(), 0);
    EXPECT_EQ(rig.h.thermalShock_startFlag, 0u);
    EXPECT_EQ(rig.h.thermalShockDiffGray, 12);
}

// Row 1 begins at 4 x (width / 2) and its thermal-shock words 17 and 18 end
// 76 bytes in: past 4 x width for widths below 38, where they lie beyond the
// second row and are still read.
TEST(FloatLinesBounds, RowOneIsReadWholeAtEveryWidth)
{
    struct WidthCase {
        uint16_t width;
        size_t blockBytes;
    };
    // The widths lie on both sides of the point where 4 x width overtakes row 1's end: at 36 it is
    // 144 against 148, at 38 both are 152, and at 39 it is 156 against 152.
    const WidthCase cases[] = {{32, 140}, {33, 140}, {36, 148}, {37, 148}, {38, 152}, {39, 156}, {640, 2560}};
    for (const auto& c : cases) {
        FloatRig rig;
        rig.h.width = c.width;
        rig.h.thermalShock_startFlag = 0;
        // Differs from both 0 and -35, so a skipped word 18 would be noticed.
        rig.h.thermalShockDiffGray = 9;
        Lines l(c.width);
        ASSERT_EQ(l.size(), c.blockBytes) << c.width;
        l.word1(17, 1);
        l.word1s(18, -35);
        l.word0(0, 21);
        ASSERT_EQ(MT_SetAdditionalLines(&rig.h, l.data()), 0) << c.width;
        EXPECT_EQ(rig.h.sensorTemp1, 21.0f);
        EXPECT_EQ(rig.h.thermalShock_startFlag, 1u) << c.width;
        EXPECT_EQ(rig.h.thermalShockDiffGray, -35) << c.width;
    }
}

TEST(FloatLinesBounds, WidthTooSmallForRow0IsRefused)
{
    FloatRig rig;
    rig.h.width = 13;  // 52 bytes cannot hold row 0's 56
    // This helper block is 100 bytes long, so the refusal must come from the handle's width and
    // not from the memory behind it.
    Lines l(13);
    rig.h.sensorTemp1 = 3.0f;
    EXPECT_EQ(MT_SetAdditionalLines(&rig.h, l.data()), MT_ERR_RANGE);
    EXPECT_EQ(rig.h.sensorTemp1, 3.0f);
    rig.h.width = 14;
    Lines ok(14);
    EXPECT_EQ(MT_SetAdditionalLines(&rig.h, ok.data()), 0);
}

TEST(FloatLinesBounds, LensWordsInsideASmallBlockAreStillRead)
{
    FloatRig rig;
    rig.h.width = 32;  // row 1 begins 64 bytes in
    rig.h.lensType = 2;
    rig.cal.lensAutoCalib(2, 1.0f);
    Lines l(32);
    // Word 13 of row 1 takes bytes 116 to 119, inside the 128 bytes of 4 x width.
    l.word1s(13, -250);
    ASSERT_EQ(MT_SetAdditionalLines(&rig.h, l.data()), 0);
    EXPECT_EQ(rig.h.LensdiffGray, -250);
}

}  // namespace
