// Memory tables, creation and cloning of handles of both variants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "algorithm/ConfigKeys.h"
#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"
#include "algorithm/float/Handle.h"
#include "tests/support/CalibBuilder.h"
#include "tests/support/Camera.h"
#include "tests/support/Handles.h"

using tavix_test::CalibBuilder;
using tavix_test::FixedHandle;
using tavix_test::FloatHandle;

namespace {

// These tests take handles of both variants from memory table to creation and cloning. For the
// floating-point variant the path starts at MT_GetMemSize, which fills two table entries; creation
// then checks the table and puts the handle at the base of block 0. The float handle's work
// buffers are pointers into block 1, so a clone has to carry the contents over while its pointers
// stay on its own blocks. The FloatHandle and FixedHandle rigs hold the table and the creation
// result, and tests spoil the table or read fields directly to see what a call did.
struct SizeCase {
    uint32_t width, height, flag, block1;
};

// Block 1 is 1376384 bytes of fixed buffers, one mask byte per pixel rounded up to 128, four more
// bytes per pixel with the map, and a 5632-byte tail. For 640 x 512 with the map: 1376384 + 327680
// + 1310720 + 5632 = 3020416.
TEST(MemSize, Block1SizesOfKnownFrames)
{
    const SizeCase cases[] = {
        {32, 32, 0, 1383040},
        {32, 32, 1, 1387136},
        {640, 512, 1, 3020416},
        {384, 288, 1, 1934976},
    };
    for (const auto& c : cases) {
        MT_CREATE_PARAM p{c.width, c.height, c.flag};
        _MEM_TAB t[2] = {};
        ASSERT_EQ(MT_GetMemSize(&p, t), 0) << c.width << "x" << c.height;
        EXPECT_EQ(t[0].size, 15360u);
        EXPECT_EQ(t[0].alignment, 128u);
        EXPECT_EQ(t[0].attribute, 1u);
        EXPECT_EQ(t[1].size, c.block1) << c.width << "x" << c.height << " map " << c.flag;
        EXPECT_EQ(t[1].alignment, 128u);
        EXPECT_EQ(t[1].attribute, 0u);
    }
}

TEST(MemSize, LargestSquareFramesAndOverflow)
{
    const struct {
        uint32_t side, flag;
        // The sides sit on both edges of the limit. Without the map, 46326 squared rounds up to
        // 2146098304, and the fixed 1382016 bytes bring it to 2147480320, which fits; 46327 goes
        // past. Side 65535 guards the arithmetic itself: its total of 4296218368 would wrap in 32
        // bits to 1251072 and look like a small block.
        int32_t rc;
    } cases[] = {{46326, 0, 0}, {46327, 0, -22}, {20717, 1, 0}, {20718, 1, -22}, {65535, 0, -22}, {65535, 1, -22}};
    for (const auto& c : cases) {
        MT_CREATE_PARAM p{c.side, c.side, c.flag};
        _MEM_TAB t[2] = {};
        EXPECT_EQ(MT_GetMemSize(&p, t), c.rc) << c.side << " map " << c.flag;
        if (c.rc == 0) {
            // The bound is the largest signed 32-bit value less 1024.
            EXPECT_LE(t[1].size, 2147482623u);
        }
    }
}

TEST(MemSize, RefusedFrameSizes)
{
    // 65536 and above would be kept to 16 bits in the handle: sized for one
    // frame and measured at another. 0x80000000 is negative as a signed width.
    const MT_CREATE_PARAM bad[] = {{31, 32, 0},    {32, 31, 0},    {32, 32, 2},          {65536, 32, 0},
                                   {32, 65536, 0}, {65568, 32, 0}, {0x80000000u, 32, 0}, {32, 0xFFFFFFFFu, 0}};
    for (const auto& p : bad) {
        _MEM_TAB t[2] = {};
        EXPECT_EQ(MT_GetMemSize(&p, t), -2) << p.width << "x" << p.height << " map " << p.fsMapMemFlag;
        // The table comes from a valid 32 x 32 handle, so -2 can only be due to the frame
        // parameters. It also fits what 65568 would become if cut to 16 bits, which is 32.
        FloatHandle ok(32, 32, 0);
        void* h = nullptr;
        EXPECT_EQ(MT_Create(&p, ok.table, &h), -2) << p.width << "x" << p.height;
        EXPECT_EQ(h, nullptr);
        // The fixed-point parameters have no map flag, so the entry that is wrong only in its flag
        // of 2 would be a valid 32 x 32 frame there.
        if (p.fsMapMemFlag == 0) {
            FixedHandle fok(32, 32);
            MTI_CREATE_PARAM q{p.width, p.height};
            EXPECT_EQ(MTI_Create(&q, fok.table, &h), -2) << p.width << "x" << p.height;
        }
    }
    MT_CREATE_PARAM p{32, 32, 0};
    _MEM_TAB t[2] = {};
    EXPECT_EQ(MT_GetMemSize(nullptr, t), -21);
    EXPECT_EQ(MT_GetMemSize(&p, nullptr), -21);
}

// A created 32 x 32 handle whose table the tests then spoil one field at a time.
class CreateTable : public ::testing::Test {
protected:
    FloatHandle h{32, 32, 0};
    MT_CREATE_PARAM p{32, 32, 0};
    void* out = nullptr;
    // Creates again over the rig's own table and memory, so whatever a test has changed in h.table
    // is what MT_Create sees.
    int32_t create() { return MT_Create(&p, h.table, &out); }
};

// Two of the cases carry two faults each, which fixes the order of the checks. Entry 0 with
// alignment 0 and size 1 gives -4, so alignment comes before size; entry 0 with size 1 beside
// entry 1 with alignment 0 gives -6, so entry 0 is judged on these before entry 1. Size 1383041 is
// large enough but no multiple of 128, hence -6, while 15232 is a multiple that is 128 bytes
// short, hence -5.
TEST_F(CreateTable, TableChecksInOrder)
{
    ASSERT_EQ(h.createResult, 0);
    _MEM_TAB saved[2];
    std::memcpy(saved, h.table, sizeof(saved));
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; one that
        // captured a variable would not convert to it.
        void (*spoil)(_MEM_TAB*);
        int32_t rc;
    } cases[] = {
        {"entry 1 null base", [](_MEM_TAB* t) { t[1].base = nullptr; }, -3},
        {"entry 0 null base", [](_MEM_TAB* t) { t[0].base = nullptr; }, -3},
        {"alignment 64 on an aligned base", [](_MEM_TAB* t) { t[1].alignment = 64; }, -4},
        {"size 1383041", [](_MEM_TAB* t) { t[1].size = 1383041; }, -6},
        {"base off by 64", [](_MEM_TAB* t) { t[1].base = static_cast<uint8_t*>(t[1].base) + 64; }, -7},
        {"alignment before size", [](_MEM_TAB* t) { t[0].alignment = 0; t[0].size = 1; }, -4},
        {"entry 0 before entry 1", [](_MEM_TAB* t) { t[0].size = 1; t[1].alignment = 0; }, -6},
        {"block 0 of 15232", [](_MEM_TAB* t) { t[0].size = 15232; }, -5},
        {"block 1 one line short", [](_MEM_TAB* t) { t[1].size = 1383040 - 128; }, -5},
    };
    for (const auto& c : cases) {
        // Each case starts from the good table, otherwise the fault of the previous case would
        // still be there and could answer first.
        std::memcpy(h.table, saved, sizeof(saved));
        c.spoil(h.table);
        EXPECT_EQ(create(), c.rc) << c.what;
    }
    std::memcpy(h.table, saved, sizeof(saved));
    // The restored table is accepted again, which ties the refusals above to the spoiled fields.
    EXPECT_EQ(create(), 0);
    EXPECT_EQ(MT_Create(nullptr, h.table, &out), -21);
    EXPECT_EQ(MT_Create(&p, h.table, nullptr), -21);
    EXPECT_EQ(MT_Create(&p, nullptr, &out), -21);
}

