// The rules of row 0 that both variants share, one typed test for both: the
// automatic gain of sensor type 178 and the selector words.
#include <gtest/gtest.h>

#include "tests/core_additional_lines/LinesBlock.h"

namespace {

using lines_test::Block;
using lines_test::FixedVariant;
using lines_test::FloatVariant;

template <class Variant>
class Row0Rules : public ::testing::Test {};

using Variants = ::testing::Types<FloatVariant, FixedVariant>;
TYPED_TEST_SUITE(Row0Rules, Variants);

// Gain word 0 of sensor type 178 asks for the automatic gain on range 1: at
// state 2 it stays 2 while the reading exceeds 6417; from any other state it
// becomes 2 above 6765, and 1 otherwise (state 0 included: unlike the
// configuration key, which keeps such a state).
TYPED_TEST(Row0Rules, Sensor178AutomaticGainHysteresis)
{
    const struct {
        uint8_t previous;
        uint16_t reading;
        uint8_t gain;
    } cases[] = {{2, 6418, 2}, {2, 6417, 1}, {1, 6766, 2}, {1, 6765, 1}, {2, 9000, 2},
                 {1, 100, 1},  {0, 6766, 2}, {0, 6765, 1}, {3, 100, 1}};
    for (const auto& c : cases) {
        typename TypeParam::Rig rig;
        rig.h.sensorType = 178;
        rig.h.autoGainState = c.previous;
        rig.h.gain = c.previous;
        rig.h.rangeIndex = 3;
        Block b = TypeParam::block(64);
        b.word(0, 35);         // cavity, as sent in word 0
        b.word(1, c.reading);  // the raw detector reading
        b.word(2, 0);          // automatic gain
        b.word(5, 3);          // not read for this sensor
        ASSERT_EQ(TypeParam::decode(rig, b), MT_OK);
        EXPECT_EQ(rig.h.gain, c.gain) << int(c.previous) << " " << c.reading;
        EXPECT_EQ(rig.h.autoGainState, c.gain);
        EXPECT_EQ(rig.h.rangeIndex, 1);
        EXPECT_EQ(static_cast<double>(rig.h.sensorTemp1), c.reading);
        EXPECT_EQ(static_cast<double>(rig.h.curCavTemp), 35.0);
        EXPECT_EQ(static_cast<double>(rig.h.cavAtmDiff), 35.0 - TypeParam::kAirTemp);
    }
    // The cavity word keeps its sign rule (8192 and up stand for 8192 - v),
    // the raw reading has none.
    typename TypeParam::Rig rig;
    rig.h.sensorType = 178;
    Block b = TypeParam::block(64);
    b.word(0, 0x2000 | 3);
    b.word(1, 0x3FFF);
    ASSERT_EQ(TypeParam::decode(rig, b), MT_OK);
    EXPECT_EQ(static_cast<double>(rig.h.curCavTemp), -3.0);
    EXPECT_EQ(static_cast<double>(rig.h.cavAtmDiff), -3.0 - TypeParam::kAirTemp);
    EXPECT_EQ(static_cast<double>(rig.h.sensorTemp1), 16383.0);
}

// A nonzero gain word of sensor type 178 (up to 4) is a fixed gain on range
// 0; 5 and above are refused.
TYPED_TEST(Row0Rules, Sensor178ManualGain)
{
    for (uint16_t g = 1; g <= 5; ++g) {
        typename TypeParam::Rig rig;
        rig.h.sensorType = 178;
        rig.h.rangeIndex = 1;
        rig.h.gain = 2;
        Block b = TypeParam::block(64);
        b.word(2, g);
        const int32_t rc = TypeParam::decode(rig, b);
        if (g <= 4) {
            ASSERT_EQ(rc, MT_OK) << g;
            EXPECT_EQ(rig.h.gain, g);
            EXPECT_EQ(rig.h.rangeIndex, 0);
        } else {
            EXPECT_EQ(rc, MT_ERR_RANGE);
            EXPECT_EQ(rig.h.gain, 2);
            EXPECT_EQ(rig.h.rangeIndex, 1);
        }
    }
}

// Other sensor types: gain (word 5), the two frame flags (6, 7) and the range
// (13) are stored in that order up to the first word out of range; the
// fields before it keep their new values, those after it their old ones.
TYPED_TEST(Row0Rules, SelectorsStopAtTheFirstWordOutOfRange)
{
    const struct {
        uint16_t gain, flag1, flag2, range;
        int32_t rc;
        uint8_t gainAfter, flag1After, flag2After, rangeAfter;
    } cases[] = {
        {4, 1, 1, 4, MT_OK, 4, 1, 1, 4},
        {5, 0, 0, 0, MT_ERR_RANGE, 9, 9, 9, 9},
        {3, 2, 0, 0, MT_ERR_RANGE, 3, 9, 9, 9},
        {3, 1, 2, 0, MT_ERR_RANGE, 3, 1, 9, 9},
        {3, 1, 0, 5, MT_ERR_RANGE, 3, 1, 0, 9},
        // The 14-bit words: 0x4000 above a value is not part of it.
        {0x4000 | 2, 0x4000 | 1, 0x8000, 0xC000 | 3, MT_OK, 2, 1, 0, 3},
    };
    for (const auto& c : cases) {
        typename TypeParam::Rig rig;
        rig.h.sensorType = 32;
        rig.h.gain = rig.h.frameFlag1 = rig.h.frameFlag2 = rig.h.rangeIndex = 9;
        Block b = TypeParam::block(64);
        b.word(5, c.gain);
        b.word(6, c.flag1);
        b.word(7, c.flag2);
        b.word(13, c.range);
        EXPECT_EQ(TypeParam::decode(rig, b), c.rc) << c.gain << " " << c.flag1 << " " << c.flag2 << " " << c.range;
        EXPECT_EQ(rig.h.gain, c.gainAfter);
        EXPECT_EQ(rig.h.frameFlag1, c.flag1After);
        EXPECT_EQ(rig.h.frameFlag2, c.flag2After);
        EXPECT_EQ(rig.h.rangeIndex, c.rangeAfter);
    }
}

}  // namespace
