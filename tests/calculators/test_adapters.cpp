// The adapters: handle creation, calibration installation and the fixed
// configuration keys, seen through the calculators the factory builds.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "algorithm/CalibLayout.h"
#include "tests/calculators/CalcRig.h"
#include "tests/support/Handles.h"

namespace tavix_calc_test {
namespace {

// Builds calculators through the factory, or an adapter's handle directly, then reads the handle
// back to see which set-up steps took effect. Creation makes a handle in memory owned by the
// calculator's entity, installs the calibration block and sends configuration keys; a refused key
// leaves the later ones unsent, and the tests detect this by giving those keys values that differ
// from the creation defaults. Versions 1, 2 and 5 stand for the V1, V2 and V3 adapters, the last
// with a fixed-point handle. LastError is global, so it is reset before a creation that is
// expected to leave it at 0.
const int32_t kAllVersions[] = {1, 2, 5};

// The flag has to match the handle's real type, since a void pointer carries none: fixed-point
// handles go to the MTI_ function, float handles to the MT_ one. The text is returned as a string
// and so outlives the handle.
std::string versionTextOf(void* handle, bool fixed)
{
    char text[256] = {};
    EXPECT_EQ(fixed ? MTI_GetVersion(handle, text) : MT_GetVersion(handle, text), MT_OK);
    return text;
}

// The version text of a handle that never got a calibration block.
std::string defaultVersionText(bool fixed)
{
    if (fixed) {
        tavix_test::FixedHandle h(camera::kWidth, camera::kHeight);
        return versionTextOf(h.raw(), true);
    }
    tavix_test::FloatHandle h(camera::kWidth, camera::kHeight, 1);
    return versionTextOf(h.raw(), false);
}

// The memory table of any calculator's entity.
const MemTabOwner* memTabOf(ITempCalculator* c)
{
    // The result points into the calculator's entity, so it is used while the calculator is alive.
    // Null means an unknown class, which is different from an owner whose table is empty.
    if (auto* r = dynamic_cast<ReductionismCalculator*>(c)) return &r->calculatorEntity()->memTab;
    if (auto* d = dynamic_cast<DecouplingCalculator*>(c)) return &d->calculatorEntity()->memTab;
    if (auto* i = dynamic_cast<IntegerCalculator*>(c)) return &i->calculatorEntity()->memTab;
    return nullptr;
}

TEST(SensorType, MappedCodesAndPassThrough)
{
    // The mapping has gaps and shared results: 184 and 186 lie among mapped codes yet pass through
    // unchanged, and 189 and 193 both give 80. Codes outside the range, zero and negatives also
    // come back as they went in.
    const std::pair<int32_t, int32_t> cases[] = {
        {176, 160}, {177, 177}, {178, 178}, {179, 176}, {180, 16}, {181, 32}, {182, 33}, {183, 48},
        {185, 64},  {188, 81},  {189, 80},  {190, 82},  {192, 83}, {193, 80}, {194, 84}, {198, 85},
        {210, 87},  {184, 184}, {186, 186}, {211, 211}, {175, 175}, {100, 100}, {0, 0}, {-1, -1},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(convertSensorType(in), out) << in;
        EXPECT_EQ(V1::convertSensorType(in), out) << in;
        EXPECT_EQ(V3::convertSensorType(in), out) << in;
    }
}

TEST(LensIndex, ZoomGivesTheLensTypeSent)
{
    // Multiples of 512 give the index, with 512 itself as lens 0: 1024 gives 2. A value just short
    // of a multiple still reaches it, so 2047 gives 4, while 1800, about 3.52 times 512, drops to
    // 3. The inputs 256, 435 and 1485 do not follow this pattern and have to keep their own
    // results.
    const std::pair<int32_t, int32_t> cases[] = {
        {512, 0}, {256, 1}, {435, 4}, {1485, 1}, {1024, 2}, {768, 1}, {0, 0}, {-509, 0}, {2047, 4}, {1800, 3},
    };
    for (const auto& [zoom, index] : cases) {
        SCOPED_TRACE(zoom);
        EXPECT_EQ(lensIndexFromZoom(zoom), index);
        // The lens type is read back from the handle, which shows that all three adapters send the
        // converted index and not the raw zoom.
        for (int32_t version : kAllVersions) {
            TempInitParameters p = cameraParameters(version);
            p.opticalZoom = zoom;
            resetLastError();
            auto calc = make(p);
            EXPECT_EQ(LastError::code, 0u) << version << " " << LastError::message;
            EXPECT_EQ(configOf(calc.get(), mt_key::kLensType), index) << version;
        }
    }
}

// An index beyond lens 4 has no lens record: every adapter refuses it
// (the float core would measure with lens 0), and so does a negative one.
TEST(LensIndex, IndexWithoutALensRecordIsRefused)
{
    // These values sit at the edges of the accepted range: 2303 still gives lens 4, 2559 already
    // gives 5, and -510 gives -1 where -509 in the test above gives 0. The conversion itself does
    // not clamp; the refusal comes later, in the adapter.
    const std::pair<int32_t, int32_t> cases[] = {{2560, 5}, {2559, 5}, {2303, 4}, {512 * 100, 100}, {-510, -1}};
    for (const auto& [zoom, index] : cases) {
        EXPECT_EQ(lensIndexFromZoom(zoom), index) << zoom;
    }
    for (int32_t version : kAllVersions) {
        for (int32_t zoom : {2560, 512 * 100, -510}) {
            SCOPED_TRACE(testing::Message() << "version " << version << " zoom " << zoom);
            TempInitParameters p = cameraParameters(version);
            p.opticalZoom = zoom;
            // Drift type 1 differs from the flag's creation default of 0, so reading 0 afterwards
            // shows that the drift step was not reached.
            p.tempDriftType = 1;
            auto calc = makeRefused(p, kCameraSize, ErrorCode::kOpticalZoomSetFailed, "Optical zoom set failed.",
                                    "[0x000506E] Optical zoom set failed.");
            // The lens type never reached the handle; later steps did not run.
            expectKeys(calc.get(), {{mt_key::kLensType, 0}, {mt_key::kPDtCompFlag, 0}});
        }
    }
}

TEST(AdapterCreateHandle, RefusedSizesAllocateNothing)
{
    // No pixels at all is an invalid input; fewer than 32 columns or rows
    // fail in the core's memory request. Either way no handle is left, and
    // the table and whatever blocks it got were released again.
    struct Case {
        mResolution size;
        uint64_t code;
        const char* message;
        const char* record;
    };
    // A zero in either dimension gives code 0x57, while 31, one below the smallest size, gives
    // 0xE. Width and height are tried separately so that a check on just one of them would be
    // noticed.
    const Case cases[] = {
        {{0, 480}, 0x57u, "Input resolution is invalid.", "[0x0000057] Input resolution is invalid."},
        {{640, 0}, 0x57u, "Input resolution is invalid.", "[0x0000057] Input resolution is invalid."},
        {{16, 16}, 0xEu, "Create lib memory failed.", "[0x000000E] Create lib memory failed."},
        {{31, 512}, 0xEu, "Create lib memory failed.", "[0x000000E] Create lib memory failed."},
        {{640, 31}, 0xEu, "Create lib memory failed.", "[0x000000E] Create lib memory failed."},
    };
    for (int32_t version : kAllVersions) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << version << " " << c.size.width << "x" << c.size.height);
            auto calc = makeRefused(cameraParameters(version), c.size, c.code, c.message, c.record);
            EXPECT_EQ(handleOf(calc.get()), nullptr);
            const MemTabOwner* table = memTabOf(calc.get());
            // The entity and its table owner exist even after a refused creation; what must be
            // empty is the table inside, checked on the next line.
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table->get(), nullptr);
        }
    }

    // The fixed-point adapter compares the size as a signed number.
    resetLastError();
    // As a signed 32-bit number 0x80000000 is -2147483648, which is below the minimum of 32, so
    // the request ends in the memory error and not in a huge allocation.
    IntegerCalculator huge(cameraParameters(5), mResolution{0x80000000u, 512});
    EXPECT_EQ(LastError::code, 0xEu);
    EXPECT_EQ(huge.libraryHandle(), nullptr);
}