TEST(Create, HugeFrameGivesTooLarge)
{
    FloatHandle small(32, 32, 0);
    MT_CREATE_PARAM p{65535, 65535, 0};
    void* out = nullptr;
    // The table belongs to a 32 x 32 frame and is far too small, yet the answer is -22 and not -5:
    // the frame's own size is judged before the blocks are compared with it.
    EXPECT_EQ(MT_Create(&p, small.table, &out), -22);
}

TEST(Create, WorkBufferLayoutWithFactorMap)
{
    FloatHandle h(32, 32, 1);
    ASSERT_EQ(h.createResult, 0);
    uint8_t* b0 = static_cast<uint8_t*>(h.table[0].base);
    uint8_t* b1 = static_cast<uint8_t*>(h.table[1].base);
    MT_HANDLE* m = h.get();
    EXPECT_EQ(h.raw(), b0);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(m->calibParam), b0 + 1024);
    EXPECT_EQ(m->reservedWork0, b1);
    EXPECT_EQ(m->reservedWork1, b1 + 65536);
    // The two histograms take 65536 bytes each: 1245312 + 65536 = 1310848, and another 65536
    // reaches the mask at 1376384.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(m->bkgHist), b1 + 1245312);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(m->bkgHistCum), b1 + 1310848);
    EXPECT_EQ(m->targetMask, b1 + 1376384);
    // The mask takes 1024 bytes for 32 x 32 pixels, and the map after it four bytes per pixel,
    // 4096 in all.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(m->fsMap), b1 + 1376384 + 1024);
    const uint8_t* tail = b1 + 1376384 + 1024 + 4096;
    EXPECT_EQ(m->sseTable0, tail);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(m->sseTable1), tail + 256);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(m->sseTable2), tail + 1280);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(m->interParam), tail + 3328);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(m->lensCalibArea), tail + 3456);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(m->sseTable3), tail + 3584);
    // The tail must end exactly where the block does: 1376384 + 1024 + 4096 + 5632 = 1387136, the
    // size expected for this frame with the map. A buffer added or resized changes this sum and
    // the MemSize cases together.
    EXPECT_EQ(tail + 5632, b1 + 1387136);
    EXPECT_EQ(m->width, 32);
    EXPECT_EQ(m->fsMapMemFlag, 1u);
    EXPECT_EQ(m->autoGainState, 2);
    EXPECT_EQ(m->calibVersionMax, 1031u);
    EXPECT_EQ(m->stateEpoch, 0u);

    FloatHandle n(33, 32, 0);  // 1056 pixels round up to 1152
    ASSERT_EQ(n.createResult, 0);
    EXPECT_EQ(n.get()->fsMap, nullptr);
    // Without a map the tail follows the mask directly, so the first table starts after the
    // rounded 1152 bytes and not after 1056.
    EXPECT_EQ(n.get()->sseTable0, static_cast<uint8_t*>(n.table[1].base) + 1376384 + 1152);
    // The point starts at the frame centre with integer division: 33 / 2 gives 16.
    EXPECT_EQ(n.get()->pointX, 16u);
    EXPECT_EQ(n.get()->pointY, 16u);
}

