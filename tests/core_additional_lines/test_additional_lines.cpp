// Additional-lines decoding of both variants: the rules they share as typed
// tests (each variant's own words and values in its table), then what only
// one of them has: the fixed variant's 16-bit and wrapping conversions, the
// float variant's row-1 words (lens, thermal shock).

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/core_additional_lines/LinesBlock.h"

namespace {

using lines_test::Block;
using lines_test::FixedVariant;
using lines_test::FloatVariant;

// The decoded fields a table can name.
enum class Field {
    Sensor1, Cavity, Sensor4, Sensor5, Sensor2, Gain, Flag1, Flag2, Word8, Word9, Word11, Word12, Range, CavAtmDiff
};

template <class Handle>
double field(const Handle& h, Field f)
{
    switch (f) {
    case Field::Sensor1: return static_cast<double>(h.sensorTemp1);
    case Field::Cavity: return static_cast<double>(h.curCavTemp);
    case Field::Sensor4: return static_cast<double>(h.sensorTemp4);
    case Field::Sensor5: return static_cast<double>(h.sensorTemp5);
    case Field::Sensor2: return static_cast<double>(h.sensorTemp2);
    case Field::Gain: return h.gain;
    case Field::Flag1: return h.frameFlag1;
    case Field::Flag2: return h.frameFlag2;
    case Field::Word8: return h.addLineWord8;
    case Field::Word9: return h.addLineWord9;
    case Field::Word11: return h.addLineWord11;
    case Field::Word12: return h.addLineWord12;
    case Field::Range: return h.rangeIndex;
    case Field::CavAtmDiff: return static_cast<double>(h.cavAtmDiff);
    }
    return -1.0;
}

struct Word {
    uint32_t index;
    uint16_t value;
};
struct Decoded {
    Field field;
    double value;
};

// Each variant's worked decodings.
template <class Variant>
struct Worked;

template <>
struct Worked<FloatVariant> {
    // 14 bits with a sign rule (8192 and up stand for 8192 - v); bits 14 and
    // 15 are ignored.
    static constexpr Word kSignWords[] = {{0, 0x2000}, {1, 0x3FFF}, {2, 0xC000 | 5}, {20, 0x2001}, {27, 8191}};
    static constexpr Decoded kSigned[] = {{Field::Sensor1, 0.0},
                                          {Field::Cavity, -8191.0},
                                          {Field::Sensor4, 5.0},
                                          {Field::Sensor5, -1.0},
                                          {Field::Sensor2, 8191.0}};

    // Every row-0 field through a sensor conversion of 0.5 x - 10, air at 30 degC.
    static void prepare(FloatVariant::Rig& rig)
    {
        rig.cal.sensorTempK(0.5f).sensorTempB(-10.0f);
        rig.h.envParam.atmTemp = 30.0f;
    }
    static constexpr Word kFieldWords[] = {{0, 100}, {1, 120},  {2, 60},      {5, 3},  {6, 1},
                                           {7, 1},   {8, 0x4000 | 1234},      {9, 4321},
                                           {11, 0xFFFF}, {12, 77}, {13, 4},   {20, 80}, {27, 0x2000 | 10}};
    static constexpr Decoded kFields[] = {
        {Field::Sensor1, 40.0}, {Field::Cavity, 50.0},   {Field::Sensor4, 20.0},   {Field::Gain, 3},
        {Field::Flag1, 1},      {Field::Flag2, 1},       {Field::Word8, 1234},     {Field::Word9, 4321},
        {Field::Word11, 0x3FFF}, {Field::Word12, 77},    {Field::Range, 4},        {Field::Sensor5, 30.0},
        {Field::Sensor2, -15.0}, {Field::CavAtmDiff, 20.0},  // 50 - 30
    };
};

template <>
struct Worked<FixedVariant> {
    static constexpr Word kSignWords[] = {{0, 0x2000}, {1, 0x3FFF}, {2, 0x8000 | 0x2001}, {27, 0x4000 | 8191}};
    static constexpr Decoded kSigned[] = {
        {Field::Sensor1, 0}, {Field::Cavity, -8191}, {Field::Sensor4, -1}, {Field::Sensor2, 8191}};