TEST(AdapterCreateHandle, BlocksAreSizedAlignedAndOwnedByTheEntity)
{
    IntegerCalculator fixed(cameraParameters(5), kCameraSize);
    const _MEM_TAB* t = fixed.calculatorEntity()->memTab.get();
    ASSERT_NE(t, nullptr);
    // The handle block is 14848 bytes, 116 times the alignment of 128. The second entry asks for
    // no bytes, but its alignment is still filled in.
    EXPECT_EQ(t[0].size, 14848u);
    EXPECT_EQ(t[1].size, 0u);
    EXPECT_EQ(t[0].alignment, 128u);
    EXPECT_EQ(t[1].alignment, 128u);
    EXPECT_EQ(t[0].attribute, 1u);
    EXPECT_EQ(t[1].attribute, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t[0].base) % 128, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t[1].base) % 128, 0u);
    EXPECT_EQ(fixed.libraryHandle(), t[0].base);  // the handle lives at the start of block 0

    // The float adapters size both blocks with the factor map reserved.
    ReductionismCalculator floating(cameraParameters(1), kCameraSize);
    const _MEM_TAB* f = floating.calculatorEntity()->memTab.get();
    ASSERT_NE(f, nullptr);
    // The expected sizes come from the core's own size query, made with the same dimensions and
    // the map flag set, so this check follows the core if its handle layout changes.
    _MEM_TAB expected[2] = {};
    const MT_CREATE_PARAM param{camera::kWidth, camera::kHeight, 1};
    ASSERT_EQ(MT_GetMemSize(&param, expected), MT_OK);
    EXPECT_EQ(f[0].size, expected[0].size);
    EXPECT_EQ(f[1].size, expected[1].size);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(f[0].base) % 128, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(f[1].base) % 128, 0u);
    // The pointer shows that the map was given memory, and the flag that the handle knows it was
    // reserved at creation.
    EXPECT_NE(floatHandleOf(&floating)->fsMap, nullptr);
    EXPECT_EQ(floatHandleOf(&floating)->fsMapMemFlag, 1u);
}