TEST(Create, RecreatingStartsAfresh)
{
    FloatHandle h(64, 48, 0);
    ASSERT_EQ(h.createResult, 0);
    MT_CONFIG_ITEM item{mt_key::kDebugLevel, 1};
    ASSERT_EQ(MT_SetConfig(h.raw(), &item), 0);
    auto calib = CalibBuilder::floatLayout(1031).sensorType(80);
    ASSERT_EQ(MT_SetCalibParam(h.raw(), calib.data()), 0);
    MT_CREATE_PARAM p{64, 48, 0};
    void* again = nullptr;
    // The second creation runs over the same memory, so any field it failed to write would still
    // hold the values set above: debug level 1, sensor type 80 and version 1031.
    ASSERT_EQ(MT_Create(&p, h.table, &again), 0);
    EXPECT_EQ(again, h.raw());
    EXPECT_EQ(h.get()->debugLevel, 6);
    EXPECT_EQ(mt_calib::u32(h.get()->calibParam, mt_calib::kSensorType), 32u);
    EXPECT_EQ(mt_calib::u32(h.get()->calibParam, mt_calib::kVersion), 1028u);
}

// Fields no key reports, and the default calibration block.
TEST(Create, FloatDefaultsWithoutKeys)
{
    FloatHandle h(64, 48, 0);
    ASSERT_EQ(h.createResult, 0);
    const MT_HANDLE* m = h.get();
    EXPECT_EQ(m->autoGainState, 2);
    EXPECT_EQ(m->curBaseGray, 8192);
    EXPECT_EQ(m->rspnsRate1, 1.0f);
    EXPECT_EQ(m->rspnsRate2, 0.0f);
    EXPECT_EQ(m->lensTrsmit, 1.0f);
    EXPECT_EQ(m->cavAtmDiff, 0.0f);
    EXPECT_EQ(m->iveCallback, nullptr);
    const float env[9] = {20.0f, 0.6f, 0.01f, 0.03f, 10000.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    // Compares nine consecutive floats byte for byte, so the array has to follow the field order
    // of envParam.
    EXPECT_EQ(std::memcmp(&m->envParam, env, sizeof(env)), 0);

    const MT_CALIB_PARAM* c = m->calibParam;
    EXPECT_EQ(mt_calib::u32(c, mt_calib::kVersion), 1028u);
    EXPECT_EQ(mt_calib::u32(c, mt_calib::kLength), 14336u);
    EXPECT_EQ(mt_calib::u32(c, mt_calib::kSensorType), 32u);
    EXPECT_EQ(mt_calib::f32(c, mt_calib::kMinTemp), -60.0f);
    EXPECT_EQ(mt_calib::f32(c, mt_calib::kMinTemp + 4), -60.0f);
    EXPECT_EQ(mt_calib::f32(c, mt_calib::kMaxTemp), 180.0f);
    EXPECT_EQ(mt_calib::f32(c, mt_calib::kMaxTemp + 4), 650.0f);
    // Everything else is zero.
    std::vector<uint8_t> rest(reinterpret_cast<const uint8_t*>(c), reinterpret_cast<const uint8_t*>(c) + MT_CALIB_SIZE);
    // Blanks the fields checked above, three 32-bit words at the start and two pairs of floats at
    // 80 and 100, so that the whole copy must then count as zero. A new nonzero default has to be
    // blanked here as well.
    std::memset(rest.data(), 0, 12);
    std::memset(rest.data() + 80, 0, 8);
    std::memset(rest.data() + 100, 0, 8);
    EXPECT_EQ(std::count(rest.begin(), rest.end(), uint8_t{0}), MT_CALIB_SIZE);
}

TEST(FixedCreate, BlockSizes)
{
    // Block 0 needs 512 bytes before the calibration block plus its 14336, 14848 in all; 14720 is
    // one 128-byte step short. Block 1 may be empty, but a size of 2147483648, one past the
    // largest signed 32-bit value, is refused.
    const struct {
        uint32_t size0, size1;
        int32_t rc;
    } cases[] = {{14848, 0, 0}, {14720, 0, -5}, {15360, 128, 0}, {14848, 2147483648u, -5}};
    for (const auto& c : cases) {
        FixedHandle h(32, 32);
        ASSERT_EQ(h.createResult, 0);
        h.table[0].size = c.size0;
        h.table[1].size = c.size1;
        MTI_CREATE_PARAM p{32, 32};
        void* out = nullptr;
        EXPECT_EQ(MTI_Create(&p, h.table, &out), c.rc) << c.size0 << " / " << c.size1;
        if (c.rc == 0) {
            EXPECT_EQ(out, h.table[0].base);
            EXPECT_EQ(reinterpret_cast<uint8_t*>(h.get()->calibParam), static_cast<uint8_t*>(h.table[0].base) + 512);
        }
    }
    FixedHandle h(32, 32);
    MTI_CREATE_PARAM p{32, 32};
    void* out = nullptr;
    h.table[1].base = nullptr;
    // A null base is refused for entry 1 even though that block may have size 0. The table stays
    // spoiled for the two calls at the end, which still give -21, so null arguments are reported
    // before the table's bases.
    EXPECT_EQ(MTI_Create(&p, h.table, &out), -3);
    EXPECT_EQ(MTI_Create(&p, nullptr, &out), -21);
    EXPECT_EQ(MTI_Create(nullptr, h.table, &out), -21);
    EXPECT_EQ(MTI_Create(&p, h.table, nullptr), -21);
}

TEST(FixedCreate, Defaults)
{
    FixedHandle h(384, 288);
    ASSERT_EQ(h.createResult, 0);
    const MTI_HANDLE* q = h.get();
    EXPECT_EQ(q->width, 384);
    EXPECT_EQ(q->height, 288);
    EXPECT_EQ(q->calibVersionMax, 1030u);
    EXPECT_EQ(q->rspnsRate1, 16384);
    EXPECT_EQ(q->envParam.atmTemp, 1000);
    EXPECT_EQ(q->envParam.humidity, 60);
    EXPECT_EQ(q->envParam.distance, 1000u);
    EXPECT_EQ(q->envParam.altitude, 30);
    EXPECT_EQ(q->envParam.visibility, 10000);
    EXPECT_EQ(q->envParam.atmTrsmit, 16384);
    EXPECT_EQ(q->autoGainState, 2);
    EXPECT_EQ(q->curBaseGray, 8192);
    EXPECT_EQ(q->rspnsRate2, 0);
    EXPECT_EQ(q->distempCompFlag, 1);
    EXPECT_EQ(q->pointX, 192u);
    EXPECT_EQ(q->pointY, 144u);
    // The limits are in 1/256 degree: -10240 is -40 degrees and 166400 is 650.
    EXPECT_EQ(mt_calib::i32(q->calibParam, mt_calib::kMinTemp), -10240);
    EXPECT_EQ(mt_calib::i32(q->calibParam, mt_calib::kMaxTemp + 4), 166400);
    EXPECT_EQ(mt_calib::u32(q->calibParam, mt_calib::kVersion), 1028u);
}

// Sets a few keys, installs a calibration block and writes block 1 so that a
// clone has something to carry.
void configureSource(void* h)
{
    const MT_CONFIG_ITEM items[] = {{mt_key::kAtmTemp, 25000}, {mt_key::kLensType, 2},   {mt_key::kRange, 1},
                                    {mt_key::kEmiss, 950},     {mt_key::kDebugLevel, 2}, {mt_key::kWidth, 40}};
    for (const auto& it : items) {
        // A failed ASSERT leaves only this helper and not the calling test, which would go on with
        // a half-configured source.
        ASSERT_EQ(MT_CheckConfig(h, &it), 0) << it.key;
        ASSERT_EQ(MT_SetConfig(h, &it), 0) << it.key;
    }
    auto calib = CalibBuilder::floatLayout(1030).versionNumbers(1, 2, 3, 4).buildDate(24, 4, 10).maxTemp(3, 1200.0f);
    ASSERT_EQ(MT_SetCalibParam(h, calib.data()), 0);
    MT_LENS_CALIB_PARAM lens{{100000, 50000, 0, 1}, {16383, 1, 2, 3}};
    ASSERT_EQ(MT_SetLensCalibParam(h, &lens), 0);
    // These values go straight into the work buffers in block 1. The handle must have been created
    // with the map, since fsMap is null without it.
    auto* m = static_cast<MT_HANDLE*>(h);
    m->interParam[0] = 8100;
    m->fsMap[5] = 0.75f;
    m->bkgHist[100] = 7;
}

TEST(Clone, FloatCloneOutlivesItsSource)
{
    auto src = std::make_unique<FloatHandle>(64, 48, 1);
    FloatHandle dst(64, 48, 1);
    ASSERT_EQ(src->createResult, 0);
    ASSERT_EQ(dst.createResult, 0);
    configureSource(src->raw());
    const uint32_t epoch = src->get()->stateEpoch;
    char before[64] = {};
    ASSERT_EQ(MT_GetVersion(src->raw(), before), 0);

    // The source's width key was set to 40, yet a destination created as 64 x 48 is accepted, so
    // the match does not rest on the width currently set.
    ASSERT_EQ(MT_CloneHandle(dst.raw(), src->raw()), 0);
    src.reset();  // both source blocks released

    MT_HANDLE* d = dst.get();
    uint8_t* b0 = static_cast<uint8_t*>(dst.table[0].base);
    uint8_t* b1 = static_cast<uint8_t*>(dst.table[1].base);
    // The pointers must lead into the destination's own blocks; pointers copied from the source
    // would dangle after the release above. The map lies 3072 bytes past the mask, which is 64 x
    // 48 and already a multiple of 128.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(d->calibParam), b0 + 1024);
    EXPECT_EQ(d->reservedWork0, b1);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(d->fsMap), b1 + 1376384 + 3072);
    EXPECT_EQ(d->stateEpoch, epoch);
    EXPECT_EQ(d->interParam[0], 8100);
    EXPECT_EQ(d->fsMap[5], 0.75f);
    EXPECT_EQ(d->bkgHist[100], 7u);
    EXPECT_EQ(d->lensCalibArea->ratio[1], 50000);
    EXPECT_EQ(d->width, 40);
    EXPECT_EQ(d->highTempCalibFlag, 1u);
    char after[64] = {};
    ASSERT_EQ(MT_GetVersion(dst.raw(), after), 0);
    EXPECT_STREQ(after, before);
    EXPECT_STREQ(after, "V1.2.3.4 build240410");
    // Keys are given by number here, so the test also notices a renumbered key. Width reads 40 as
    // configured, while height keeps the 48 from creation.
    const struct {
        uint32_t key;
        int32_t value;
    } expect[] = {{5, 25000}, {13, 2}, {12, 1}, {19, 950}, {35, 2}, {46, 40}, {47, 48}};
    for (const auto& e : expect) {
        MT_CONFIG_ITEM it{e.key, 0};
        ASSERT_EQ(MT_GetConfig(&it, dst.raw()), 0);
        EXPECT_EQ(it.value, e.value) << e.key;
    }
    // The clone keeps accepting work: a further set lands in its own state.
    MT_CONFIG_ITEM it{mt_key::kAtmTemp, -1000};
    EXPECT_EQ(MT_SetConfig(dst.raw(), &it), 0);
    // The float variant takes this key in thousandths of a degree, so -1000 is held as -1.0.
    EXPECT_EQ(d->envParam.atmTemp, -1.0f);
}

