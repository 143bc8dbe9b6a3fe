// The scenarios of the sweep. Everything is deterministic: the random
// configurations come from a fixed-seed splitmix64 generator, never from the
// standard distributions (whose output differs between libraries).
#include "algorithm/ConfigKeys.h"
#include "tests/core_sweep/Sweep.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"
#include "tests/support/CalibBuilder.h"
#include "tests/support/Camera.h"
#include "tests/support/Handles.h"

namespace core_sweep {
namespace {

using namespace tavix_test;

// A splitmix64 generator: a counter stepped by a fixed odd constant, then mixed. The sequence
// depends on the seed alone, so adding, dropping or moving one draw changes what follows in that
// section, and with it the transcript.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next()
    {
        // Unsigned arithmetic, so the wrap at 2^64 is defined and the same everywhere.
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi] (inclusive), hi - lo < 2^32.
    int64_t in(int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(next() % static_cast<uint64_t>(hi - lo + 1)); }
    // Takes one draw whatever the outcome. The draws inside the branch that is then chosen come on
    // top, so the two branches may leave the sequence at different places.
    bool chance(uint32_t percent) { return next() % 100 < percent; }

private:
    uint64_t s_;
};

// The raw bits of a float for the transcript, so that a change in the last place shows and no
// decimal formatting interferes: 1.0f gives 3f800000. memcpy avoids reading the float through a
// pointer of another type.
uint32_t bits(float v)
{
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

// Passing an earlier result as d continues that hash, so separate ranges of bytes can be joined in
// one value.
uint64_t fnv(const void* p, size_t n, uint64_t d = tavix_test::kFnvOffset) { return tavix_test::fnv1a(p, n, d); }

using tavix_test::capturedStdout;
using Writer = tavix_test::Transcript;

// The handle fields a caller can see or read directly: the float handle up
// to stateEpoch (no pointers there but the never-set callback), the
// fixed handle up to stateEpoch and its per-point balance fields.
uint64_t floatFields(const void* handle)
{
    // Hashes raw bytes from the start of the handle, so adding or moving a field ahead of
    // stateEpoch changes the printed value even if the results stay the same.
    return fnv(handle, offsetof(MT_HANDLE, stateEpoch));
}

uint64_t fixedFields(const void* handle)
{
    const auto* b = static_cast<const uint8_t*>(handle);
    // The first hash is the starting value of the second. The second range runs from emissTrsmit
    // through paramTmpInv, whose own four bytes are added; what lies between stateEpoch and
    // emissTrsmit is left out.
    const uint64_t d = fnv(b, offsetof(MTI_HANDLE, stateEpoch));
    return fnv(b + offsetof(MTI_HANDLE, emissTrsmit),
               offsetof(MTI_HANDLE, paramTmpInv) + sizeof(int32_t) - offsetof(MTI_HANDLE, emissTrsmit), d);
}

using Process = int32_t (*)(void*, int32_t, MT_POINT*);

// The point is taken by reference on purpose. Callers put the processing call and the point in the
// same argument list, and a copy might be made before that call has written its results. The point
// is printed even when rc reports an error.
void floatPointLine(Writer& w, const char* tag, int32_t rc, const MT_POINT& p)
{
    w.line("%s rc=%d st=%d g=%u t=%08x it=%d", tag, rc, p.status, p.gray, bits(p.temperature), p.intTemperature);
}

// Emissivity, reflected temperature and distance are printed as well, so a call that alters its
// inputs shows up.
void fixedPointLine(Writer& w, const char* tag, int32_t rc, const MTI_POINT& p)
{
    w.line("%s rc=%d st=%d g=%u t=%d e=%u r=%d d=%u", tag, rc, p.status, p.gray, p.temperature, p.emiss, p.refTemp,
           p.distance);
}

void allFloatKeys(Writer& w, void* h)
{
    std::string s = "keys";
    for (uint32_t k = 0; k <= 70; ++k) {
        // The 12345 is a mark: it appears in the output if a read reports success without writing
        // a value. Refused keys are printed as x and the negated code, so -309 becomes x309.
        MT_CONFIG_ITEM it{k, 12345};
        const int32_t rc = MT_GetConfig(&it, h);
        s += rc == MT_OK ? " " + std::to_string(it.value) : " x" + std::to_string(-rc);
    }
    w.line("%s", s.c_str());
}

void allFixedKeys(Writer& w, void* h)
{
    std::string s = "keys";
    for (uint32_t k = 0; k <= 70; ++k) {
        MT_CONFIG_ITEM it{k, 12345};
        const int32_t rc = MTI_GetConfig(&it, h);
        s += rc == MT_OK ? " " + std::to_string(it.value) : " x" + std::to_string(-rc);
    }
    w.line("%s", s.c_str());
}

// ---- handles ----------------------------------------------------------------

void sweepHandles(Writer& w)
{
    w.section("handles");
    // The rows sit on both sides of a limit where they can: 31 and 32, 65535 and 65536, and a flag
    // of 2 next to 0 and 1.
    const MT_CREATE_PARAM params[] = {{32, 32, 0},     {31, 32, 0},  {32, 31, 1}, {640, 512, 0}, {640, 512, 1},
                                      {65535, 32, 0},  {65536, 32, 0}, {32, 32, 2}, {384, 288, 1}, {1, 1, 0}};
    for (const MT_CREATE_PARAM& p : params) {
        // Zeroed first, because the entries are printed even when the call fails and must not show
        // leftover stack contents.
        _MEM_TAB t[2] = {};
        const int32_t rc = MT_GetMemSize(&p, t);
        w.line("size %u %u %u rc=%d %u %u %u %u / %u %u %u %u", p.width, p.height, p.fsMapMemFlag, rc, t[0].size,
               t[0].alignment, t[0].attribute, t[0].reserved, t[1].size, t[1].alignment, t[1].attribute,
               t[1].reserved);
    }
    w.line("size null rc=%d", MT_GetMemSize(nullptr, nullptr));
    for (uint32_t wd : {32u, 64u, 640u}) {
        for (uint32_t flag : {0u, 1u}) {
            FloatHandle h(wd, 48, flag);
            // The fields are hashed only after a successful create; otherwise a plain 0 stands in
            // the line.
            w.line("float create %u 48 %u rc=%d fields=%016llx", wd, flag, h.createResult,
                   h.createResult == 0 ? static_cast<unsigned long long>(floatFields(h.raw())) : 0ull);
            if (h.createResult == 0) allFloatKeys(w, h.raw());
        }
        FixedHandle q(wd, 48);
        w.line("fixed create %u 48 rc=%d fields=%016llx", wd, q.createResult,
               q.createResult == 0 ? static_cast<unsigned long long>(fixedFields(q.raw())) : 0ull);
        if (q.createResult == 0) allFixedKeys(w, q.raw());
    }
    // Spoilt tables: each field of each entry in turn.
    struct Spoil {
        // The same change is applied to a float and to a fixed table, and the name labels both
        // lines.
        const char* name;
        std::function<void(_MEM_TAB*)> apply;
    };
    const Spoil spoils[] = {
        {"align0", [](_MEM_TAB* t) { t[0].alignment = 64; }},
        {"align1", [](_MEM_TAB* t) { t[1].alignment = 0; }},
        {"size0", [](_MEM_TAB* t) { t[0].size -= 1; }},
        {"size1", [](_MEM_TAB* t) { t[1].size -= 128; }},
        {"base0", [](_MEM_TAB* t) { t[0].base = nullptr; }},
        {"base1", [](_MEM_TAB* t) { t[1].base = nullptr; }},
        {"misal0", [](_MEM_TAB* t) { t[0].base = static_cast<uint8_t*>(t[0].base) + 64; }},
        {"misal1", [](_MEM_TAB* t) { t[1].base = static_cast<uint8_t*>(t[1].base) + 8; }},
    };
    for (const Spoil& s : spoils) {
        // Creates a valid handle just to get a correct table. Only the copy in t is altered, so
        // each case has exactly one wrong field, and the memory still belongs to this handle,
        // which must outlive the call.
        FloatHandle good(64, 48, 1);
        _MEM_TAB t[2] = {good.table[0], good.table[1]};
        s.apply(t);
        MT_CREATE_PARAM p{64, 48, 1};
        // Address 1 is a mark for an output that was not written: the line shows 1 if it is
        // untouched, 0 if it was set to null and 2 for anything else.
        void* out = reinterpret_cast<void*>(1);
        const int32_t rc = MT_Create(&p, t, &out);
        w.line("float spoil %s rc=%d out=%d", s.name, rc, out == reinterpret_cast<void*>(1) ? 1 : out == nullptr ? 0 : 2);
        FixedHandle q(64, 48);
        _MEM_TAB u[2] = {q.table[0], q.table[1]};
        s.apply(u);
        MTI_CREATE_PARAM pi{64, 48};
        out = reinterpret_cast<void*>(1);
        const int32_t rci = MTI_Create(&pi, u, &out);
        w.line("fixed spoil %s rc=%d out=%d", s.name, rci, out == reinterpret_cast<void*>(1) ? 1 : out == nullptr ? 0 : 2);
    }
    w.line("null create %d %d", MT_Create(nullptr, nullptr, nullptr), MTI_Create(nullptr, nullptr, nullptr));
}

// ---- configuration keys -----------------------------------------------------

constexpr int32_t kValues[] = {INT32_MIN, -2236417, -2236416, -273001, -273000, -99001, -40001, -40000, -8193,
                               -8192,     -401,     -400,     -1,      0,       1,      2,      3,      4,
                               5,         6,        9,        10,     15,      16,     31,     32,     33,
                               47,        48,       100,      177,    178,     179,    256,    257,    1000,
                               1001,      1920,     3200,     5000,   8192,    10000,  16383,  16384,  25344,
                               25345,     50000,    60000,    99000,  100000,  250000, 300000, 655360, 819200,
                               1000000,   2147000,  100000000, INT32_MAX};

void sweepConfig(Writer& w)
{
    w.section("config float");
    for (uint32_t key = 0; key <= 70; ++key) {
        // A fresh handle for each key keeps one key's values from affecting the next. Within a key
        // the accepted values build on each other, so the order of kValues is part of the result.
        FloatHandle h(64, 48, 1);
        camera::setUpFloat(h.raw());
        std::string s = "key " + std::to_string(key);
        for (int32_t v : kValues) {
            const MT_CONFIG_ITEM it{key, v};
            // A value goes to the set call only if the check accepts it. A refused value leaves
            // just its code; an accepted one leaves four numbers joined by colons: check, set, get
            // and the value read back.
            const int32_t c = MT_CheckConfig(h.raw(), &it);
            s += " " + std::to_string(c);
            if (c == MT_OK) {
                s += ":" + std::to_string(MT_SetConfig(h.raw(), &it));
                // Reading the key back shows whether the handle keeps the value as given or in a
                // changed form.
                MT_CONFIG_ITEM g{key, 0};
                s += ":" + std::to_string(MT_GetConfig(&g, h.raw())) + ":" + std::to_string(g.value);
            }
        }
        w.line("%s", s.c_str());
        w.line("fields %016llx", static_cast<unsigned long long>(floatFields(h.raw())));
        allFloatKeys(w, h.raw());
    }
    w.line("null %d %d %d", MT_CheckConfig(nullptr, nullptr), MT_SetConfig(nullptr, nullptr),
           MT_GetConfig(nullptr, nullptr));

    w.section("config fixed");
    // The same walk through the fixed-point calls, with the same values, so the two sections can
    // be read side by side.
    for (uint32_t key = 0; key <= 70; ++key) {
        FixedHandle h(64, 48);
        camera::setUpFixed(h.raw());
        std::string s = "key " + std::to_string(key);
        for (int32_t v : kValues) {
            const MT_CONFIG_ITEM it{key, v};
            const int32_t c = MTI_CheckConfig(h.raw(), &it);
            s += " " + std::to_string(c);
            if (c == MT_OK) {
                s += ":" + std::to_string(MTI_SetConfig(h.raw(), &it));
                MT_CONFIG_ITEM g{key, 0};
                s += ":" + std::to_string(MTI_GetConfig(&g, h.raw())) + ":" + std::to_string(g.value);
            }
        }
        w.line("%s", s.c_str());
        w.line("fields %016llx", static_cast<unsigned long long>(fixedFields(h.raw())));
        allFixedKeys(w, h.raw());
    }
    w.line("null %d %d %d", MTI_CheckConfig(nullptr, nullptr), MTI_SetConfig(nullptr, nullptr),
           MTI_GetConfig(nullptr, nullptr));
}

// ---- the camera over its whole gray range -----------------------------------

void sweepCameraFloat(Writer& w, Process run, const char* name, camera::Model model)
{
    for (uint32_t range = 0; range < camera::kRangeCount; ++range) {
        w.section(std::string("camera ") + name + (model == camera::Model::Planck ? " planck" : " fourth") +
                  " range " + std::to_string(range));
        // One handle serves the whole range, so points after the first run on whatever state the
        // earlier ones left in it. Reordering the loops below could change the output.
        FloatHandle h(camera::kWidth, camera::kHeight, 1);
        camera::setUpFloat(h.raw(), range, model);
        h.get()->interParam[0] = camera::kSentBaseGray[range];
        h.get()->interParam[1] = 1000;
        h.get()->interParam[2] = 1000;
        // 16383 is a multiple of 3, so the steps include both ends of the gray range.
        for (uint32_t g = 0; g < 16384; g += 3) {
            MT_POINT p = camera::floatPoint(g);
            const int32_t rc = run(h.raw(), 0, &p);
            floatPointLine(w, "m0", rc, p);
        }
        // Taken before the temperature loop, so a change of state can be placed in one direction
        // or the other.
        w.line("fields %016llx", static_cast<unsigned long long>(floatFields(h.raw())));
        // Counts in whole tenths of a degree and scales once per point, which avoids the error
        // that adding 3.7f repeatedly would build up.
        for (int32_t t10 = -600; t10 <= 7000; t10 += 37) {
            MT_POINT p = camera::floatPoint(0, static_cast<float>(t10) * 0.1f);
            const int32_t rc = run(h.raw(), 1, &p);
            floatPointLine(w, "m1", rc, p);
        }
        // Other objects: emissivity, reflected temperature and distance.
        const float emiss[] = {0.005f, 0.3f, 0.95f, 1.0f};
        const float dist[] = {0.0f, 1.0f, 50.0f, 2000.0f};
        for (float e : emiss) {
            for (float d : dist) {
                for (uint32_t g : {100u, 3000u, 5000u, 9000u, 16383u}) {
                    MT_POINT p = camera::floatPoint(g);
                    p.emiss = e;
                    p.distance = d;
                    p.refTemp = e < 0.5f ? -20.0f : 40.0f;
                    const int32_t rc = run(h.raw(), 0, &p);
                    floatPointLine(w, "obj", rc, p);
                    // Sends the temperature just found back through the other direction with the
                    // same object, which should lead near the gray it came from. This happens even
                    // if the first call failed, with whatever temperature the point then holds.
                    MT_POINT q = camera::floatPoint(0, p.temperature);
                    q.emiss = e;
                    q.distance = d;
                    q.refTemp = p.refTemp;
                    floatPointLine(w, "back", run(h.raw(), 1, &q), q);
                }
            }
        }
        allFloatKeys(w, h.raw());
        w.line("fields %016llx", static_cast<unsigned long long>(floatFields(h.raw())));
    }
}

void sweepCameraFixed(Writer& w)
{
    for (uint32_t range = 0; range < camera::kRangeCount; ++range) {
        w.section("camera fixed range " + std::to_string(range));
        FixedHandle h(camera::kWidth, camera::kHeight);
        camera::setUpFixed(h.raw(), range);
        for (uint32_t g = 0; g < 16384; g += 3) {
            MTI_POINT p = camera::fixedPoint(g);
            const int32_t rc = MTI_Process(h.raw(), 0, &p);
            fixedPointLine(w, "m0", rc, p);
        }
        w.line("fields %016llx", static_cast<unsigned long long>(fixedFields(h.raw())));
        // 256 counts per degree, so a step of 947 is about 3.7 degrees, close to the
        // floating-point sweep.
        for (int32_t t = -60 * 256; t <= 700 * 256; t += 947) {
            MTI_POINT p = camera::fixedPoint(0, t);
            const int32_t rc = MTI_Process(h.raw(), 1, &p);
            fixedPointLine(w, "m1", rc, p);
        }
        // The emissivities and distances of the floating-point sweep in units of 1/8192: 2458 is
        // 0.3, 7782 is 0.95, and 50 x 8192 is a distance of 50.
        const uint16_t emiss[] = {41, 2458, 7782, 8192};
        const uint32_t dist[] = {0, 8192, 50 * 8192, 2000 * 8192};
        for (uint16_t e : emiss) {
            for (uint32_t d : dist) {
                for (uint32_t g : {100u, 3000u, 5000u, 9000u, 16383u}) {
                    MTI_POINT p = camera::fixedPoint(g);
                    p.emiss = e;
                    p.distance = d;
                    p.refTemp = e < 4000 ? -20 * 8192 : 40 * 8192;
                    const int32_t rc = MTI_Process(h.raw(), 0, &p);
                    fixedPointLine(w, "obj", rc, p);
                    // The result is multiplied by 4 on its way back in, since the two directions
                    // use different temperature scales: 1600 goes in as 6400.
                    MTI_POINT q = camera::fixedPoint(0, p.temperature * 4);
                    q.emiss = e;
                    q.distance = d;
                    q.refTemp = e < 4000 ? -20 * 8192 : 40 * 8192;
                    fixedPointLine(w, "back", MTI_Process(h.raw(), 1, &q), q);
                }
            }
        }
        allFixedKeys(w, h.raw());
        w.line("fields %016llx", static_cast<unsigned long long>(fixedFields(h.raw())));
    }
}

// ---- prints -----------------------------------------------------------------

void sweepPrints(Writer& w)
{
    w.section("prints");
    for (int32_t level = 0; level <= 6; ++level) {
        for (Process run : {MT_Process, MT_Process_OL}) {
            // Each level and function starts on a new handle, so text printed only on the first
            // use of a state appears in every block and not just in the first.
            FloatHandle h(64, 48, 1);
            camera::setUpFloat(h.raw(), 0, camera::Model::Planck);
            h.get()->interParam[0] = camera::kSentBaseGray[0];
            w.line("float level %d %s", level, run == MT_Process ? "MT_Process" : "MT_Process_OL");
            const std::string text = capturedStdout([&] {
                // The level is set inside the capture, so anything the key call itself prints is
                // part of the text.
                camera::setFloatKey(h.raw(), mt_key::kDebugLevel, level);
                // The repeated 2000 separates what is printed when the state is first worked out
                // from what is printed for a further point; 6000 then changes the gray alone.
                for (uint32_t g : {2000u, 2000u, 6000u}) {
                    MT_POINT p = camera::floatPoint(g);
                    const int32_t rc = run(h.raw(), 0, &p);
                    // Written to stdout and not to the transcript, so the results fall between the
                    // library's own prints in the order in which they happened.
                    std::printf("<rc=%d st=%d t=%08x>\n", rc, p.status, bits(p.temperature));
                }
                MT_POINT q = camera::floatPoint(0, 40.0f);
                const int32_t rc = run(h.raw(), 1, &q);
                std::printf("<rc=%d st=%d g=%u>\n", rc, q.status, q.gray);
            });
            w.printed(text);
        }
        FixedHandle q(64, 48);
        camera::setUpFixed(q.raw());
        w.line("fixed level %d", level);
        const std::string text = capturedStdout([&] {
            camera::setFixedKey(q.raw(), mt_key::kDebugLevel, level);
            for (uint32_t g : {2000u, 2000u, 6000u}) {
                MTI_POINT p = camera::fixedPoint(g);
                const int32_t rc = MTI_Process(q.raw(), 0, &p);
                std::printf("<rc=%d st=%d t=%d>\n", rc, p.status, p.temperature);
            }
        });
        w.printed(text);
    }
}

// ---- calibration blocks -----------------------------------------------------

void sweepCalib(Writer& w)
{
    w.section("calib");
    std::vector<std::pair<std::string, std::vector<uint8_t>>> blocks;
    blocks.emplace_back("camera float", camera::floatBlock());
    blocks.emplace_back("camera planck", camera::floatBlock(camera::Model::Planck));
    blocks.emplace_back("camera integer", camera::integerBlock());
    // Each version is written into a floating-point and an integer block, so versions are also
    // tried with the layout they may not belong to.
    for (uint32_t v : {0u, 1000u, 1025u, 1026u, 1027u, 1028u, 1029u, 1030u, 1031u, 1032u}) {
        std::vector<uint8_t> b = camera::floatBlock();
        mt_calib::write<uint32_t>(b.data(), mt_calib::kVersion, v);
        blocks.emplace_back("float version " + std::to_string(v), b);
        std::vector<uint8_t> i = camera::integerBlock();
        mt_calib::write<uint32_t>(i.data(), mt_calib::kVersion, v);
        blocks.emplace_back("integer version " + std::to_string(v), i);
    }
    for (bool fiveGain : {false, true}) {
        CalibBuilder b = CalibBuilder::legacyLayout(fiveGain);
        b.legacyK(0.02f).legacyB(0.0f).legacyMinTemp(0, -20.0f).legacyMaxTemp(0, 150.0f);
        for (uint32_t e = 0; e < 3; ++e) {
            b.legacyEntryTemp(e, 25.0f).legacyAtmTemp(e, 23.0f).legacyResponse(e, 441000.0f, 1430.0f, -57.5f);
        }
        blocks.emplace_back(fiveGain ? "legacy five-gain" : "legacy three-range", b.bytes());
    }
    // Every block goes to both a float and a fixed handle, matching layout or not. Results are
    // recorded and never stop the loop, so the points below also run after a refused block.
    for (auto& [name, block] : blocks) {
        FloatHandle h(64, 48, 1);
        const int32_t rc = MT_SetCalibParam(h.raw(), block.data());
        // Zeroed so that a call that writes nothing prints an empty text.
        char version[64] = {};
        const int32_t vrc = MT_GetVersion(h.raw(), version);
        w.line("%s: set=%d version=%d '%s' calib=%016llx", name.c_str(), rc, vrc, version,
               static_cast<unsigned long long>(fnv(h.get()->calibParam, MT_CALIB_SIZE)));
        allFloatKeys(w, h.raw());
        w.line("fields %016llx", static_cast<unsigned long long>(floatFields(h.raw())));
        // The state keys are set again for each block, on a handle that has seen nothing but the
        // block.
        for (const camera::Key& k : camera::kFloatState) camera::setFloatKey(h.raw(), k.key, k.value);
        for (uint32_t g : {1000u, 4000u, 9000u}) {
            MT_POINT p = camera::floatPoint(g);
            floatPointLine(w, "pt", MT_Process(h.raw(), 0, &p), p);
            // A second, unused point gives both functions the same input. They share the handle,
            // so MT_Process_OL runs on the state that MT_Process left.
            MT_POINT q = camera::floatPoint(g);
            floatPointLine(w, "ol", MT_Process_OL(h.raw(), 0, &q), q);
        }
        FixedHandle f(64, 48);
        // Copied straight into the handle without a check, so the block must hold at least
        // MT_CALIB_SIZE bytes.
        std::memcpy(f.get()->calibParam, block.data(), MT_CALIB_SIZE);
        char fversion[64] = {};
        const int32_t frc = MTI_GetVersion(f.raw(), fversion);
        w.line("fixed version=%d '%s'", frc, fversion);
        for (const camera::Key& k : camera::kFixedState) camera::setFixedKey(f.raw(), k.key, k.value);
        for (uint32_t g : {1000u, 4000u, 9000u}) {
            MTI_POINT p = camera::fixedPoint(g);
            fixedPointLine(w, "pt", MTI_Process(f.raw(), 0, &p), p);
        }
    }
    {
        FloatHandle h(64, 48, 1);
        w.line("null calib %d %d %d %d", MT_SetCalibParam(nullptr, nullptr), MT_SetCalibParam(h.raw(), nullptr),
               MT_GetVersion(nullptr, nullptr), MTI_GetVersion(nullptr, nullptr));
    }
    // Lens calibration values.
    const MT_LENS_CALIB_PARAM lenses[] = {
        {{100000, 90000, 80000, 70000}, {1000, 2000, 3000, 4000}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{100001, 0, 0, 0}, {0, 0, 0, 0}},
        {{-1, 0, 0, 0}, {0, 0, 0, 0}},
        {{50000, 50000, 50000, 50000}, {16383, 16384, 0, 0}},
    };
    for (const MT_LENS_CALIB_PARAM& l : lenses) {
        for (uint32_t lens : {0u, 1u, 2u}) {
            // A new handle per pair, so values stored for one lens cannot appear in the hash of
            // another.
            FloatHandle h(64, 48, 1);
            camera::setUpFloat(h.raw());
            std::vector<uint8_t> block = camera::floatBlock();
            mt_calib::write<float>(block.data(), mt_calib::kLensCalibForm, 1.0f);
            // The per-lens blocks are 600 bytes apart, so lens 2 starts 1200 bytes in. Only the
            // lens under test is given 1.0 here.
            mt_calib::write<float>(block.data(), mt_calib::kLensAutoCalibBlock + 600 * lens, 1.0f);
            // Replaces the block installed by the set-up above, so it must come before the lens
            // values, whose effect is read from the hash of calibParam.
            MT_SetCalibParam(h.raw(), block.data());
            camera::setFloatKey(h.raw(), mt_key::kLensType, static_cast<int32_t>(lens));
            const int32_t rc = MT_SetLensCalibParam(h.raw(), &l);
            MT_POINT p = camera::floatPoint(4000);
            const int32_t prc = MT_Process(h.raw(), 0, &p);
            w.line("lens %u %d %u: rc=%d calib=%016llx", lens, l.ratio[0], l.gray[1], rc,
                   static_cast<unsigned long long>(fnv(h.get()->calibParam, MT_CALIB_SIZE)));
            floatPointLine(w, "pt", prc, p);
        }
    }
    w.line("null lens %d", MT_SetLensCalibParam(nullptr, nullptr));
}

// ---- clones -----------------------------------------------------------------

void sweepClone(Writer& w)
{
    w.section("clone");
    FloatHandle src(64, 48, 1);
    camera::setUpFloat(src.raw(), 1);
    // Runs a point on the source first, so that the clone is taken from a handle that has been
    // used. The fixed-point source further down is cloned right after its set-up.
    MT_POINT warm = camera::floatPoint(5000);
    MT_Process(src.raw(), 0, &warm);
    FloatHandle dst(64, 48, 1);
    w.line("float clone rc=%d", MT_CloneHandle(dst.raw(), src.raw()));
    allFloatKeys(w, dst.raw());
    for (uint32_t g : {1000u, 5000u}) {
        MT_POINT p = camera::floatPoint(g);
        floatPointLine(w, "pt", MT_Process(dst.raw(), 0, &p), p);
    }
    FixedHandle fsrc(64, 48);
    camera::setUpFixed(fsrc.raw(), 1);
    FixedHandle fdst(64, 48);
    w.line("fixed clone rc=%d", MTI_CloneHandle(fdst.raw(), fsrc.raw()));
    allFixedKeys(w, fdst.raw());
    for (uint32_t g : {1000u, 5000u}) {
        MTI_POINT p = camera::fixedPoint(g);
        fixedPointLine(w, "pt", MTI_Process(fdst.raw(), 0, &p), p);
    }
    // Each side is null in turn with a valid handle on the other, so both checks are reached.
    w.line("null clone %d %d %d %d", MT_CloneHandle(nullptr, src.raw()), MT_CloneHandle(dst.raw(), nullptr),
           MTI_CloneHandle(nullptr, fsrc.raw()), MTI_CloneHandle(fdst.raw(), nullptr));
}

// ---- additional lines -------------------------------------------------------

void row0Words(Rng& r, uint16_t* row0, uint32_t n)
{
    // Fills the row with ordinary values first and then overwrites single words, so the order
    // matters. Index 13 needs n of at least 14; the widths used here give 32.
    for (uint32_t i = 0; i < n; ++i) row0[i] = static_cast<uint16_t>(r.in(1300, 1700));
    // Nine times in ten the word is in its small usual range; otherwise it may be anything, to
    // reach the paths for bad input.
    row0[5] = static_cast<uint16_t>(r.chance(90) ? r.in(0, 4) : r.in(0, 0xFFFF));
    row0[6] = static_cast<uint16_t>(r.chance(90) ? 0 : r.in(0, 3));
    row0[7] = static_cast<uint16_t>(r.chance(90) ? 0 : r.in(0, 3));
    row0[13] = static_cast<uint16_t>(r.chance(90) ? r.in(0, 1) : r.in(0, 0xFFFF));
    // One run in five spoils a random word, which may be one of those just set. C++17 evaluates
    // the right side of an assignment first, so the value is drawn before the index.
    if (r.chance(20)) row0[r.in(0, n - 1)] = static_cast<uint16_t>(r.in(0, 0xFFFF));
}

void sweepLines(Writer& w)
{
    w.section("additional lines");
    Rng r(0x5EEDu);
    for (int run = 0; run < 120; ++run) {
        // The second chance is drawn only if the first fails: 30 percent of the runs get 178, 20
        // percent of the remaining 70, or 14, get 48, and 56 percent keep the camera's type.
        const uint32_t sensor = r.chance(30) ? 178u : r.chance(20) ? 48u : camera::kSensorType;
        const uint32_t width = r.chance(80) ? 64u : static_cast<uint32_t>(r.in(32, 40));
        // The floating-point decoder reads row 1's nineteen words at every
        // width: past the second row's end for widths below 38.
        std::vector<uint8_t> lines(std::max(4u * width, 4u * (width / 2u) + 76u), 0);
        auto* row0 = reinterpret_cast<uint16_t*>(lines.data());
        row0Words(r, row0, std::min<uint32_t>(width, 32));
        // Halving the width before multiplying by 4 keeps the second row on a 4-byte boundary for
        // the 32-bit words. Width 33 starts it at byte 64, not 66, which leaves (132 - 64) / 4 =
        // 17 words.
        auto* row1 = reinterpret_cast<uint32_t*>(lines.data() + 4u * (width / 2u));
        const uint32_t row1Words = (4u * width - 4u * (width / 2u)) / 4u;
        for (uint32_t i = 0; i < row1Words; ++i) row1[i] = static_cast<uint32_t>(r.in(0, 20));
        // Narrow frames have fewer words in this row (16 at width 32), so the three special words
        // are set only if the row is long enough.
        if (row1Words > 18) row1[17] = static_cast<uint32_t>(r.in(0, 2));
        // A negative value is stored in two's complement, so -700 is held as 4294966596.
        if (row1Words > 13) row1[13] = static_cast<uint32_t>(r.in(-700, 700));
        if (row1Words > 12) row1[12] = static_cast<uint32_t>(r.in(900, 1100));
        const uint32_t lens = static_cast<uint32_t>(r.in(0, 2));
        const uint32_t mode = static_cast<uint32_t>(r.in(0, 2));

        std::vector<uint8_t> fblock = camera::floatBlock();
        mt_calib::write<uint32_t>(fblock.data(), mt_calib::kSensorType, sensor);
        // The chance is drawn only for sensor 48. The fixed-point half below draws again, so in
        // one run the two blocks may differ in this text.
        if (sensor == 48 && r.chance(50)) {
            // 15 characters and the terminating zero.
            std::memcpy(fblock.data() + mt_calib::kModelText, "KorvelArcModelA", 16);
        }
        mt_calib::write<float>(fblock.data(), mt_calib::kLensCalibForm, 1.0f);
        mt_calib::write<float>(fblock.data(), mt_calib::kLensAutoCalibBlock + 600 * lens, 1.0f);
        FloatHandle h(width, 48, 1);
        MT_SetCalibParam(h.raw(), fblock.data());
        for (const camera::Key& k : camera::kFloatState) {
            // Key 15 takes this run's sensor type instead of the listed value, so that the
            // handle's setting agrees with the one written into the block.
            camera::setFloatKey(h.raw(), k.key, k.key == 15 ? static_cast<int32_t>(sensor) : k.value);
        }
        camera::setFloatKey(h.raw(), mt_key::kLensType, static_cast<int32_t>(lens));
        camera::setFloatKey(h.raw(), mt_key::kBaseGrayMode, static_cast<int32_t>(mode));
        h.get()->interParam[0] = 3000;
        const int32_t rc = MT_SetAdditionalLines(h.raw(), lines.data());
        // The same lines are sent twice, because the second call meets the state the first one
        // left; both codes are printed, and the hash is taken after the second.
        const int32_t rc2 = MT_SetAdditionalLines(h.raw(), lines.data());
        w.line("float run %d sensor %u width %u lens %u mode %u: rc=%d,%d fields=%016llx", run, sensor, width, lens,
               mode, rc, rc2, static_cast<unsigned long long>(floatFields(h.raw())));
        allFloatKeys(w, h.raw());
        for (uint32_t g : {2500u, 6000u}) {
            MT_POINT p = camera::floatPoint(g);
            floatPointLine(w, "pt", MT_Process(h.raw(), 0, &p), p);
            MT_POINT q = camera::floatPoint(g);
            floatPointLine(w, "ol", MT_Process_OL(h.raw(), 0, &q), q);
        }

        std::vector<uint8_t> iblock = camera::integerBlock();
        mt_calib::write<uint32_t>(iblock.data(), mt_calib::kSensorType, sensor);
        if (sensor == 48 && r.chance(50)) {
            std::memcpy(iblock.data() + mt_calib::kModelText, "KorvelArcModelA", 16);
        }
        FixedHandle f(width, 48);
        std::memcpy(f.get()->calibParam, iblock.data(), MT_CALIB_SIZE);
        for (const camera::Key& k : camera::kFixedState) {
            camera::setFixedKey(f.raw(), k.key, k.key == 15 ? static_cast<int32_t>(sensor) : k.value);
        }
        camera::setFixedKey(f.raw(), mt_key::kLensType, static_cast<int32_t>(lens));
        camera::setFixedKey(f.raw(), mt_key::kBaseGrayMode, static_cast<int32_t>(mode));
        // The fixed-point handle gets the very bytes the float one received, again twice, so both
        // decoders work from the same input.
        const int32_t frc = MTI_SetAdditionalLines(f.raw(), lines.data());
        const int32_t frc2 = MTI_SetAdditionalLines(f.raw(), lines.data());
        w.line("fixed: rc=%d,%d fields=%016llx", frc, frc2, static_cast<unsigned long long>(fixedFields(f.raw())));
        allFixedKeys(w, f.raw());
        for (uint32_t g : {2500u, 6000u}) {
            MTI_POINT p = camera::fixedPoint(g);
            fixedPointLine(w, "pt", MTI_Process(f.raw(), 0, &p), p);
        }
    }
    FloatHandle h(64, 48, 1);
    FixedHandle f(64, 48);
    w.line("null lines %d %d %d %d", MT_SetAdditionalLines(nullptr, nullptr), MT_SetAdditionalLines(h.raw(), nullptr),
           MTI_SetAdditionalLines(nullptr, nullptr), MTI_SetAdditionalLines(f.raw(), nullptr));
}

// ---- random configurations --------------------------------------------------

int32_t randomValue(Rng& r)
{
    // Half of the values come from the list of limits, which a uniform draw would hardly ever hit.
    // The upper index is the count less one because in() includes both ends.
    if (r.chance(50)) return kValues[r.in(0, sizeof kValues / sizeof kValues[0] - 1)];
    return static_cast<int32_t>(r.in(-30000, 120000));
}

// Keys a random configuration may change: those that change the measurement
// but neither the frame layout (46, 47) nor the print level (35).
constexpr uint32_t kRandomFloatKeys[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22,
                                         25, 26, 27, 28, 33, 34, 36, 37, 38, 39, 40, 41, 45, 48, 49, 50, 51, 60, 61};
// Keys are picked by their place in the array, so inserting, removing or moving one changes which
// keys the following runs use.
constexpr uint32_t kRandomFixedKeys[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 16, 17, 18,
                                         19, 20, 21, 22, 25, 26, 27, 28, 34, 36, 37, 38, 45, 48, 49, 50, 51, 52, 67};

void sweepRandomFloat(Writer& w)
{
    w.section("random float");
    Rng r(20240315u);
    for (int run = 0; run < 300; ++run) {
        // A new handle for each run, but a single generator for all 300, so a run can be repeated
        // only by drawing everything before it.
        FloatHandle h(64, 48, 1);
        const camera::Model model = r.chance(50) ? camera::Model::Planck : camera::Model::FourthPower;
        std::vector<uint8_t> block = camera::floatBlock(model);
        // Transmittance between 0.5 and 1.0. A change to the block must be made before it is
        // installed two steps later.
        if (r.chance(30)) mt_calib::write<float>(block.data(), mt_calib::kCalibOptTrnsmit, static_cast<float>(r.in(500, 1000)) * 0.001f);
        if (r.chance(30)) mt_calib::write<float>(block.data(), mt_calib::kRspnsRateCoeff, static_cast<float>(r.in(-100, 100)) * 0.01f);
        if (r.chance(30)) mt_calib::write<float>(block.data(), mt_calib::kBaseGrayRecord + 4, static_cast<float>(r.in(-50, 50)));
        if (r.chance(20)) mt_calib::write<uint32_t>(block.data(), mt_calib::kVersion, static_cast<uint32_t>(r.in(1026, 1031)));
        camera::installFloat(h.raw(), block.data(), static_cast<uint32_t>(r.in(0, 1)));
        h.get()->interParam[0] = static_cast<int32_t>(r.in(0, 8000));
        h.get()->interParam[1] = static_cast<int32_t>(r.in(900, 1100));
        h.get()->interParam[2] = static_cast<int32_t>(r.in(900, 1100));
        std::string s = "run " + std::to_string(run);
        const int nKeys = static_cast<int>(r.in(0, 6));
        // The keys are applied one after another, and the code of each is printed; a refused key
        // is not drawn again, so a run may change fewer settings than nKeys.
        for (int i = 0; i < nKeys; ++i) {
            const uint32_t key = kRandomFloatKeys[r.in(0, sizeof kRandomFloatKeys / sizeof kRandomFloatKeys[0] - 1)];
            const int32_t v = randomValue(r);
            const int32_t rc = camera::setFloatKey(h.raw(), key, v);
            s += " " + std::to_string(key) + "=" + std::to_string(v) + ":" + std::to_string(rc);
        }
        w.line("%s", s.c_str());
        Process run2 = r.chance(50) ? MT_Process : MT_Process_OL;
        for (int i = 0; i < 24; ++i) {
            // One point in ten is brighter than the 14-bit maximum of 16383, up to 70000, which
            // also exceeds 16 bits.
            MT_POINT p = camera::floatPoint(static_cast<uint32_t>(r.chance(90) ? r.in(0, 16383) : r.in(16384, 70000)));
            // Runs from 0 to 1.01, so both a zero emissivity and one slightly above 1 can occur.
            // The distance below may likewise be negative, down to -1.
            if (r.chance(30)) p.emiss = static_cast<float>(r.in(0, 1010)) * 0.001f;
            if (r.chance(30)) p.refTemp = static_cast<float>(r.in(-2800, 2000)) * 0.1f;
            if (r.chance(30)) p.distance = static_cast<float>(r.in(-10, 20000)) * 0.1f;
            // Five percent draw from -2 to 3, which still includes the valid 0 and 1, so the share
            // of invalid modes is about 3.3 percent.
            const int32_t mode = r.chance(95) ? static_cast<int32_t>(r.in(0, 1)) : static_cast<int32_t>(r.in(-2, 3));
            if (mode == 1) p.temperature = static_cast<float>(r.in(-500, 8000)) * 0.1f;
            // Switches function in the middle of a run, so that each one meets state prepared by
            // the other. The choice lasts until the next switch.
            if (r.chance(10)) run2 = run2 == MT_Process ? MT_Process_OL : MT_Process;
            const int32_t rc = run2(h.raw(), mode, &p);
            floatPointLine(w, run2 == MT_Process ? "pt" : "ol", rc, p);
            // Changes a setting between points, so results held in the handle from earlier points
            // have to be renewed.
            if (r.chance(5)) {
                const uint32_t key = kRandomFloatKeys[r.in(0, sizeof kRandomFloatKeys / sizeof kRandomFloatKeys[0] - 1)];
                const int32_t v = randomValue(r);
                w.line("key %u=%d:%d", key, v, camera::setFloatKey(h.raw(), key, v));
            }
            if (r.chance(3)) {
                // Written straight into the handle with no call to announce it, so the next point
                // has to notice the new value itself.
                h.get()->interParam[0] = static_cast<int32_t>(r.in(0, 8000));
                w.line("interParam %d", h.get()->interParam[0]);
            }
        }
        allFloatKeys(w, h.raw());
        w.line("fields %016llx", static_cast<unsigned long long>(floatFields(h.raw())));
    }
}

void sweepRandomFixed(Writer& w)
{
    w.section("random fixed");
    Rng r(20240316u);
    for (int run = 0; run < 300; ++run) {
        FixedHandle h(64, 48);
        std::vector<uint8_t> block = camera::integerBlock();
        if (r.chance(30)) mt_calib::write<uint32_t>(block.data(), mt_calib::kIntCalibOptTrnsmit, static_cast<uint32_t>(r.in(500, 1000)));
        // 42949673 is 0.01 in Q32, so the coefficient covers -1.0 to 1.0 in steps of one
        // hundredth.
        if (r.chance(30)) mt_calib::write<int64_t>(block.data(), mt_calib::kIntRspnsRateCoeff, r.in(-100, 100) * 42949673ll);
        // Whole units from -50 to 50 in Q14, at the offset where the floating-point run writes the
        // same numbers as floats.
        if (r.chance(30)) mt_calib::write<int32_t>(block.data(), mt_calib::kBaseGrayRecord + 4, static_cast<int32_t>(r.in(-50, 50) * 16384));
        if (r.chance(30)) {
            const uint32_t rec = mt_calib::kIntDistTempComp;
            for (uint32_t i = 0; i < 4; ++i) mt_calib::write<int32_t>(block.data(), rec + 4 * i, static_cast<int32_t>(r.in(-2048, 2048)));
        }
        camera::installFixed(h.raw(), block.data(), static_cast<uint32_t>(r.in(0, 1)));
        std::string s = "run " + std::to_string(run);
        const int nKeys = static_cast<int>(r.in(0, 6));
        for (int i = 0; i < nKeys; ++i) {
            const uint32_t key = kRandomFixedKeys[r.in(0, sizeof kRandomFixedKeys / sizeof kRandomFixedKeys[0] - 1)];
            const int32_t v = randomValue(r);
            const int32_t rc = camera::setFixedKey(h.raw(), key, v);
            s += " " + std::to_string(key) + "=" + std::to_string(v) + ":" + std::to_string(rc);
        }
        w.line("%s", s.c_str());
        for (int i = 0; i < 24; ++i) {
            MTI_POINT p = camera::fixedPoint(static_cast<uint32_t>(r.chance(90) ? r.in(0, 16383) : r.in(16384, 70000)));
            if (r.chance(30)) p.emiss = static_cast<uint16_t>(r.in(0, 8300));
            if (r.chance(30)) p.refTemp = static_cast<int32_t>(r.in(-280 * 8192, 200 * 8192));
            if (r.chance(30)) p.distance = static_cast<uint32_t>(r.in(0, 2000 * 8192));
            // May replace the distance just drawn with any 32-bit value. The bound is a 64-bit
            // constant, and the span stays within what in() allows.
            if (r.chance(2)) p.distance = static_cast<uint32_t>(r.in(0, 0xFFFFFFFFll));
            const int32_t mode = r.chance(95) ? static_cast<int32_t>(r.in(0, 1)) : static_cast<int32_t>(r.in(-2, 3));
            if (mode == 1) p.temperature = static_cast<int32_t>(r.in(-50 * 256, 800 * 256));
            const int32_t rc = MTI_Process(h.raw(), mode, &p);
            fixedPointLine(w, "pt", rc, p);
            // Hashed after each point here, while the floating-point run does so once at the end,
            // so a change in state can be traced to a single point.
            w.line("f %016llx", static_cast<unsigned long long>(fixedFields(h.raw())));
            if (r.chance(5)) {
                const uint32_t key = kRandomFixedKeys[r.in(0, sizeof kRandomFixedKeys / sizeof kRandomFixedKeys[0] - 1)];
                const int32_t v = randomValue(r);
                w.line("key %u=%d:%d", key, v, camera::setFixedKey(h.raw(), key, v));
            }
        }
        allFixedKeys(w, h.raw());
        w.line("fields %016llx", static_cast<unsigned long long>(fixedFields(h.raw())));
    }
}

// ---- size-of-source-effect target sizing ------------------------------------

void sweepTargetSize(Writer& w)
{
    w.section("target size");
    Rng r(0xF5u);
    for (int run = 0; run < 60; ++run) {
        const uint32_t width = 64;
        const uint32_t height = 48;
        FloatHandle h(width, height, 1);
        std::vector<uint8_t> block = camera::floatBlock();
        const uint32_t rec = mt_calib::kLensRangeRecord;
        mt_calib::write<float>(block.data(), rec + mt_calib::kLrSseRatioCoeff, static_cast<float>(r.in(5, 40)) * 0.1f);
        mt_calib::write<float>(block.data(), rec + mt_calib::kLrSseExpCoeff, static_cast<float>(r.in(5, 20)) * 0.1f);
        mt_calib::write<float>(block.data(), rec + mt_calib::kLrTagDiameter, r.chance(30) ? 1.0f : static_cast<float>(r.in(1, 8)));
        mt_calib::write<float>(block.data(), rec + mt_calib::kLrCalibObjDiameter, static_cast<float>(r.in(0, 20)));
        mt_calib::write<float>(block.data(), rec + mt_calib::kLrPSegThrd, static_cast<float>(r.in(10, 200)));
        mt_calib::write<uint8_t>(block.data(), mt_calib::kSseFactorMin, static_cast<uint8_t>(r.in(0, 127)));
        camera::installFloat(h.raw(), block.data(), 0);
        // One draw gives the whole background a single gray; drawing per pixel would take 3072
        // values from the sequence.
        std::vector<uint16_t> frame(width * height, static_cast<uint16_t>(r.in(2000, 3000)));
        const int objects = static_cast<int>(r.in(0, 4));
        for (int o = 0; o < objects; ++o) {
            // The corner lies at least two pixels inside the far edges, and the loops below cut
            // off what sticks out: an object from x = 60 with width 20 ends at column 63.
            const uint32_t x0 = static_cast<uint32_t>(r.in(0, width - 2));
            const uint32_t y0 = static_cast<uint32_t>(r.in(0, height - 2));
            const uint32_t ow = static_cast<uint32_t>(r.in(1, 20));
            const uint32_t oh = static_cast<uint32_t>(r.in(1, 20));
            // Objects may overlap, and a later one overwrites an earlier one. A gray of 3000 can
            // equal the background, in which case the object cannot be told apart from it.
            const uint16_t g = static_cast<uint16_t>(r.in(3000, 9000));
            for (uint32_t y = y0; y < std::min(height, y0 + oh); ++y) {
                for (uint32_t x = x0; x < std::min(width, x0 + ow); ++x) frame[y * width + x] = g;
            }
        }
        // One run in twenty holds a single pixel one above the largest 14-bit gray.
        if (r.chance(5)) frame[r.in(0, width * height - 1)] = 16384;
        MT_HANDLE* hh = h.get();
        // The handle gets a bare pointer to this local vector, so the frame must be neither
        // resized nor destroyed before the last call of the run.
        hh->sseFrame.frame = frame.data();
        hh->sseFrame.one = 1.0f;
        hh->sseFrame.two = 2.0f;
        hh->sseFrame.preObjDiameter = 65535.0f;
        hh->sseFrame.diameter204 = hh->sseFrame.diameter208 = hh->sseFrame.diameter212 = 65535.0f;
        // The upper ends are the full width and height, so the point can lie one past the last
        // column or row. The key values further down stop one earlier.
        hh->sseFrame.mtPointX = static_cast<uint16_t>(r.in(0, width));
        hh->sseFrame.mtPointY = static_cast<uint16_t>(r.in(0, height));
        hh->sseFrame.targetGray = static_cast<uint16_t>(r.in(2000, 9000));
        const int32_t live = r.chance(30) ? 1 : 0;
        camera::setFloatKey(h.raw(), mt_key::kLivBodyFlag, live);
        camera::setFloatKey(h.raw(), mt_key::kSseCompFlag, 1);
        camera::setFloatKey(h.raw(), mt_key::kFsMapFlag, r.chance(70) ? 1 : 0);
        camera::setFloatKey(h.raw(), mt_key::kPointX, static_cast<int32_t>(r.in(0, width - 1)));
        camera::setFloatKey(h.raw(), mt_key::kPointY, static_cast<int32_t>(r.in(0, height - 1)));
        // Four runs in five use level 6; the rest draw 0 to 4, so that the prints of the lower
        // levels are covered too.
        const int32_t level = r.chance(20) ? static_cast<int32_t>(r.in(0, 4)) : 6;
        camera::setFloatKey(h.raw(), mt_key::kDebugLevel, level);
        int32_t rc = 0;
        int32_t rc2 = 0;
        // A mark for a factor that was never written; it would print as bf800000.
        float factor = -1.0f;
        const std::string text = capturedStdout([&] {
            // The target is sized before the compensation factor is asked for, on the same handle,
            // so the second call sees what the first one stored. Both run even if the first fails.
            rc = MT_TargetSizeCal(h.raw());
            rc2 = MT_SSECompParamCal(h.raw(), 0, &factor);
        });
        w.line("run %d live %d level %d: rc=%d,%d factor=%08x bkg=%u labels=%u pre=%08x,%08x mask=%016llx map=%016llx",
               run, live, level, rc, rc2, bits(factor), hh->bkgGray, hh->sseTable1[0], bits(hh->sseFrame.preObjDiameter),
               bits(hh->ssePreObjDiameter),
               static_cast<unsigned long long>(fnv(hh->targetMask, width * height)),
               static_cast<unsigned long long>(fnv(hh->fsMap, width * height * sizeof(float))));
        w.printed(text);
        // Covers bytes 48 to 215 of the record. The offsets are plain numbers, so a change in the
        // record's layout has to be carried over here by hand.
        w.line("frame record %016llx fields %016llx",
               static_cast<unsigned long long>(fnv(reinterpret_cast<const uint8_t*>(&hh->sseFrame) + 48, 216 - 48)),
               static_cast<unsigned long long>(floatFields(h.raw())));
        MT_POINT p = camera::floatPoint(5000);
        int32_t prc = 0;
        // The call sits inside the capture, so prc has its value only once this statement is
        // finished; the point line must come after it.
        w.printed(capturedStdout([&] { prc = MT_Process(h.raw(), 0, &p); }));
        floatPointLine(w, "pt", prc, p);
    }
    float factor = 0.0f;
    w.line("null %d %d", MT_TargetSizeCal(nullptr), MT_SSECompParamCal(nullptr, 0, &factor));
}

}  // namespace

// Runs the sweeps in a fixed order and returns the sections they wrote. The writer holds on to
// out, so out must outlive it. The random sweeps seed their own generators, so a change in one
// does not shift the draws of another; their order here decides the order of the sections.
std::vector<Section> runSweep()
{
    std::vector<Section> out;
    Writer w(out);
    sweepHandles(w);
    sweepConfig(w);
    // Four passes cover both processing functions with both camera models; the fixed-point library
    // has one of each and needs a single pass.
    sweepCameraFloat(w, MT_Process, "MT_Process", camera::Model::FourthPower);
    sweepCameraFloat(w, MT_Process, "MT_Process", camera::Model::Planck);
    sweepCameraFloat(w, MT_Process_OL, "MT_Process_OL", camera::Model::FourthPower);
    sweepCameraFloat(w, MT_Process_OL, "MT_Process_OL", camera::Model::Planck);
    sweepCameraFixed(w);
    sweepPrints(w);
    sweepCalib(w);
    sweepClone(w);
    sweepLines(w);
    sweepRandomFloat(w);
    sweepRandomFixed(w);
    sweepTargetSize(w);
    return out;
}

}  // namespace core_sweep