TEST(AdapterConfigure, SensorTypeIsMappedByV1AndV3)
{
    struct Case {
        uint32_t sensorType;
        bool accepted;
        int32_t sent;
    };
    // 181 maps to 32, which is also the creation default, so that row alone cannot show that the
    // key was sent; 100 and 80 can. 184 passes through the mapping unchanged and is then refused
    // as a key value.
    const Case cases[] = {{181, true, 32}, {100, true, 100}, {80, true, 80}, {184, false, 0}};
    for (int32_t version : {1, 5}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "version " << version << " sensor " << c.sensorType);
            TempInitParameters p = cameraParameters(version);
            p.sensorType = c.sensorType;
            p.tempDriftType = 1;
            LogCapture log;
            resetLastError();
            auto calc = make(p);
            if (c.accepted) {
                EXPECT_EQ(LastError::code, 0u) << LastError::message;
                expectNoRecord(log);
                expectKeys(calc.get(), {{mt_key::kSensorType, c.sent}, {mt_key::kPDtCompFlag, 1}});
            } else {
                EXPECT_EQ(LastError::code, ErrorCode::kSensorTypeSetFailed);
                EXPECT_EQ(LastError::message, "Sensor type set failed.");
                expectOneError(log, "[0x000506B] Sensor type set failed.");
                // The sensor type keeps the creation default. V1 stops before
                // the drift type; V3 sends it first.
                expectKeys(calc.get(), {{mt_key::kSensorType, 32}, {mt_key::kPDtCompFlag, version == 5 ? 1 : 0}});
            }
        }
    }
}

TEST(AdapterConfigure, V2NeverSendsTheSensorType)
{
    // Installing the block may itself decide the sensor type, so the expected value is read from a
    // bare handle that received the same block and no keys.
    tavix_test::FloatHandle reference(camera::kWidth, camera::kHeight, 1);
    ASSERT_EQ(MT_SetCalibParam(reference.raw(), camera::floatBlock().data()), MT_OK);
    MT_CONFIG_ITEM item{mt_key::kSensorType, 0};
    ASSERT_EQ(MT_GetConfig(&item, reference.raw()), MT_OK);

    // 184 is refused by V1 and V3, so a creation without any error for it here shows that the
    // value never leaves the parameters.
    for (uint32_t sensorType : {181u, 184u, 100u, 0u}) {
        SCOPED_TRACE(sensorType);
        // Version 3 builds the same calculator class as version 2 and takes the float block,
        // because just version 5 counts as fixed-point.
        TempInitParameters p = cameraParameters(3);
        p.sensorType = sensorType;
        p.tempDriftType = 1;
        LogCapture log;
        resetLastError();
        auto calc = make(p);
        EXPECT_EQ(LastError::code, 0u) << LastError::message;
        expectNoRecord(log);
        expectKeys(calc.get(), {{mt_key::kSensorType, item.value}, {mt_key::kPDtCompFlag, 1}});
    }
}