// A conversion on the clone after the source is gone matches the source's.
TEST(Clone, ConversionsMatchAfterTheSourceIsReleased)
{
    namespace cam = tavix_test::camera;
    auto src = std::make_unique<FloatHandle>(cam::kWidth, cam::kHeight, 1);
    FloatHandle dst(cam::kWidth, cam::kHeight, 1);
    ASSERT_EQ(cam::setUpFloat(src->raw(), 1), MT_OK);
    auto fsrc = std::make_unique<FixedHandle>(cam::kWidth, cam::kHeight);
    FixedHandle fdst(cam::kWidth, cam::kHeight);
    ASSERT_EQ(cam::setUpFixed(fsrc->raw(), 1), MT_OK);

    const uint32_t grays[] = {4000, 8000, 12000};
    MT_POINT before[3];
    MTI_POINT fbefore[3];
    for (int i = 0; i < 3; ++i) {
        before[i] = cam::floatPoint(grays[i]);
        ASSERT_EQ(MT_Process(src->raw(), 0, &before[i]), MT_OK);
        fbefore[i] = cam::fixedPoint(grays[i]);
        ASSERT_EQ(MTI_Process(fsrc->raw(), 0, &fbefore[i]), MT_OK);
    }
    // The grays span the range: the comparison below is not between constants.
    ASSERT_LT(before[0].temperature, before[2].temperature);
    ASSERT_LT(fbefore[0].temperature, fbefore[2].temperature);
    ASSERT_EQ(MT_CloneHandle(dst.raw(), src->raw()), MT_OK);
    ASSERT_EQ(MTI_CloneHandle(fdst.raw(), fsrc->raw()), MT_OK);
    // Releasing both sources first means the clones have to work from their own memory.
    src.reset();
    fsrc.reset();
    for (int i = 0; i < 3; ++i) {
        // A fresh point is built for each run because the conversion writes its results into it.
        // The floats are compared exactly, as the same state and input should give the same value.
        MT_POINT p = cam::floatPoint(grays[i]);
        ASSERT_EQ(MT_Process(dst.raw(), 0, &p), MT_OK);
        EXPECT_EQ(p.status, before[i].status) << grays[i];
        EXPECT_EQ(p.temperature, before[i].temperature) << grays[i];
        EXPECT_EQ(p.intTemperature, before[i].intTemperature) << grays[i];
        MTI_POINT q = cam::fixedPoint(grays[i]);
        ASSERT_EQ(MTI_Process(fdst.raw(), 0, &q), MT_OK);
        EXPECT_EQ(q.status, fbefore[i].status) << grays[i];
        EXPECT_EQ(q.temperature, fbefore[i].temperature) << grays[i];
    }
}