    // The remaining fields and the cavity's rise over the air (20 degC).
    static void prepare(FixedVariant::Rig& rig)
    {
        rig.h.frameFlag2 = 1;
        rig.h.envParam.atmTemp = 1000;
    }
    static constexpr Word kFieldWords[] = {{1, 1500},         {5, 1},  {6, 1},      {7, 0},  {8, 0xC000 | 3},
                                           {9, 9},            {11, 0x3FFF}, {12, 12}, {13, 2}};
    static constexpr Decoded kFields[] = {{Field::Gain, 1},     {Field::Flag1, 1},      {Field::Flag2, 0},
                                          {Field::Word8, 3},    {Field::Word9, 9},      {Field::Word11, 0x3FFF},
                                          {Field::Word12, 12},  {Field::Range, 2},      {Field::CavAtmDiff, 500}};
};

template <class Variant>
class Lines : public ::testing::Test {
protected:
    typename Variant::Rig rig;
    Block lines = Variant::block(64);
    int32_t decode() { return Variant::decode(rig, lines); }
};

using Variants = ::testing::Types<FloatVariant, FixedVariant>;
TYPED_TEST_SUITE(Lines, Variants);

TYPED_TEST(Lines, NullArgumentsChangeNothing)
{
    this->rig.h.sensorTemp1 = 7;
    EXPECT_EQ(TypeParam::decode(nullptr, this->lines.data()), MT_ERR_NULL);
    EXPECT_EQ(TypeParam::decode(&this->rig.h, nullptr), MT_ERR_NULL);
    EXPECT_EQ(static_cast<double>(this->rig.h.sensorTemp1), 7.0);
}

TYPED_TEST(Lines, DecodingInvalidatesDerivedState)
{
    const uint32_t epoch = this->rig.h.stateEpoch;
    EXPECT_EQ(TypeParam::decode(&this->rig.h, nullptr), MT_ERR_NULL);
    EXPECT_EQ(this->rig.h.stateEpoch, epoch);
    ASSERT_EQ(this->decode(), 0);
    EXPECT_NE(this->rig.h.stateEpoch, epoch);
    const uint32_t after = this->rig.h.stateEpoch;
    this->lines.word(5, 5);  // a failing decode has already changed fields
    EXPECT_EQ(this->decode(), MT_ERR_RANGE);
    EXPECT_NE(this->rig.h.stateEpoch, after);
}

TYPED_TEST(Lines, FourteenBitSignRule)
{
    for (const Word& w : Worked<TypeParam>::kSignWords) this->lines.word(w.index, w.value);
    ASSERT_EQ(this->decode(), 0);
    for (const Decoded& d : Worked<TypeParam>::kSigned) {
        EXPECT_EQ(field(this->rig.h, d.field), d.value) << static_cast<int>(d.field);
    }
}

TYPED_TEST(Lines, DecodesEveryRow0Field)
{
    Worked<TypeParam>::prepare(this->rig);
    for (const Word& w : Worked<TypeParam>::kFieldWords) this->lines.word(w.index, w.value);
    ASSERT_EQ(this->decode(), 0);
    for (const Decoded& d : Worked<TypeParam>::kFields) {
        EXPECT_EQ(field(this->rig.h, d.field), d.value) << static_cast<int>(d.field);
    }
}

// The three temperature words are stored before the gain word is checked; a
// row-0 failure returns before the flags and the cavity-minus-air step.
TYPED_TEST(Lines, GainWordFiveFailsAfterThreeFields)
{
    auto& h = this->rig.h;
    h.gain = 2;
    h.frameFlag1 = 0;
    h.cavAtmDiff = 77;
    this->lines.word(0, 11);
    this->lines.word(1, 22);
    this->lines.word(2, 33);
    this->lines.word(5, 5);
    this->lines.word(6, 1);
    EXPECT_EQ(this->decode(), MT_ERR_RANGE);
    EXPECT_EQ(static_cast<double>(h.sensorTemp1), 11.0);
    EXPECT_EQ(static_cast<double>(h.curCavTemp), 22.0);
    EXPECT_EQ(static_cast<double>(h.sensorTemp4), 33.0);
    EXPECT_EQ(h.gain, 2);
    EXPECT_EQ(h.frameFlag1, 0);
    EXPECT_EQ(static_cast<double>(h.cavAtmDiff), 77.0);

    this->lines.word(5, 4);
    EXPECT_EQ(this->decode(), 0);
    EXPECT_EQ(h.gain, 4);
}

// Only that model text exactly, and only at sensor type 48.
TYPED_TEST(Lines, KorvelArcModelTakesTheCavityFromSensor1)
{
    const struct {
        const char* model;
        uint32_t sensorType;
        double cavity;
    } cases[] = {{"KorvelArcModelA", 48, 40.0},
                 {"KorvelArcModelAA", 48, 99.0},
                 {"KorvelArcModelB", 48, 99.0},
                 {"KorvelArcModelA", 32, 99.0}};
    this->lines.word(0, 40);
    this->lines.word(1, 99);
    for (const auto& c : cases) {
        this->rig.h.sensorType = c.sensorType;
        this->rig.cal.modelText(c.model);
        ASSERT_EQ(this->decode(), 0);
        EXPECT_EQ(static_cast<double>(this->rig.h.curCavTemp), c.cavity) << c.model << " " << c.sensorType;
    }
}

// Row 0 needs 56 bytes: a width of 13 (52 bytes a row) is refused before
// anything is decoded.
TYPED_TEST(Lines, WidthTooSmallForRow0IsRefused)
{
    auto& h = this->rig.h;
    h.width = 14;
    Block ok = TypeParam::block(14);
    ok.word(27, 6);
    ASSERT_EQ(TypeParam::decode(this->rig, ok), 0);
    EXPECT_EQ(static_cast<double>(h.sensorTemp2), 6.0);
    h.width = 13;
    h.sensorTemp1 = 3;
    Block small = TypeParam::block(13);
    small.word(0, 21);
    EXPECT_EQ(TypeParam::decode(this->rig, small), MT_ERR_RANGE);
    EXPECT_EQ(static_cast<double>(h.sensorTemp2), 6.0);
    EXPECT_EQ(static_cast<double>(h.sensorTemp1), 3.0);
}

// ---- the fixed variant's integer conversions ----

class FixedLines : public Lines<FixedVariant> {};

TEST_F(FixedLines, CavityAndSensor1ConvertIn16Bits)
{
    // k's high half is dropped for words 0 and 1 and kept for the others.
    rig.cal.storedSensorTemp(0x00010002, 10);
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
    rig.cal.storedSensorTemp(1000, 0);
    lines.word(0, 8191);
    ASSERT_EQ(decode(), 0);
    EXPECT_EQ(rig.h.sensorTemp1, -1000);
}

TEST_F(FixedLines, WideConversionsWrapInsteadOfOverflowing)
{
    rig.cal.storedSensorTemp(INT32_MAX, INT32_MAX);
    lines.word(2, 8191);
    ASSERT_EQ(decode(), 0);
    // (2^31 - 1) x 8191 + (2^31 - 1) = 8192 x (2^31 - 1), modulo 2^32: -8192.
    EXPECT_EQ(rig.h.sensorTemp4, -8192);
}

// ---- the float variant: sensor type 178 and row 1 ----

class FloatLines : public Lines<FloatVariant> {
protected:
    int32_t set() { return decode(); }
};

// The automatic gain of sensor type 178: test_row0_rules.cpp, for both variants.

TEST_F(FloatLines, SensorType178ManualGainAndRawReading)
{
    rig.h.sensorType = 178;
    rig.h.rangeIndex = 1;
    lines.word(0, 0x2000 | 5);  // cavity -5
    lines.word(1, 0x3FFF);      // raw: no sign rule
    lines.word(2, 3);
    ASSERT_EQ(set(), 0);
    EXPECT_EQ(rig.h.gain, 3);
    EXPECT_EQ(rig.h.rangeIndex, 0);
    EXPECT_EQ(rig.h.curCavTemp, -5.0f);
    EXPECT_EQ(rig.h.sensorTemp1, 16383.0f);
    EXPECT_EQ(rig.h.cavAtmDiff, -25.0f);

    lines.word(2, 5);
    rig.h.gain = 3;
    lines.word(0, 12);
    EXPECT_EQ(set(), MT_ERR_RANGE);
    EXPECT_EQ(rig.h.curCavTemp, 12.0f);  // written before the gain check
    EXPECT_EQ(rig.h.gain, 3);
}

// The flags and the range are checked after every temperature word but
// before sensor 5 (word 20) is decoded.
TEST_F(FloatLines, FlagsAndRangeAreCheckedBeforeSensor5)
{
    const Word cases[] = {{6, 2}, {7, 2}, {13, 5}};
    for (const Word& c : cases) {
        FloatVariant::Rig fresh;
        Block l = FloatVariant::block(64);
        l.word(c.index, c.value);
        l.word(20, 55);
        EXPECT_EQ(FloatVariant::decode(fresh, l), MT_ERR_RANGE) << c.index;
        EXPECT_EQ(fresh.h.sensorTemp5, 0.0f) << c.index;
    }
}

class FloatLensLines : public FloatLines {
protected:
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
    EXPECT_EQ(rig.h.lensTrsmit, 500.0f * 0.001f);
    lines.word1(12, 1001);
    rig.h.envParam.atmTemp = 5.0f;
    lines.word(1, 25);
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
    rig.h.lensType = 9;
    lines.word1(12, 5000);
    lines.word1s(13, 5000);
    EXPECT_EQ(set(), 0);
    EXPECT_EQ(rig.h.lensTrsmit, 1.0f);
    EXPECT_EQ(rig.h.LensdiffGray, 0);
}

TEST_F(FloatLines, ThermalShockFlagRule)
{
    const struct {
        uint32_t flag;
        int32_t gray;
        uint32_t flagAfter;
        int32_t grayAfter;
    } cases[] = {{1, -35, 1, -35}, {2, -35, 0, 0}, {0, 12, 0, 12}};
    for (const auto& c : cases) {
        lines.word1(17, c.flag);
        lines.word1s(18, c.gray);
        ASSERT_EQ(set(), 0) << c.flag;
        EXPECT_EQ(rig.h.thermalShock_startFlag, c.flagAfter) << c.flag;
        EXPECT_EQ(rig.h.thermalShockDiffGray, c.grayAfter) << c.flag;
    }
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
    const WidthCase cases[] = {{32, 140}, {33, 140}, {36, 148}, {37, 148}, {38, 152}, {39, 156}, {640, 2560}};
    for (const auto& c : cases) {
        FloatVariant::Rig rig;
        rig.h.width = c.width;
        rig.h.thermalShock_startFlag = 0;
        rig.h.thermalShockDiffGray = 9;
        Block l = FloatVariant::block(c.width);
        ASSERT_EQ(l.size(), c.blockBytes) << c.width;
        l.word1(17, 1);
        l.word1s(18, -35);
        l.word(0, 21);
        ASSERT_EQ(FloatVariant::decode(rig, l), 0) << c.width;
        EXPECT_EQ(rig.h.sensorTemp1, 21.0f);
        EXPECT_EQ(rig.h.thermalShock_startFlag, 1u) << c.width;
        EXPECT_EQ(rig.h.thermalShockDiffGray, -35) << c.width;
    }
}

TEST(FloatLinesBounds, LensWordsInsideASmallBlockAreStillRead)
{
    FloatVariant::Rig rig;
    rig.h.width = 32;  // row 1 begins 64 bytes in
    rig.h.lensType = 2;
    rig.cal.lensAutoCalib(2, 1.0f);
    Block l = FloatVariant::block(32);
    l.word1s(13, -250);
    ASSERT_EQ(FloatVariant::decode(rig, l), 0);
    EXPECT_EQ(rig.h.LensdiffGray, -250);
}

}  // namespace
