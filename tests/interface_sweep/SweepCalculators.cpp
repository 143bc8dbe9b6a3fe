// The calculators' factory, their inputs and queries, copies, the core's
// printing and the debug tool, over the test camera.

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "tests/interface_sweep/Families.h"
#include "tests/interface_sweep/Ops.h"
#include "tests/support/Scene.h"

namespace interface_sweep {
namespace {

// Runs the temperature calculators through their public calls with ordinary, boundary and
// malformed inputs, and passes what comes back to a Recorder. The factory, camera-state and object
// sweeps build a fresh calculator for each pair of case and version, so no case inherits state
// from the one before it. Their cases start from a valid description, state or object and change a
// small part of it. The query, copy, printing and debug sweeps instead carry calculators through a
// sequence of calls for each version, so the order of the calls there is part of what is recorded.
constexpr mResolution kSmall{64, 48};

std::string vname(int32_t version) { return "v" + std::to_string(version); }

// A calculator of the camera with its state and object, and the small scene.
std::unique_ptr<ITempCalculator> cameraCalculator(Recorder& r, int32_t version, const mResolution& size = kSmall,
                                                  bool frame = true)
{
    // The model state is built for the width of the resolution in use, because the block of
    // additional lines is sized by the frame width. The frame comes last, and passing false for it
    // yields a calculator with state and object but no source frame.
    const TempInitParameters p = description(version);
    std::unique_ptr<ITempCalculator> c = opCreate(r, p, size, "camera " + vname(version));
    opSetModel(r, *c, cameraState(version, size.width));
    opSetExpert(r, *c, cameraObject());
    if (frame) opChangeSrc(r, *c, sceneFrame(size.width, size.height), "scene");
    return c;
}

// Cuts the bytes at n or pads them with zeros up to n. The vector is taken by value, so the
// caller's block keeps its size.
std::vector<uint8_t> resized(std::vector<uint8_t> bytes, size_t n)
{
    bytes.resize(n, 0);
    return bytes;
}

// Overwrites one 32-bit word at a byte offset and leaves the remaining bytes alone. The write goes
// through a bare pointer that carries no length, so the vector must already hold at least offset +
// 4 bytes.
std::vector<uint8_t> withWord(std::vector<uint8_t> bytes, uint32_t offset, uint32_t value)
{
    mt_calib::write<uint32_t>(bytes.data(), offset, value);
    return bytes;
}

// A labelled edit to a valid description. The edit receives the calculator version because the
// valid calibration block differs between integer and float versions.
struct DescriptionCase {
    std::string name;
    std::function<void(TempInitParameters&, int32_t version)> apply;
};

std::vector<DescriptionCase> descriptionCases()
{
    std::vector<DescriptionCase> cases;
    // The baseline: the description goes to the factory unedited, which gives the altered cases
    // something to be compared with.
    cases.push_back({"camera", [](TempInitParameters&, int32_t) {}});
    cases.push_back({"no block", [](TempInitParameters& p, int32_t) { p.calibFile = SharedBlock(); }});
    // Unlike the case before it, this one asks for an allocation of zero bytes rather than
    // assigning a default-constructed block.
    cases.push_back({"empty block", [](TempInitParameters& p, int32_t) { p.calibFile.allocate(0); }});
    // The sizes come in pairs around a boundary: 7 and 8, 11027 and 11028, 13411 and 13412, and
    // one byte either side of 14336. Just the byte count changes; the words inside the block, its
    // length word among them, are not rewritten to match.
    for (size_t n : {7u, 8u, 11027u, 11028u, 13411u, 13412u, 14335u, 14337u}) {
        cases.push_back({"block of " + std::to_string(n) + " bytes", [n](TempInitParameters& p, int32_t v) {
                             p.calibFile = blockOf(resized(cameraBlock(v), n));
                         }});
    }
    // Here the stored length word varies, and the block is resized to agree with it where it can.
    // 11028, 13412 and 14336 give blocks of exactly that size. 4 falls under 11028 and 20000 is
    // capped, so both come with a block of 14336 bytes that contradicts the word.
    for (uint32_t length : {4u, 11028u, 13412u, 14336u, 20000u}) {
        cases.push_back({"length word " + std::to_string(length), [length](TempInitParameters& p, int32_t v) {
                             std::vector<uint8_t> b = withWord(cameraBlock(v), mt_calib::kLength, length);
                             p.calibFile = blockOf(resized(b, std::min<size_t>(length < 11028 ? 14336 : length, 14336)));
                         }});
    }
    // Swaps the layouts: an integer version gets the float block and a float version gets the
    // integer one.
    cases.push_back({"other layout", [](TempInitParameters& p, int32_t v) {
                         p.calibFile = blockOf(isInteger(v) ? camera::floatBlock() : camera::integerBlock());
                     }});
    cases.push_back({"planck model", [](TempInitParameters& p, int32_t v) {
                         // The Planck model is built with the float layout, so for an integer
                         // version the description stays as it was and the run repeats the
                         // baseline.
                         if (!isInteger(v)) p.calibFile = blockOf(camera::floatBlock(camera::Model::Planck));
                     }});
    // Replaces the version word alone. The rest of the block keeps the layout of the calculator's
    // own version, so word and contents can disagree.
    for (uint32_t version : {0u, 1025u, 1026u, 1029u, 1030u, 1031u, 1032u}) {
        cases.push_back({"block version " + std::to_string(version), [version](TempInitParameters& p, int32_t v) {
                             p.calibFile = blockOf(withWord(cameraBlock(v), mt_calib::kVersion, version));
                         }});
    }
    cases.push_back({"legacy three-range", [](TempInitParameters& p, int32_t) {
                         p.calibFile = blockOf(tavix_test::CalibBuilder::legacyLayout(false).bytes());
                     }});
    cases.push_back({"legacy five-gain", [](TempInitParameters& p, int32_t) {
                         p.calibFile = blockOf(tavix_test::CalibBuilder::legacyLayout(true).bytes());
                     }});
    // The list mixes ordinary settings with zero, a negative value and both ends of the int32
    // range.
    for (int32_t zoom : {0, 256, 435, 1024, 1485, 2048, 2304, 2560, 5120, -512, INT32_MIN, INT32_MAX}) {
        cases.push_back({"zoom " + std::to_string(zoom), [zoom](TempInitParameters& p, int32_t) { p.opticalZoom = zoom; }});
    }
    // Several of these values are direct neighbours, such as 178, 179 and 180 or 210 and 211, so a
    // choice made by comparing sensor numbers is tried on both sides.
    for (uint32_t sensor : {0u, 16u, 32u, 176u, 178u, 179u, 180u, 189u, 193u, 210u, 211u, 999u, 0xFFFFFFFFu}) {
        cases.push_back(
            {"sensor " + std::to_string(sensor), [sensor](TempInitParameters& p, int32_t) { p.sensorType = sensor; }});
    }
    for (uint32_t drift : {1u, 2u, 7u, 0xFFFFFFFFu}) {
        cases.push_back(
            {"drift " + std::to_string(drift), [drift](TempInitParameters& p, int32_t) { p.tempDriftType = drift; }});
    }
    // One base gray and one ratio, from which the case below fills the four lens entries.
    struct Lens {
        const char* name;
        uint32_t gray;
        int32_t ratio;
    };
    for (const Lens& l : {Lens{"valid", 2500, 50000}, Lens{"gray 16384", 16384, 50000}, Lens{"ratio 100001", 2500, 100001},
                          Lens{"ratio -1", 2500, -1}, Lens{"zeros", 0, 0}}) {
        cases.push_back({std::string("lens calibration ") + l.name, [l](TempInitParameters& p, int32_t) {
                             p.lensCalibEnabled = 1;
                             for (int k = 0; k < 4; ++k) {
                                 // Steps the grays by 100, except that a base of 0 keeps them at
                                 // 0. A base of 2500 gives 2500, 2600, 2700 and 2800 at this
                                 // point, while the ratio is the same in all four entries.
                                 p.lensGrays[k] = l.gray + static_cast<uint32_t>(k) * (l.gray != 0 ? 100 : 0);
                                 p.lensRatios[k] = l.ratio;
                             }
                             // The last gray goes back to the base, so the four values end up as
                             // 2500, 2600, 2700, 2500 and are not in ascending order. This must
                             // follow the loop, which would otherwise overwrite it.
                             p.lensGrays[3] = l.gray;
                         }});
    }
    // Sets out-of-pattern lens values without touching lensCalibEnabled, which keeps whatever the
    // description gave it.
    cases.push_back({"lens values, calibration off", [](TempInitParameters& p, int32_t) {
                         p.lensGrays[0] = 20000;
                         p.lensRatios[0] = -5;
                     }});
    // std::to_string promotes the uint8_t to int, so the label reads as a number and not as a
    // character.
    for (uint8_t sse : {1, 255}) {
        cases.push_back({"sse " + std::to_string(sse), [sse](TempInitParameters& p, int32_t) { p.sseEnabled = sse; }});
    }
    cases.push_back({"reserved words", [](TempInitParameters& p, int32_t) {
                         p.reserved1 = 0xDEADBEEF;
                         p.reserved2 = 7;
                     }});
    return cases;
}

}  // namespace

void sweepFactoryDescriptions(Recorder& r)
{
    r.section("factory descriptions");
    for (const DescriptionCase& dc : descriptionCases()) {
        for (int32_t v : kAllVersions) {
            r.note("%s %s", dc.name.c_str(), vname(v).c_str());
            // The description is rebuilt for each pair because the edit changes it in place.
            TempInitParameters p = description(v);
            dc.apply(p, v);
            std::unique_ptr<ITempCalculator> c = opCreate(r, p, kSmall, dc.name + " " + vname(v));
            // The probe is given the edited description, not the valid one, so it knows what this
            // calculator was really created from.
            probeCalculator(r, *c, v, p, kSmall);
        }
    }
}

void sweepFactoryResolutions(Recorder& r)
{
    r.section("factory resolutions");
    // Covers zero in either dimension, sizes one below 32 and exactly 32, and widths on both sides
    // of the 16-bit limit. The last entry is 2^31 by 32, whose product is 2^36; in 32-bit
    // arithmetic that wraps to 0.
    const mResolution sizes[] = {{0, 0},   {0, 48},   {64, 0},    {1, 1},      {8, 8},     {31, 32},
                                 {32, 31}, {32, 32},  {33, 47},   {96, 64},    {640, 512}, {65535, 32},
                                 {65536, 32}, {32, 65536}, {100000, 1}, {0x80000000u, 32}};
    for (const mResolution& size : sizes) {
        for (int32_t v : kAllVersions) {
            const TempInitParameters p = description(v);
            std::unique_ptr<ITempCalculator> c = opCreate(r, p, size, vname(v));
            probeCalculator(r, *c, v, p, size);
        }
    }
}

void sweepFactoryFrames(Recorder& r)
{
    r.section("factory frames");
    // A frame is stored as a function and not as a value, so each version gets one made anew.
    struct FrameCase {
        const char* name;
        std::function<RawDataInfo()> make;
    };
    const FrameCase frames[] = {
        {"scene 64x48", [] { return sceneFrame(64, 48); }},
        {"data 2 bytes short", [] { return sceneFrame(64, 48, 64 * 48 * 2 - 2); }},
        {"data 64 bytes long", [] { return sceneFrame(64, 48, 64 * 48 * 2 + 64); }},
        {"no data",
         [] {
             // The resolution promises 64x48 pixels while the data block is left as
             // default-constructed. The next case differs by allocating zero bytes.
             RawDataInfo f;
             f.resolution = {64, 48};
             return f;
         }},
        {"data of 0 bytes",
         [] {
             RawDataInfo f;
             f.resolution = {64, 48};
             f.data.allocate(0);
             return f;
         }},
        {"resolution 0x0",
         [] {
             RawDataInfo f = sceneFrame(64, 48);
             // The data still holds a full 64x48 scene; the resolution alone says there are no
             // pixels.
             f.resolution = {0, 0};
             return f;
         }},
        {"resolution 64x47 of 64x48 data",
         [] {
             RawDataInfo f = sceneFrame(64, 48);
             // One row fewer than the data holds: at two bytes a pixel, 64x47 needs 6016 bytes of
             // the 6144 present.
             f.resolution = {64, 47};
             f.reserved = 3;
             return f;
         }},
        {"scene 32x32", [] { return sceneFrame(32, 32); }},
        {"scene 640x512", [] { return tavix_test::scene::frame(); }},
    };
    for (const FrameCase& fc : frames) {
        for (int32_t v : kAllVersions) {
            r.note("%s %s", fc.name, vname(v).c_str());
            const RawDataInfo frame = fc.make();
            const TempInitParameters p = description(v);
            std::unique_ptr<ITempCalculator> c = opCreate(r, p, frame, vname(v));
            opStored(r, *c);
            // The local frame stays alive during these calls, so its data block can be compared
            // with the one the calculator reports.
            r.call("frame shared", [&] { return sharing(c->rawDataInfo().data, frame.data); });
            opKeys(r, *c);
            const uint32_t w = frame.resolution.width;
            const uint32_t h = frame.resolution.height;
            opPixelGray(r, *c, {1, 1});
            // Aims at the last pixel. The coordinates are unsigned, so without the test for zero a
            // 0x0 frame would ask for column and row 4294967295.
            opPixelGray(r, *c, {w > 0 ? w - 1 : 0, h > 0 ? h - 1 : 0});
            // The same pixel is calculated here before any state or object is set and again after
            // both are, which records the effect of having them.
            opCalculatePixel(r, *c, {1, 1});
            // A frame of width 0 borrows the state for 64 columns, so the state itself stays well
            // formed and the frame is the odd input.
            opSetModel(r, *c, cameraState(v, w == 0 ? 64 : w));
            opSetExpert(r, *c, cameraObject());
            opCalculatePixel(r, *c, {1, 1});
            // The points are the same for each frame. With a 0x0 frame all three come to lie
            // outside it.
            opMeasure(r, *c, {{0, 0}, {1, 1}, {w / 2, h / 2}}, "three");
            opMeasureSpecial(r, *c, {{0, 0}, {1, 1}, {w / 2, h / 2}}, "three");
            // Measures at most the first ten columns of the bottom row: for 64x48 the corners
            // passed are (0, 47) and (9, 47). The guard keeps both subtractions from wrapping
            // below zero.
            if (w > 0 && h > 0) opMeasureSpecial(r, *c, rectPoints(0, h - 1, std::min(w - 1, 9u), h - 1), "last row");
        }
    }
}

// ---- camera state -----------------------------------------------------------

namespace {

// A labelled edit to a valid camera state. It takes the frame width because edits that replace the
// additional lines have to size the new block by it.
struct StateCase {
    std::string name;
    std::function<void(MeasureModelParameters&, uint32_t width)> apply;
};

std::vector<StateCase> stateCases()
{
    std::vector<StateCase> cases;
    // Wraps an edit of the line fields into a complete case: default lines are made, edited and
    // packed into a block that replaces the one in the state. The edit is captured by value
    // because the case runs after this helper has returned.
    const auto withLines = [](std::string name, std::function<void(Lines&)> edit) {
        return StateCase{"lines " + name, [edit](MeasureModelParameters& m, uint32_t width) {
                             Lines l;
                             edit(l);
                             m.additionalLines = linesBlock(width, l);
                         }};
    };
    cases.push_back({"camera", [](MeasureModelParameters&, uint32_t) {}});
    cases.push_back({"no lines", [](MeasureModelParameters& m, uint32_t) { m.additionalLines = SharedBlock(); }});
    cases.push_back({"lines of 0 bytes", [](MeasureModelParameters& m, uint32_t) { m.additionalLines.allocate(0); }});
    for (int32_t less : {1, 4}) {
        cases.push_back({"lines " + std::to_string(less) + " bytes short", [less](MeasureModelParameters& m, uint32_t w) {
                             Lines l;
                             // Takes 1 or 4 bytes off the exact size for this width, so the block
                             // falls just short.
                             l.bytes = linesBytes(w) - static_cast<uint64_t>(less);
                             m.additionalLines = linesBlock(w, l);
                         }});
    }
    cases.push_back({"lines of 4 x width bytes", [](MeasureModelParameters& m, uint32_t w) {
                         Lines l;
                         // For the 64-column frame this makes a block of 256 bytes.
                         l.bytes = 4ull * w;
                         m.additionalLines = linesBlock(w, l);
                     }});
    cases.push_back(withLines("of 56 bytes", [](Lines& l) { l.bytes = 56; }));
    for (uint16_t g : {1, 2, 3, 4, 5}) cases.push_back(withLines("gain " + std::to_string(g), [g](Lines& l) { l.gain = g; }));
    cases.push_back(withLines("flag1 1", [](Lines& l) { l.flag1 = 1; }));
    cases.push_back(withLines("flag1 2", [](Lines& l) { l.flag1 = 2; }));
    cases.push_back(withLines("flag2 1", [](Lines& l) { l.flag2 = 1; }));
    cases.push_back(withLines("flag2 2", [](Lines& l) { l.flag2 = 2; }));
    for (uint16_t range : {1, 2, 5}) {
        cases.push_back(withLines("range " + std::to_string(range), [range](Lines& l) { l.range = range; }));
    }
    cases.push_back(withLines("shock 1/150", [](Lines& l) {
        l.shockFlag = 1;
        l.shockGray = 150;
    }));
    cases.push_back(withLines("shock 2/150", [](Lines& l) {
        l.shockFlag = 2;
        l.shockGray = 150;
    }));
    cases.push_back(withLines("lens words 1001/700", [](Lines& l) {
        l.lensTrsmit = 1001;
        l.lensOffset = 700;
    }));
    cases.push_back(withLines("sensor1 0 cavity 9000", [](Lines& l) {
        l.sensor1 = 0;
        l.cavity = 9000;
    }));
    cases.push_back(withLines("negative sensors", [](Lines& l) {
        l.sensor1 = 8192 + 500;
        l.cavity = 8192 + 500;
        l.sensor2 = 8192 + 100;
        l.sensor5 = 0xFFFF;
    }));
    // Temperatures here count 8192 to a degree, so -40 * 8192 is -40 degrees. Absolute zero,
    // -273.15, works out at -2237644.8, which puts -2237644 just above it and -2237645 just below.
    for (int32_t amb : {-40 * 8192, -2237644, -2237645, 200 * 8192, INT32_MIN, INT32_MAX}) {
        cases.push_back({"ambient " + std::to_string(amb), [amb](MeasureModelParameters& m, uint32_t) { m.ambientTemperature = amb; }});
    }
    // 100 and 101 sit on either side of full humidity, and 255 is the largest value the byte can
    // hold.
    for (uint8_t hum : {0, 100, 101, 255}) {
        cases.push_back({"humidity " + std::to_string(hum), [hum](MeasureModelParameters& m, uint32_t) { m.humidity = hum; }});
    }
    // 8193 is one step above 8192 and 16384 is twice that, so values past the unit are tried as
    // well as zero and negative ones.
    for (int32_t tr : {0, 4096, 8193, 16384, -1, INT32_MAX}) {
        cases.push_back(
            {"transmittance " + std::to_string(tr), [tr](MeasureModelParameters& m, uint32_t) { m.opticalTransmittance = tr; }});
    }
    for (int32_t opt : {-100 * 8192, 300 * 8192, INT32_MIN}) {
        cases.push_back(
            {"optics " + std::to_string(opt), [opt](MeasureModelParameters& m, uint32_t) { m.opticalTemperature = opt; }});
    }
    for (int32_t base : {0, 3438, -1, 20000}) {
        cases.push_back({"base gray " + std::to_string(base), [base](MeasureModelParameters& m, uint32_t) { m.baseGray = base; }});
    }
    cases.push_back({"revise rates 1000,1000", [](MeasureModelParameters& m, uint32_t) {
                         m.reviseRate1 = 1000;
                         m.reviseRate2 = 1000;
                     }});
    cases.push_back({"revise rates -5,INT32_MAX", [](MeasureModelParameters& m, uint32_t) {
                         m.reviseRate1 = -5;
                         m.reviseRate2 = INT32_MAX;
                     }});
    return cases;
}

}  // namespace

void sweepCameraState(Recorder& r)
{
    r.section("camera state");
    for (const StateCase& sc : stateCases()) {
        for (int32_t v : kAllVersions) {
            r.note("%s %s", sc.name.c_str(), vname(v).c_str());
            // The calculator already holds a valid state, object and frame, so the case's state
            // replaces a working one and is not the first to be set.
            std::unique_ptr<ITempCalculator> c = cameraCalculator(r, v);
            MeasureModelParameters m = cameraState(v, kSmall.width);
            sc.apply(m, kSmall.width);
            opSetModel(r, *c, m, sc.name);
            opModelConfig(r, *c);
            // Reads the configuration back and compares its line block with the one handed in. The
            // local state is still alive, so its block can be compared.
            r.call("lines shared", [&] {
                MeasureModelParameters back;
                c->modelConfig(back);
                return sharing(back.additionalLines, m.additionalLines);
            });
            opKeys(r, *c);
            opCalculateGray(r, *c, 5000);
            opGrayOfTemp(r, *c, 40 * 8192);
            opCalculatePixel(r, *c, {16, 24});
        }
    }
}

void sweepObjectParameters(Recorder& r)
{
    r.section("object parameters");
    std::vector<MeasureExpertParameters> cases;
    // The unchanged object leads the list; the later entries differ from it in one field each, so
    // a changed result can be traced to that field.
    cases.push_back(cameraObject());
    // Measured against 65536 as one, 32768 is a half, 62259 about 0.95 and 589824 is nine. 65535,
    // 65536 and 65537 test the edge itself.
    for (uint32_t e : {0u, 1u, 655u, 6553u, 32768u, 62259u, 65535u, 65536u, 65537u, 70000u, 589824u, 0xFFFFFFFFu}) {
        MeasureExpertParameters p = cameraObject();
        p.emissivity = e;
        cases.push_back(p);
    }
    for (uint32_t d : {0u, 1u, 8192u, 100u * 8192u, 10000u * 8192u, 0xFFFFFFFFu}) {
        MeasureExpertParameters p = cameraObject();
        p.distance = d;
        cases.push_back(p);
    }
    // -273 * 8192 is -2236416, still above absolute zero, whereas -2237645 is just below it.
    for (int32_t t : {-40 * 8192, -273 * 8192, -2237645, 1000 * 8192, INT32_MIN, INT32_MAX}) {
        MeasureExpertParameters p = cameraObject();
        p.reflectedTemperature = t;
        cases.push_back(p);
    }
    for (int32_t v : kAllVersions) {
        for (const MeasureExpertParameters& e : cases) {
            std::unique_ptr<ITempCalculator> c = cameraCalculator(r, v);
            opSetExpert(r, *c, e);
            opExpertConfig(r, *c);
            // Converts the same parameters that were just stored, so the stored and converted
            // forms can be read side by side.
            opConvertExpert(r, *c, e);
            opCalculateGray(r, *c, 5000);
            opGrayOfTemp(r, *c, 50 * 8192);
            opMeasure(r, *c, {{16, 24}, {48, 16}}, "two");
            opKey(r, *c, 7);
            opKey(r, *c, 19);
            opKey(r, *c, 34);
        }
    }
}

// ---- configuration queries --------------------------------------------------

void sweepConfigQueries(Recorder& r)
{
    struct VersionText {
        uint16_t a, b, c, d;
        uint16_t year;
        uint8_t month, day;
    };
    // Besides ordinary dates, the rows hold all zeros, a month of 13 with a day of 32, a
    // three-digit year and 65535, the largest number a version field can carry.
    const VersionText texts[] = {{1, 4, 2, 7, 24, 3, 15}, {0, 0, 0, 0, 0, 0, 0},      {10, 20, 30, 40, 99, 12, 31},
                                 {9, 9, 9, 9, 100, 13, 32}, {65535, 1, 1, 1, 1, 1, 1}, {1, 2, 3, 4, 5, 6, 7}};
    // Pairs such as 25.04 and 25.06, or 0.04999 and 0.05, lie on either side of a rounding point
    // for one decimal. 262144 times 8192 is 2^31, one past the largest int32, and 262143.9 stays
    // just below that. 1e-40 is a subnormal float.
    const float truncations[] = {0.0f, -0.0f, 0.05f, 0.04999f, -0.05f, 25.04f, 25.06f, -25.04f, 262143.9f, 262144.0f,
                                 1e9f, -1e9f, 3e38f, std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                 1e-40f, -273.15f, 0.1f, 0.3f, 0.7f, -0.7f};
    std::vector<MeasureExpertParameters> experts;
    for (uint32_t e : {0u, 3u, 6554u, 62259u, 65535u, 65536u, 65600u, 0xFFFFFFFFu}) {
        for (uint32_t d : {0u, 3u, 8192u, 12345678u, 0xFFFFFFFFu}) {
            MeasureExpertParameters p;
            p.emissivity = e;
            p.distance = d;
            // Ties the reflected temperature to the distance so that it varies too: 0 gives
            // -100000, and 0xFFFFFFFF, which casts to -1, gives -100001.
            p.reflectedTemperature = static_cast<int32_t>(d) - 100000;
            experts.push_back(p);
        }
    }
    for (int32_t v : kAllVersions) {
        r.section("configuration queries " + vname(v));
        std::unique_ptr<ITempCalculator> c = cameraCalculator(r, v);
        // Starts below zero and runs on to 72, so negative keys are asked for as well; the next
        // loop adds far-off values and both int32 limits.
        for (int32_t key = -2; key <= 72; ++key) opKey(r, *c, key);
        for (int32_t key : {INT32_MIN, INT32_MAX, 1000, 255, 256}) opKey(r, *c, key);
        opCalibVersion(r, *c);
        for (const float t : truncations) opTruncation(r, *c, t);
        for (const MeasureExpertParameters& e : experts) opConvertExpert(r, *c, e);
        MeasureExpertParameters stored = cameraObject();
        // One less than -20 degrees in 8192 steps, so the stored value is not a whole number of
        // degrees.
        stored.reflectedTemperature = -20 * 8192 - 1;
        opSetExpert(r, *c, stored);
        // Repeats some conversions now that different parameters are stored, which shows whether
        // the result depends on them. With five distances to each emissivity, a step of 7 changes
        // both: index 7 is emissivity 3 with distance 8192.
        for (size_t i = 0; i < experts.size(); i += 7) opConvertExpert(r, *c, experts[i]);
        for (const VersionText& t : texts) {
            const bool integer = isInteger(v);
            // The block has to be built in the layout of the version under test, so that just the
            // version numbers and build date vary between rows.
            tavix_test::CalibBuilder b = integer ? tavix_test::CalibBuilder::integerLayout(camera::kIntegerVersion)
                                                 : tavix_test::CalibBuilder::floatLayout(camera::kFloatVersion);
            camera::describe(b, !integer);
            b.versionNumbers(t.a, t.b, t.c, t.d).buildDate(t.year, t.month, t.day);
            const TempInitParameters p = description(v, b.bytes());
            std::unique_ptr<ITempCalculator> d = opCreate(r, p, kSmall, format("version text %u.%u.%u.%u", t.a, t.b, t.c, t.d));
            opCalibVersion(r, *d);
        }
        // No handle at all.
        std::unique_ptr<ITempCalculator> none = opCreate(r, description(v), mResolution{0, 0}, "no handle");
        opCalibVersion(r, *none);
        opKey(r, *none, 5);
        // Entry 3 pairs emissivity 0 with distance 12345678.
        opConvertExpert(r, *none, experts[3]);
        opTruncation(r, *none, 25.04f);
    }
}

// ---- copies -------------------------------------------------------------------

void sweepClones(Recorder& r)
{
    for (int32_t v : kAllVersions) {
        r.section("clones " + vname(v));
        std::unique_ptr<ITempCalculator> c = cameraCalculator(r, v);
        // The source makes its own table and takes it back before it is cloned, so the copy is
        // made from a calculator that has had a table set.
        SharedBlock table = c->createTemperatureTable();
        r.call("setTemperatureTable", [&] { return res(c->setTemperatureTable(table)); });
        opMeasure(r, *c, rectPoints(10, 10, 20, 20), "rect");
        std::unique_ptr<ITempCalculator> copy = opClone(r, *c, "clone");
        // Puts the same queries to the source and then to the copy, with a note naming which one
        // answers, so their records can be compared call by call.
        const auto both = [&](const char* what) {
            for (ITempCalculator* x : {c.get(), copy.get()}) {
                r.note("%s %s", x == c.get() ? "source" : "copy", what);
                opStored(r, *x);
                opModelConfig(r, *x);
                opExpertConfig(r, *x);
                opKeys(r, *x);
                opCalculateGray(r, *x, 7000);
                opCalculatePixel(r, *x, {48, 16});
                opMeasure(r, *x, rectPoints(40, 10, 52, 20), "hot rect");
            }
        };
        both("after clone");
        // Must come before the source is given the ramp frame below, since after that the two no
        // longer start from the same frame.
        r.call("frame shared with copy", [&] { return sharing(copy->rawDataInfo().data, c->rawDataInfo().data); });
        // From here the source alone gets a new state, object and frame. If the copy's answers
        // change in the second round, the two share something.
        MeasureModelParameters warm = cameraState(v, kSmall.width);
        warm.ambientTemperature = 40 * 8192;
        opSetModel(r, *c, warm, "warm air");
        MeasureExpertParameters far = cameraObject();
        far.distance = 500 * 8192;
        opSetExpert(r, *c, far);
        // The ramp runs from 4000 in the first pixel to 4000 + 3150 + 940 = 8090 in the last, well
        // inside 16 bits.
        opChangeSrc(r, *c, frameOf(64, 48, [](uint32_t x, uint32_t y) { return static_cast<uint16_t>(4000 + 50 * x + 20 * y); }), "ramp");
        both("after the source changed");
        // Cloned from the copy after the source has moved on, so it should be read against the
        // copy's records and not the source's.
        std::unique_ptr<ITempCalculator> second = opClone(r, *copy, "clone of the copy");
        opKeys(r, *second);
        opCalculatePixel(r, *second, {48, 16});

        // Copies of a calculator without calibration and of one without a handle.
        TempInitParameters bare = description(v);
        bare.calibFile = SharedBlock();
        std::unique_ptr<ITempCalculator> uncal = opCreate(r, bare, kSmall, "no block");
        opSetModel(r, *uncal, cameraState(v, kSmall.width));
        std::unique_ptr<ITempCalculator> uncalCopy = opClone(r, *uncal, "clone uncalibrated");
        opCalculateGray(r, *uncalCopy, 5000);
        opKeys(r, *uncalCopy);
        std::unique_ptr<ITempCalculator> none = opCreate(r, description(v), mResolution{0, 0}, "no handle");
        std::unique_ptr<ITempCalculator> noneCopy = opClone(r, *none, "clone without handle");
        opCalculateGray(r, *noneCopy, 5000);
        opKey(r, *noneCopy, 5);
        // The lambda is called on the spot to hand over a description with just the zoom changed.
        std::unique_ptr<ITempCalculator> stopped = opCreate(r, [&] {
            TempInitParameters p = description(v);
            p.opticalZoom = 2560;
            return p;
        }(), kSmall, "zoom 2560");
        std::unique_ptr<ITempCalculator> stoppedCopy = opClone(r, *stopped, "clone of a stopped set-up");
        opKeys(r, *stoppedCopy);
    }
}

// ---- the core's printing --------------------------------------------------------

void sweepAlgorithmPrints(Recorder& r)
{
    for (int32_t v : kAllVersions) {
        r.section("algorithm prints " + vname(v));
        std::unique_ptr<ITempCalculator> c = cameraCalculator(r, v);
        r.call("enableAlgorithmPrint", [&] {
            c->enableAlgorithmPrint();
            return std::string();
        });
        // Key 35 is asked for with printing on and again after it is turned off, so the two
        // answers can be compared.
        opKey(r, *c, 35);
        opCalculateGray(r, *c, 5000);
        opGrayOfTemp(r, *c, 40 * 8192);
        opCalculatePixel(r, *c, {16, 24});
        // The first point is listed again as the third, so a repeated point is measured within one
        // call.
        opMeasure(r, *c, {{16, 24}, {48, 16}, {16, 24}}, "three");
        opMeasureSpecial(r, *c, {{16, 24}, {48, 16}}, "two");
        // Sets the same state, object and frame again, this time with printing on, because the
        // first setting took place before it was enabled.
        opSetModel(r, *c, cameraState(v, kSmall.width));
        opSetExpert(r, *c, cameraObject());
        opChangeSrc(r, *c, sceneFrame(64, 48), "scene");
        opCalculateGray(r, *c, 16383);
        Special s;
        s.avgGray = 5000;
        s.minGray = 3000;
        s.maxGray = 9000;
        opAverage(r, *c, s);
        // The copy is made while the source's printing is on, which records whether a clone
        // behaves as though it were enabled too.
        std::unique_ptr<ITempCalculator> copy = opClone(r, *c, "clone");
        opKey(r, *copy, 35);
        opCalculateGray(r, *copy, 6000);
        r.call("disableAlgorithmPrint", [&] {
            c->disableAlgorithmPrint();
            return std::string();
        });
        opKey(r, *c, 35);
        opCalculateGray(r, *c, 5000);
        // Printing was turned off through the source alone, so this call shows what that means for
        // the copy. The gray is 6001 and not 6000 to tell it from the copy's earlier call.
        opCalculateGray(r, *copy, 6001);
        r.call("disable twice", [&] {
            c->disableAlgorithmPrint();
            c->disableAlgorithmPrint();
            return std::string();
        });
        // Two enables are followed by one calculation and a single disable, so the calls are
        // deliberately not paired.
        r.call("enable twice", [&] {
            c->enableAlgorithmPrint();
            c->enableAlgorithmPrint();
            return std::string();
        });
        opCalculateGray(r, *c, 12000);
        r.call("disableAlgorithmPrint", [&] {
            c->disableAlgorithmPrint();
            return std::string();
        });
        std::unique_ptr<ITempCalculator> none = opCreate(r, description(v), mResolution{0, 0}, "no handle");
        r.call("enableAlgorithmPrint without handle", [&] {
            none->enableAlgorithmPrint();
            none->disableAlgorithmPrint();
            return std::string();
        });
    }
}

// ---- the calculators' debug tool ---------------------------------------------

void sweepCalculatorDebug(Recorder& r)
{
    r.section("calculator debug");
    for (int32_t v : kAllVersions) {
        // Comes before the version's first calculator is made, so the debug calls below start
        // after the dumps have been dropped.
        r.dropDumps();
        // No source frame is set here; the calculator has state and object alone when debugging is
        // enabled.
        std::unique_ptr<ITempCalculator> c = cameraCalculator(r, v, kSmall, false);
        r.call("setDebugEnabled " + vname(v), [&] {
            c->setDebugEnabled();
            return std::string();
        });
        r.call("setDebugEnabled again", [&] {
            c->setDebugEnabled();
            return std::string();
        });
        // The state is set again because the first setting came before debugging was enabled.
        opSetModel(r, *c, cameraState(v, kSmall.width));
        // Cloned after the source was enabled and given its state; the copy then gets its own
        // enabling call and its own state, in the same order.
        std::unique_ptr<ITempCalculator> copy = opClone(r, *c);
        r.call("copy setDebugEnabled", [&] {
            copy->setDebugEnabled();
            return std::string();
        });
        opSetModel(r, *copy, cameraState(v, kSmall.width));
        std::unique_ptr<ITempCalculator> none = opCreate(r, description(v), mResolution{0, 0}, "no handle");
        r.call("setDebugEnabled without handle", [&] {
            none->setDebugEnabled();
            return std::string();
        });
    }
}

}  // namespace interface_sweep