TEST(Clone, MismatchedDestinationIsRefusedUntouched)
{
    FloatHandle src(64, 48, 1);
    configureSource(src.raw());
    // Each destination differs in width, height, map flag or overall size. The 640 x 512 one has
    // room to spare and is still refused, so the sizes must match and not merely suffice.
    const struct {
        uint32_t w, h, flag;
    } others[] = {{32, 48, 1}, {64, 32, 1}, {64, 48, 0}, {640, 512, 1}};
    for (const auto& o : others) {
        FloatHandle dst(o.w, o.h, o.flag);
        ASSERT_EQ(dst.createResult, 0);
        std::vector<uint8_t> b0(static_cast<uint8_t*>(dst.table[0].base),
                                static_cast<uint8_t*>(dst.table[0].base) + dst.table[0].size);
        EXPECT_EQ(MT_CloneHandle(dst.raw(), src.raw()), -2) << o.w << "x" << o.h << " map " << o.flag;
        // Block 0 is compared in full against the copy taken before the call; block 1 is sampled
        // through interParam[0], which would read 8100 had the source been copied.
        EXPECT_EQ(std::memcmp(b0.data(), dst.table[0].base, b0.size()), 0);
        EXPECT_EQ(dst.get()->interParam[0], 0);
    }
    EXPECT_EQ(MT_CloneHandle(nullptr, src.raw()), -21);
    EXPECT_EQ(MT_CloneHandle(src.raw(), nullptr), -21);
    // Cloning a handle onto itself succeeds and must leave its contents in place.
    EXPECT_EQ(MT_CloneHandle(src.raw(), src.raw()), 0);
    EXPECT_EQ(src.get()->interParam[0], 8100);
}