TEST(AdapterConfigure, LensCalibrationValues)
{
    // V3 takes none: it stops right after the lens type.
    {
        TempInitParameters p = cameraParameters(5);
        p.lensCalibEnabled = 1;
        p.opticalZoom = 256;
        p.sensorType = 100;  // would be sent unchanged, unlike the creation default
        p.tempDriftType = 1;
        auto calc = makeRefused(p, kCameraSize, ErrorCode::kLensCalibSetFailed, "Lens calibration params set failed.",
                                "[0x0005070] Lens calibration params set failed.");
        // An untouched handle supplies the default frame rate. Equality with it, together with the
        // drift flag at 0 and sensor type at 32, shows that nothing after the lens type was sent.
        tavix_test::FixedHandle fresh(camera::kWidth, camera::kHeight);
        MT_CONFIG_ITEM rate{mt_key::kFrameRate, 0};
        ASSERT_EQ(MTI_GetConfig(&rate, fresh.raw()), MT_OK);
        expectKeys(calc.get(), {{mt_key::kLensType, 1},
                                {mt_key::kPDtCompFlag, 0},
                                {mt_key::kSensorType, 32},
                                {mt_key::kFrameRate, rate.value}});
    }
    // The float adapters hand the four pairs to the core, which checks them.
    for (int32_t version : {1, 2}) {
        SCOPED_TRACE(version);
        TempInitParameters p = cameraParameters(version);
        p.lensCalibEnabled = 1;
        p.tempDriftType = 1;
        const int32_t ratios[4] = {100000, 90000, 80000, 70000};
        // 16383 is the largest gray accepted here, the top of a 14-bit range; the second half of
        // the loop raises it by one to be refused.
        const uint32_t grays[4] = {1000, 2000, 3000, 16383};
        std::memcpy(p.lensRatios, ratios, sizeof ratios);
        std::memcpy(p.lensGrays, grays, sizeof grays);
        resetLastError();
        auto good = make(p);
        EXPECT_EQ(LastError::code, 0u) << LastError::message;
        // Read straight from the handle's memory, which belongs to the calculator in good, to show
        // that the four pairs arrive unchanged and in order.
        const MT_LENS_CALIB_PARAM* area = floatHandleOf(good.get())->lensCalibArea;
        EXPECT_EQ(std::memcmp(area->ratio, ratios, sizeof ratios), 0);
        EXPECT_EQ(std::memcmp(area->gray, grays, sizeof grays), 0);
        EXPECT_EQ(configOf(good.get(), mt_key::kPDtCompFlag), 1);

        p.lensGrays[3] = 16384;
        LogCapture log;
        auto bad = make(p);
        EXPECT_EQ(LastError::code, ErrorCode::kLensCalibSetFailed);
        expectOneError(log, "[0x0005070] Lens calibration params set failed.");
        // The drift flag stays at 0 although the parameters ask for 1, so lens calibration has to
        // come before the drift type in both float adapters.
        EXPECT_EQ(configOf(bad.get(), mt_key::kPDtCompFlag), 0);
    }
}