TEST(Clone, FixedCloneOutlivesItsSource)
{
    auto src = std::make_unique<FixedHandle>(384, 288);
    FixedHandle dst(384, 288);
    // One line taller than the source, to show that even a single row of difference is refused.
    FixedHandle other(384, 289);
    const MT_CONFIG_ITEM items[] = {{mt_key::kAtmTemp, 163840}, {mt_key::kEmiss, 4096}, {mt_key::kLensType, 3},
                                    {mt_key::kWidth, 100}};
    for (const auto& it : items) {
        ASSERT_EQ(MTI_CheckConfig(src->raw(), &it), 0) << it.key;
        ASSERT_EQ(MTI_SetConfig(src->raw(), &it), 0) << it.key;
    }
    auto calib = CalibBuilder::integerLayout(1030).versionNumbers(10, 0, 0, 1).buildDate(7, 1, 2);
    std::memcpy(src->get()->calibParam, calib.data(), MT_CALIB_SIZE);
    EXPECT_EQ(MTI_CloneHandle(other.raw(), src->raw()), -2);
    EXPECT_EQ(other.get()->envParam.atmTemp, 1000);
    ASSERT_EQ(MTI_CloneHandle(dst.raw(), src->raw()), 0);
    src.reset();
    const MTI_HANDLE* d = dst.get();
    EXPECT_EQ(reinterpret_cast<uint8_t*>(d->calibParam), static_cast<uint8_t*>(dst.table[0].base) + 512);
    // Some keys are rescaled when set: 163840 is held as 1000 and emissivity 4096 as 500, while
    // lens type and width are stored as given.
    EXPECT_EQ(d->envParam.atmTemp, 1000);
    EXPECT_EQ(d->emiss, 500);
    EXPECT_EQ(d->lensType, 3);
    EXPECT_EQ(d->width, 100);
    // Four keys were set on the source, and the calibration was copied in with memcpy instead of a
    // set call, so the clone carries an epoch of 4.
    EXPECT_EQ(d->stateEpoch, 4u);
    char text[64] = {};
    ASSERT_EQ(MTI_GetVersion(dst.raw(), text), 0);
    // Date parts are padded to two digits, so 7, 1, 2 reads 070102, while the version numbers are
    // printed without padding.
    EXPECT_STREQ(text, "V10.0.0.1 build070102");
    EXPECT_EQ(MTI_CloneHandle(nullptr, dst.raw()), -21);
}

}  // namespace