// Every refused block is refused before the core sees it: the handle keeps
// the creation defaults of its calibration area.
TEST(CalculatorCalibration, OversizedMissingOrShortBlocksAreRefusedBeforeAnyLibraryCall)
{
    const std::vector<uint8_t> floatBytes = camera::floatBlock();
    const std::vector<uint8_t> integerBytes = camera::integerBlock();
    tavix_test::CalibBuilder legacy = tavix_test::CalibBuilder::legacyLayout(false);
    std::vector<uint8_t> shortLength = floatBytes;
    // Only the length word changes. The block then declares 12000 bytes, which lets the cases
    // below separate a block shorter than its declared length from one that is merely smaller than
    // the full area.
    mt_calib::write<uint32_t>(shortLength.data(), mt_calib::kLength, 12000);

    // Works in both directions: a smaller n truncates the copy, a larger one pads it with zeros,
    // as for the 14337-byte cases.
    auto cut = [](const std::vector<uint8_t>& b, size_t n) {
        std::vector<uint8_t> out = b;
        out.resize(n, 0);
        return out;
    };
    struct Case {
        const char* what;
        int32_t version;
        SharedBlock block;
        bool accepted;
    };
    // Limits are tested in pairs where possible. The legacy layout needs 13412 bytes, so 13411 is
    // refused; the integer layout in a float calculator fails at 14335 and passes whole. The float
    // layout is held to its own length word: 12000 bytes are enough when it says 12000, but 14000
    // are too few for the unmodified block.
    std::vector<Case> cases = {
        {"14337 bytes", 1, blockOf(cut(floatBytes, 14337)), false},
        {"14337 bytes, fixed", 5, blockOf(cut(integerBytes, 14337)), false},
        {"no block", 1, SharedBlock{}, false},
        {"no block, fixed", 5, SharedBlock{}, false},
        {"size without buffer", 2, SharedBlock{nullptr, 14336}, false},
        {"float layout shorter than its length", 1, blockOf(cut(floatBytes, 14000)), false},
        {"float layout without the layout word", 2, blockOf(cut(shortLength, 11027)), false},
        {"float layout of its own length", 1, blockOf(cut(shortLength, 12000)), true},
        {"integer layout in a float calculator, short", 1, blockOf(cut(integerBytes, 14335)), false},
        {"integer layout in a float calculator", 1, blockOf(integerBytes), true},
        {"legacy layout, short", 1, blockOf(cut(legacy.bytes(), 13411)), false},
        {"legacy layout", 1, blockOf(cut(legacy.bytes(), 13412)), true},
        {"fixed block shorter than its header", 5, blockOf(cut(integerBytes, 7)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempInitParameters p = cameraParameters(c.version);
        p.calibFile = c.block;
        LogCapture log;
        resetLastError();
        auto calc = make(p);
        // A refused block does not undo handle creation. The handle must exist here because its
        // version text is read further down.
        ASSERT_NE(handleOf(calc.get()), nullptr);
        if (c.accepted) {
            EXPECT_EQ(LastError::code, 0u) << LastError::message;
            expectNoRecord(log);
            continue;
        }
        EXPECT_EQ(LastError::code, ErrorCode::kCalibFileSetFailed);
        EXPECT_EQ(LastError::message, "Calibration file set failed.");
        expectOneError(log, "[0x0005065] Calibration file set failed.");
        // The version text changes with an installed block, so the default text shows that none of
        // the refused one reached the handle.
        EXPECT_EQ(versionTextOf(handleOf(calc.get()), isFixed(c.version)), defaultVersionText(isFixed(c.version)));
    }
}

TEST(CalculatorCalibration, FixedPointCopyChecksVersionAndLength)
{
    std::vector<uint8_t> bytes = camera::integerBlock();
    struct Case {
        const char* what;
        uint32_t version;
        uint32_t length;
        size_t supplied;
        bool accepted;
    };
    // The declared length must fit both the 14336-byte area and the bytes supplied. 14337 breaks
    // the first rule, 14336 with 14000 supplied breaks the second, and 12000 of 12000 meets both.
    // Version 1031 fails on its number alone, as its lengths are those of the accepted 1030 row.
    const Case cases[] = {
        {"version 1030", 1030, 14336, 14336, true},
        {"version 1031", 1031, 14336, 14336, false},
        {"length beyond the area", 1030, 14337, 14336, false},
        {"length beyond the bytes supplied", 1030, 14336, 14000, false},
        {"length of the bytes supplied", 1030, 12000, 12000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> block = bytes;
        mt_calib::write<uint32_t>(block.data(), mt_calib::kVersion, c.version);
        mt_calib::write<uint32_t>(block.data(), mt_calib::kLength, c.length);
        // Cut after the header words are written, so the declared length can exceed the bytes
        // really handed over.
        block.resize(c.supplied);
        TempInitParameters p = cameraParameters(5);
        p.calibFile = blockOf(block);
        LogCapture log;
        resetLastError();
        IntegerCalculator calc(p, kCameraSize);
        ASSERT_NE(calc.libraryHandle(), nullptr);
        const auto* area = reinterpret_cast<const uint8_t*>(fixedHandleOf(&calc)->calibParam);
        if (c.accepted) {
            EXPECT_EQ(LastError::code, 0u) << LastError::message;
            // Compares the declared length and no more: for the 12000-byte case the rest of the
            // area holds nothing from the block.
            EXPECT_EQ(std::memcmp(area, block.data(), c.length), 0);
            continue;
        }
        EXPECT_EQ(LastError::code, ErrorCode::kCalibFileSetFailed);
        expectOneError(log, "[0x0005065] Calibration file set failed.");
        // The layout word was written, nothing of the block was copied.
        EXPECT_EQ(mt_calib::u32(area, mt_calib::kIntSensorTempK), 1u);
        tavix_test::FixedHandle fresh(camera::kWidth, camera::kHeight);
        // The comparison ends at the offset of the layout word, since that word has already been
        // written; the bytes before it must still equal those of a fresh handle.
        EXPECT_EQ(std::memcmp(area, fresh.get()->calibParam, mt_calib::kIntSensorTempK), 0);
    }
}

// The copy is a direct write into the handle: the adapter marks it itself,
// whatever keys follow.
TEST(CalculatorCalibration, FixedPointCopyMarksTheHandleChanged)
{
    // The adapter function is called on a bare handle, without a calculator, so that stateEpoch
    // can be read before and after the set-up.
    tavix_test::FixedHandle h(camera::kWidth, camera::kHeight);
    ASSERT_EQ(h.createResult, MT_OK);
    const uint32_t before = h.get()->stateEpoch;
    TempInitParameters p = cameraParameters(5);
    p.opticalZoom = 2560;  // refused before any key is sent
    resetLastError();
    EXPECT_FALSE(V3::initMeasureCalibrationConfig(p, h.raw()));
    EXPECT_EQ(LastError::code, ErrorCode::kOpticalZoomSetFailed);
    // Any change of the epoch will do; its step size is not part of the rule. The call returned
    // false, yet the block stays installed: a later refusal does not roll back the copy.
    EXPECT_NE(h.get()->stateEpoch, before);
    EXPECT_EQ(std::memcmp(h.get()->calibParam, p.calibFile.data.get(), MT_CALIB_SIZE), 0);
}

// The camera at zoom 1024 (lens 2) with the given drift type.
TempInitParameters lensTwoWithDriftType(int32_t version, uint32_t driftType)
{
    TempInitParameters p = cameraParameters(version);
    p.tempDriftType = driftType;
    // 1024 is 2 times 512 and so gives lens 2, which cannot be confused with the creation default
    // of 0.
    p.opticalZoom = 1024;
    return p;
}

// The drift-compensation key takes 0 and 1 only. V1 has sent the sensor type
// before it; V3 sends it after, so neither V2 nor V3 has sent the sensor
// type; the frame rate follows.
TEST(AdapterConfigure, RefusedDriftTypeStopsTheSequence)
{
    for (int32_t version : kAllVersions) {
        SCOPED_TRACE(version);
        TempInitParameters p = lensTwoWithDriftType(version, 2);
        p.sensorType = 100;
        auto calc = makeRefused(p, kCameraSize, ErrorCode::kTempDriftTypeSetFailed,
                                "Temperature drift type set failed.", "[0x000506F] Temperature drift type set failed.");
        // Lens type 2 is already in the handle when the drift type is refused, so all three
        // adapters send the lens before the drift type.
        expectKeys(calc.get(), {{mt_key::kLensType, 2}, {mt_key::kPDtCompFlag, 0}});
        if (version == 1) {
            EXPECT_EQ(configOf(calc.get(), mt_key::kSensorType), 100);
        } else {
            EXPECT_NE(configOf(calc.get(), mt_key::kSensorType), 100);
        }
    }
}

TEST(AdapterConfigure, KeysOfACompleteSetUp)
{
    for (int32_t version : kAllVersions) {
        SCOPED_TRACE(version);
        const TempInitParameters p = lensTwoWithDriftType(version, 1);
        resetLastError();
        auto calc = make(p);
        EXPECT_EQ(LastError::code, 0u) << LastError::message;
        expectKeys(calc.get(), {{mt_key::kLensType, 2}, {mt_key::kPDtCompFlag, 1}, {mt_key::kFrameRate, 0}});
        // V2 is left out because it does not send this key, so its value there says nothing about
        // the parameters.
        if (version != 2) {
            EXPECT_EQ(configOf(calc.get(), mt_key::kSensorType), 80);
        }
        const std::string text = versionTextOf(handleOf(calc.get()), isFixed(version));
        // The float and integer test blocks carry the same version text, so one expected string
        // serves both kinds of handle and confirms that the block was installed.
        EXPECT_EQ(text, "V1.4.2.7 build240315");
    }
}

}  // namespace
}  // namespace tavix_calc_test
