// The library functions, the analyzer (lifecycle, forwarding, debug dumps,
// region statistics), the gray calculator and the report writer.

#include <climits>
#include <cstring>
#include <limits>
#include <thread>

#include <TavixSDK/GrayCalculator.h>
#include <TavixSDK/MeasureRule.h>
#include <TavixSDK/RegionFactory.h>
#include <TavixSDK/TavixTA.h>
#include <TavixSDK/TempAnalyzer.h>
#include <TavixSDK/TempMatrix.h>
#include <TavixSDK/TempPrinter.h>

#include "tests/interface_sweep/Families.h"
#include "tests/interface_sweep/Ops.h"
#include "tests/interface_sweep/Shapes.h"
#include "tests/support/Scene.h"

namespace interface_sweep {
namespace {

// The width matches the 64 passed to cameraState and the size matches the 64x48 scene frames, so a
// calculator made with it can take both.
constexpr mResolution kSmall{64, 48};

std::string vname(int32_t version) { return "v" + std::to_string(version); }

// The constructor runs inside the recorded call, so whatever it logs or sets as last error appears
// under this line. It has no return value, hence the fixed "made": a refused description can show
// only in those side effects. The pointer is declared outside the lambda to outlive it.
std::unique_ptr<TempAnalyzer> makeAnalyzer(Recorder& r, const TempInitParameters& p, const mResolution& size,
                                           const std::string& what)
{
    std::unique_ptr<TempAnalyzer> a;
    r.call(format("analyzer %s %ux%u {", what.c_str(), size.width, size.height) + init(p) + "}", [&] {
        a.reset(new TempAnalyzer(p, size));
        return std::string("made");
    });
    return a;
}

// The same with a frame given at construction, so pixels can be asked for without a changeSrc
// before.
std::unique_ptr<TempAnalyzer> makeAnalyzer(Recorder& r, const TempInitParameters& p, const RawDataInfo& frame,
                                           const std::string& what)
{
    std::unique_ptr<TempAnalyzer> a;
    r.call("analyzer " + what + " frame " + raw(frame) + " {" + init(p) + "}", [&] {
        a.reset(new TempAnalyzer(p, frame));
        return std::string("made");
    });
    return a;
}

// With sse, the float versions get a block whose compensation applies and
// the scene without the grays beyond 14 bits, which target sizing refuses.
std::unique_ptr<TempAnalyzer> cameraAnalyzer(Recorder& r, int32_t version, uint32_t w = 64, uint32_t h = 48,
                                             uint8_t sse = 0)
{
    // Only a version that isInteger rejects gets the special block, and only with sse on; the
    // other combinations use the plain description.
    TempInitParameters p = sse != 0 && !isInteger(version) ? description(version, sseBlock(kSseCalibratedAt8))
                                                           : description(version);
    p.sseEnabled = sse;
    // The last argument of sceneFrame is true only without sse; it decides whether the scene
    // contains the grays beyond 14 bits. The camera state below is built for the same width as the
    // frame, so both must change together.
    std::unique_ptr<TempAnalyzer> a = makeAnalyzer(r, p, sceneFrame(w, h, 0, sse == 0), "camera " + vname(version));
    opSetModel(r, *a, cameraState(version, w));
    opSetExpert(r, *a, cameraObject());
    return a;
}

// clone() hands over a raw pointer, and reset() makes this function its owner before the result is
// read. A null clone would be recorded as "null".
std::unique_ptr<TempAnalyzer> opCloneAnalyzer(Recorder& r, const TempAnalyzer& a)
{
    std::unique_ptr<TempAnalyzer> copy;
    r.call("analyzer clone", [&] {
        copy.reset(a.clone());
        return std::string(copy ? "made" : "null");
    });
    return copy;
}

// The size is set to 7 first, so a call that leaves the block alone shows 7 rather than a
// plausible 0.
void opAnalyzerTable(Recorder& r, TempAnalyzer& a)
{
    r.call("temperatureTable", [&] {
        SharedBlock t;
        t.size = 7;
        const bool ok = a.temperatureTable(t);
        return res(ok) + " " + block(t);
    });
}

// One operation for three calls: a negative mode uses the form without an argument, 0 switches off
// and any other value switches on. The empty result makes finish() leave out the colon, so the
// line holds just the name and the last error.
void opPrintEnable(Recorder& r, TempAnalyzer& a, int mode)
{
    r.call(mode < 0 ? "enableAlgorithmPrint" : mode ? "setAlgorithmPrintEnable 1" : "setAlgorithmPrintEnable 0", [&] {
        if (mode < 0) {
            a.enableAlgorithmPrint();
        } else {
            a.setAlgorithmPrintEnable(mode != 0);
        }
        return std::string();
    });
}

// Statistics with every field filled, so that the fields a call leaves alone show.
MeasurementStats filledStats()
{
    MeasurementStats s;
    s.maxGray = s.minGray = s.avgGray = s.centerGray = kFill16;
    s.maxPoint = s.minPoint = s.centerPoint = MeasurementPoint{{9, 9}, kFill32};
    s.avgTemperature = kFill32;
    // Two entries are already in the list, so a call that appends to it shows a different list
    // from one that replaces it.
    s.points.assign(2, MeasurementPoint{{8, 8}, kFill32});
    return s;
}

// Picks the temperatures asked of a region's gray calculator: both ends of its range, the middle,
// a little outside each end, fixed values and the integer limits. With a range of 20 * 8192 to 50
// * 8192 the first five are 163840, 409600, 286720, 122880 and 450560.
std::vector<int32_t> grayQueryTemperatures(const MeasurementStats& s)
{
    // Held in 64 bits because a refused region may leave arbitrary values here: the sum and the
    // steps of 5 * 8192 could overflow 32 bits. The outer two are clamped to the int32_t range
    // before the cast.
    const int64_t lo = s.minPoint.temperature, hi = s.maxPoint.temperature;
    std::vector<int32_t> t{s.minPoint.temperature, s.maxPoint.temperature, static_cast<int32_t>((lo + hi) / 2),
                           static_cast<int32_t>(std::max<int64_t>(lo - 5 * 8192, INT32_MIN)),
                           static_cast<int32_t>(std::min<int64_t>(hi + 5 * 8192, INT32_MAX))};
    for (int32_t c : {-40, 0, 25, 60, 120, 200}) t.push_back(c * 8192);
    t.push_back(INT32_MIN);
    t.push_back(INT32_MAX);
    return t;
}

// out is filled beforehand, so a failed query shows whether it cleared the gray or left it alone.
// The two leading spaces place the line under the calculator it belongs to.
void opGrayCalc(Recorder& r, const GrayCalculator& g, int32_t t)
{
    r.call(format("  gray t=%d", t), [&] {
        uint16_t out = kFill16;
        const bool ok = g.gray(out, t);
        return res(ok) + " g=" + std::to_string(out);
    });
}

// regionStats and regionStatsETC of one region, the gray calculator asked
// around the region's range, and regionStats again into the same statistics.
void measureRegion(Recorder& r, TempAnalyzer& a, const std::string& name, const std::shared_ptr<Region>& region,
                   bool again)
{
    // Both calls get filled statistics of their own, so neither sees the results of the other.
    MeasurementStats s = filledStats();
    r.call("regionStats " + name, [&] {
        const bool ok = a.regionStats(s, region);
        return res(ok) + " " + stats(s);
    });
    // s is deliberately not filled again: the second call starts from what the first one left,
    // which shows whether points or extremes carry over.
    if (again) {
        r.call("regionStats again " + name, [&] {
            const bool ok = a.regionStats(s, region);
            return res(ok) + " " + stats(s);
        });
    }
    MeasurementStats e = filledStats();
    // Declared outside the lambda because the queries below use it after the recorded call has
    // ended.
    GrayCalculator g;
    r.call("regionStatsETC " + name, [&] {
        g = a.regionStatsETC(e, region);
        return std::string(g ? "calculator " : "empty ") + stats(e);
    });
    // The queries run even for an empty calculator, and for a refused region they start from
    // whatever e holds then. That is why grayQueryTemperatures must cope with any pair of values.
    for (int32_t t : grayQueryTemperatures(e)) opGrayCalc(r, g, t);
}

}  // namespace

// ---- the library as a whole -------------------------------------------------

void sweepLibrary(Recorder& r)
{
    r.section("library");
    r.call("version", [] { return version(TavixTA::version()); });
    // The recorder primes the last error on its own thread only, so the new thread reads the value
    // a thread starts with. The join comes before code is read; without it the two threads would
    // race.
    r.call("lastError of a new thread", [] {
        uint32_t code = 1;
        std::thread t([&] { code = TavixTA::lastError(); });
        t.join();
        return format("%08X", code);
    });
    // keep holds the first block while b allocates again. The kept size, and a use count of 1 or
    // 2, tell whether the second allocation left the earlier block with its holder or went on
    // sharing it.
    r.call("SharedBlock allocate 16", [] {
        SharedBlock b;
        b.allocate(16);
        SharedBlock keep = b;
        b.allocate(4);
        return format("size=%llu data=%d kept=%llu shared=%ld", static_cast<unsigned long long>(b.size), b.data ? 1 : 0,
                      static_cast<unsigned long long>(keep.size), static_cast<long>(keep.data.use_count()));
    });
    // Tells whether an allocation of no bytes still yields a pointer, a state the table calls of
    // sweepAnalyzerForwarding also pass in.
    r.call("SharedBlock allocate 0", [] {
        SharedBlock b;
        b.allocate(0);
        return format("size=%llu data=%d", static_cast<unsigned long long>(b.size), b.data ? 1 : 0);
    });

    // The levels of the mask: one failing call (Error) and one flagged
    // conversion (Warning) at each.
    std::unique_ptr<ITempCalculator> c = opCreate(r, description(1), kSmall, "camera v1");
    // The camera state and object are set before the mask loop, so the records of these two calls
    // appear once and at the full level.
    opSetModel(r, *c, cameraState(1, 64));
    opSetExpert(r, *c, cameraObject());
    // Two pixels at four bytes each make 8 bytes, zeroed so that the matrix has known contents.
    // The point (5, 5) used below lies outside this 2x1 image.
    IRDataInfo image;
    image.width = 2;
    image.height = 1;
    image.data.allocate(8);
    std::memset(image.data.data.get(), 0, 8);
    TempMatrix matrix(image);
    // The list ends with 0xF, the mask the recorder opens its log with. Keep it last: later
    // sections would otherwise be logged at another level.
    for (uint32_t mask : {0x0u, 0x1u, 0x2u, 0x4u, 0x8u, 0x10u, 0xCu, 0x3u, 0x1Fu, 0x20u, 0xFFFFFFFFu, 0xFu}) {
        r.call(format("setLogLevel %X", mask), [&] {
            TavixTA::setLogLevel(static_cast<VerboseLevel>(mask));
            return std::string();
        });
        r.call("  matrix temp outside", [&] {
            int32_t t = kFill32;
            return res(matrix.temp(t, {5, 5})) + " t=" + std::to_string(t);
        });
        opGrayOfTemp(r, *c, 1000 * 8192);
    }

    // Records go to the file last set, and come back when it is set again.
    const std::filesystem::path other = std::filesystem::absolute("other.log");
    // A second capture reads the other file, since the recorder watches only its own log. Records
    // that go to other.log therefore do not appear below the calls that caused them and must be
    // asked for explicitly.
    tavix_test::LogCapture otherLog(other);
    r.call("setOutputFilePath other.log", [&] {
        TavixTA::setOutputFilePath(other.string());
        return std::string();
    });
    r.call("  matrix temp outside", [&] {
        int32_t t = kFill32;
        return res(matrix.temp(t, {5, 5}));
    });
    r.call("  records in other.log", [&] {
        std::string s;
        // Joined into one result string, so the records appear as part of this call's line.
        for (const tavix_test::LogRecord& l : otherLog.take()) s += " [" + l.level + " " + l.file + ": " + l.message + "]";
        return s;
    });
    // Must follow the detour: the recorder reads only logFile(), so log records of every later
    // section would be missing if the path stayed on other.log.
    r.call("setOutputFilePath back", [&] {
        TavixTA::setOutputFilePath(r.logFile().string());
        return std::string();
    });
    r.call("  matrix temp outside", [&] {
        int32_t t = kFill32;
        return res(matrix.temp(t, {5, 5}));
    });
    // The records listed above were already taken, so the number counts what reached other.log
    // since then, after the path was set back.
    r.call("  records in other.log", [&] { return std::to_string(otherLog.take().size()); });
    std::error_code ignored;
    std::filesystem::remove(other, ignored);
}

// ---- analyzers ----------------------------------------------------------------

void sweepAnalyzerLifecycle(Recorder& r)
{
    r.section("analyzer lifecycle");
    for (int32_t v : kAllVersions) {
        r.note("%s", vname(v).c_str());
        const TempInitParameters p = description(v);
        // Built from a size alone, so the queries that follow run first without camera state,
        // object or frame. The same gray and pixel are asked again after the state is set, and the
        // pixel once more when the scene arrives, which separates the effect of each step.
        std::unique_ptr<TempAnalyzer> a = makeAnalyzer(r, p, kSmall, vname(v));
        opModelConfig(r, *a);
        opExpertConfig(r, *a);
        opAnalyzerTable(r, *a);
        opCalculateGray(r, *a, 5000);
        opCalculatePixel(r, *a, {16, 24});
        opSetModel(r, *a, cameraState(v, 64));
        opSetExpert(r, *a, cameraObject());
        opCalculateGray(r, *a, 5000);
        opCalculatePixel(r, *a, {16, 24});
        opChangeSrc(r, *a, sceneFrame(64, 48), "scene");
        opCalculatePixel(r, *a, {16, 24});
        opModelConfig(r, *a);

        // The second analyzer gets its frame at construction; its first pixel is asked before any
        // camera state is set.
        std::unique_ptr<TempAnalyzer> b = makeAnalyzer(r, p, sceneFrame(64, 48), vname(v));
        opCalculatePixel(r, *b, {48, 16});
        opSetModel(r, *b, cameraState(v, 64));
        opSetExpert(r, *b, cameraObject());
        opCalculatePixel(r, *b, {48, 16});
        std::unique_ptr<TempAnalyzer> copy = opCloneAnalyzer(r, *b);
        opModelConfig(r, *copy);
        opExpertConfig(r, *copy);
        opCalculatePixel(r, *copy, {48, 16});
        // Only b gets the warmer air, 40 * 8192 = 327680. The same pixel is then asked of b and of
        // its clone, so a clone that shared b's state would change along with it.
        MeasureModelParameters warm = cameraState(v, 64);
        warm.ambientTemperature = 40 * 8192;
        opSetModel(r, *b, warm, "warm air");
        opCalculatePixel(r, *b, {48, 16});
        opCalculatePixel(r, *copy, {48, 16});

        // Assignment from an analyzer of the next version, and to itself.
        const int32_t next = kAllVersions[(static_cast<size_t>(v) + 1) % 7];
        // The index above is v + 1 wrapped at 7, so version 6 takes the first entry. The source
        // therefore differs from a in version as well as in state, and the queries after the
        // assignment show which version answers.
        std::unique_ptr<TempAnalyzer> other = cameraAnalyzer(r, next);
        r.call("operator= from " + vname(next), [&] {
            *a = *other;
            return std::string();
        });
        opModelConfig(r, *a);
        opExpertConfig(r, *a);
        opCalculatePixel(r, *a, {48, 16});
        opCalculateGray(r, *a, 9000);
        // The reference makes both sides of the assignment the same object. The pixel asked
        // afterwards shows whether the state survived.
        TempAnalyzer& same = *a;
        r.call("operator= itself", [&] {
            *a = same;
            return std::string();
        });
        opCalculatePixel(r, *a, {48, 16});
        // The source is destroyed before the last query, so an answer that changes here would mean
        // that a still relied on something other owned.
        other.reset();
        opCalculatePixel(r, *a, {48, 16});

        r.note("refused descriptions");
        TempInitParameters bare = p;
        // An empty block takes the calibration away while the rest of the description stays valid.
        // The calls after it still run, to record how each of them answers in that state.
        bare.calibFile = SharedBlock();
        std::unique_ptr<TempAnalyzer> uncal = makeAnalyzer(r, bare, sceneFrame(64, 48), "no block");
        opSetModel(r, *uncal, cameraState(v, 64));
        opCalculatePixel(r, *uncal, {48, 16});
        opCalculateGray(r, *uncal, 5000);
        std::unique_ptr<TempAnalyzer> uncalCopy = opCloneAnalyzer(r, *uncal);
        opCalculateGray(r, *uncalCopy, 5000);
        // Assigns over an analyzer that already has calibration, frame and object, so the next
        // pixel shows whether any of the old state remains in use.
        r.call("operator= from uncalibrated", [&] {
            *b = *uncal;
            return std::string();
        });
        opCalculatePixel(r, *b, {48, 16});
        // A frame size of 0x0 is the "no handle" case. Setters, frame change, queries and clone
        // are all called on it, since a host may do so without checking first.
        std::unique_ptr<TempAnalyzer> none = makeAnalyzer(r, p, mResolution{0, 0}, "no handle");
        opSetModel(r, *none, cameraState(v, 64));
        opSetExpert(r, *none, cameraObject());
        opChangeSrc(r, *none, sceneFrame(64, 48), "scene");
        opCalculatePixel(r, *none, {1, 1});
        opCalculateGray(r, *none, 5000);
        std::unique_ptr<TempAnalyzer> noneCopy = opCloneAnalyzer(r, *none);
        opCalculateGray(r, *noneCopy, 5000);
        // Changes nothing but the zoom in an otherwise ordinary description, so any difference
        // from the calls above comes from that field.
        TempInitParameters zoom = p;
        zoom.opticalZoom = 2560;
        std::unique_ptr<TempAnalyzer> stopped = makeAnalyzer(r, zoom, sceneFrame(64, 48), "zoom 2560");
        opSetModel(r, *stopped, cameraState(v, 64));
        opCalculatePixel(r, *stopped, {1, 1});
    }
}

void sweepAnalyzerForwarding(Recorder& r)
{
    r.section("analyzer forwarding");
    for (int32_t v : kAllVersions) {
        r.note("%s", vname(v).c_str());
        std::unique_ptr<TempAnalyzer> a = cameraAnalyzer(r, v);
        // Has a resolution but no data. The real scene is set straight after, so the later pixel
        // queries do not depend on how this frame was taken.
        RawDataInfo empty;
        empty.resolution = {64, 48};
        opChangeSrc(r, *a, empty, "no data");
        opChangeSrc(r, *a, sceneFrame(64, 48), "scene");
        // The configuration is read back after this attempt and after the bad object below, which
        // shows whether a refused setting left the previous one in place or was stored in part.
        // Valid settings are restored before the table is examined.
        MeasureModelParameters noLines = cameraState(v, 64);
        noLines.additionalLines = SharedBlock();
        opSetModel(r, *a, noLines, "no lines");
        opModelConfig(r, *a);
        MeasureExpertParameters bad = cameraObject();
        bad.emissivity = 0xFFFFFFFFu;
        opSetExpert(r, *a, bad);
        opExpertConfig(r, *a);
        opSetModel(r, *a, cameraState(v, 64));
        opSetExpert(r, *a, cameraObject());
        opAnalyzerTable(r, *a);
        SharedBlock table;
        r.call("createTemperatureTable", [&] {
            // The size is filled with 3 to tell an untouched block from one that was reset.
            table.size = 3;
            const bool ok = a->createTemperatureTable(table);
            return res(ok) + " " + block(table);
        });
        // Read between creating and setting, so it shows whether creating a table also installs
        // it.
        opAnalyzerTable(r, *a);
        r.call("setTemperatureTable created", [&] { return res(a->setTemperatureTable(table)); });
        // Compares the block read back with the one handed in, to tell a shared table from a copy.
        r.call("temperatureTable", [&] {
            SharedBlock t;
            a->temperatureTable(t);
            return sharing(t, table);
        });
        opCalculatePixel(r, *a, {48, 16});
        opCalculatePixel(r, *a, {10, 10});
        // Describes the host's own block after two conversions. A change from the line recorded at
        // creation means the analyzer writes into the table it was given.
        r.call("table after two pixels", [&] { return block(table); });
        // One byte less and one byte more than 65536, and a tiny block. The bytes are zeroed so
        // that the text is repeatable if a block is accepted, and the stored table is read after
        // each attempt.
        for (uint64_t n : {65535ull, 65537ull, 4ull}) {
            SharedBlock odd;
            odd.allocate(n);
            std::memset(odd.data.get(), 0, n);
            r.call(format("setTemperatureTable of %llu bytes", static_cast<unsigned long long>(n)),
                   [&] { return res(a->setTemperatureTable(odd)); });
            opAnalyzerTable(r, *a);
        }
        SharedBlock sizeOnly;
        // Claims 65536 bytes without a pointer, so the size looks like that of a full table and
        // only the data is absent.
        sizeOnly.size = 65536;
        r.call("setTemperatureTable without data", [&] { return res(a->setTemperatureTable(sizeOnly)); });
        opAnalyzerTable(r, *a);
        // Puts the created table back first, so the attempt with 0 bytes starts from a stored
        // table and the read after it shows whether that table was dropped. The queries that
        // follow run in the resulting state.
        r.call("setTemperatureTable created again", [&] { return res(a->setTemperatureTable(table)); });
        SharedBlock zero;
        zero.allocate(0);
        r.call("setTemperatureTable of 0 bytes", [&] { return res(a->setTemperatureTable(zero)); });
        opAnalyzerTable(r, *a);
        opCalculatePixel(r, *a, {48, 16});
        opCalculateGray(r, *a, 5000);
        measureRegion(r, *a, "point", std::make_shared<PointRegion>(Coordinate2D{48, 16}), false);
        // Whatever the algorithm prints is collected under the call that printed it. Queries
        // follow each switch, and the last switch turns printing off, so the section for this
        // version ends without output enabled.
        opPrintEnable(r, *a, -1);
        opCalculateGray(r, *a, 5000);
        opPrintEnable(r, *a, 0);
        opCalculateGray(r, *a, 5000);
        opPrintEnable(r, *a, 1);
        opCalculatePixel(r, *a, {48, 16});
        opPrintEnable(r, *a, 0);
        opCalculatePixel(r, *a, {48, 16});
    }
}

void sweepAnalyzerDebug(Recorder& r)
{
    r.section("analyzer debug");
    for (int32_t v : kAllVersions) {
        // Comes before the analyzer is made, so each version starts without a dump directory and
        // the call that makes it is recorded anew.
        r.dropDumps();
        r.note("%s", vname(v).c_str());
        std::unique_ptr<TempAnalyzer> a = cameraAnalyzer(r, v);
        r.call("setDebugEnabled", [&] {
            a->setDebugEnabled();
            return std::string();
        });
        // The settings are the same ones cameraAnalyzer gave before debugging was on, so the two
        // calls differ only in what debugging adds to them.
        opSetModel(r, *a, cameraState(v, 64));
        // Negative values, integer limits and a missing lines block in one state, so the dumps
        // show how each field is written at its edges. The tiny state below covers small values
        // instead: its optical temperature is -8192 * 300 = -2457600.
        MeasureModelParameters odd = cameraState(v, 64);
        odd.ambientTemperature = -1;
        odd.humidity = 255;
        odd.opticalTemperature = INT32_MIN;
        odd.opticalTransmittance = INT32_MAX;
        odd.baseGray = -7;
        odd.reviseRate1 = 1000;
        odd.reviseRate2 = -1000;
        odd.additionalLines = SharedBlock();
        opSetModel(r, *a, odd, "odd, no lines");
        MeasureModelParameters tiny = cameraState(v, 64);
        tiny.ambientTemperature = 1;
        tiny.opticalTemperature = -8192 * 300;
        Lines shortLines;
        // Only 10 bytes of lines for a frame 64 wide, so the block has data but less than one byte
        // per column.
        shortLines.bytes = 10;
        tiny.additionalLines = linesBlock(64, shortLines);
        opSetModel(r, *a, tiny, "tiny, 10 bytes of lines");
        // Enabling twice and then setting the state again shows whether the second switch changes
        // anything.
        r.call("setDebugEnabled again", [&] {
            a->setDebugEnabled();
            return std::string();
        });
        opSetModel(r, *a, cameraState(v, 64));
        // The state is set on the clone before debugging is enabled there, so its dumps, or their
        // absence, show whether the switch is copied along. It is then enabled on the clone
        // itself.
        std::unique_ptr<TempAnalyzer> copy = opCloneAnalyzer(r, *a);
        opSetModel(r, *copy, cameraState(v, 64));
        r.call("clone setDebugEnabled", [&] {
            copy->setDebugEnabled();
            return std::string();
        });
        // Assignment is recorded in both directions: from an analyzer without debugging onto one
        // that has it, and further below from a debugging one onto a plain one. The state set
        // after each shows which side's switch holds.
        std::unique_ptr<TempAnalyzer> plain = cameraAnalyzer(r, v);
        r.call("operator= from an analyzer without debugging", [&] {
            *copy = *plain;
            return std::string();
        });
        opSetModel(r, *copy, cameraState(v, 64));
        r.call("setDebugEnabled after assignment", [&] {
            copy->setDebugEnabled();
            return std::string();
        });
        opSetModel(r, *copy, cameraState(v, 64));
        r.call("operator= from a debugging analyzer", [&] {
            *plain = *a;
            return std::string();
        });
        opSetModel(r, *plain, cameraState(v, 64));
        // Enabling is tried on an analyzer of size 0x0 too, followed by a state, to record both
        // calls without a handle.
        std::unique_ptr<TempAnalyzer> none = makeAnalyzer(r, description(v), mResolution{0, 0}, "no handle");
        r.call("setDebugEnabled without handle", [&] {
            none->setDebugEnabled();
            return std::string();
        });
        opSetModel(r, *none, cameraState(v, 64));
    }
}

void sweepAnalyzerRegions(Recorder& r)
{
    struct Config {
        int32_t version;
        uint8_t sse;
    };
    // The configurations cover every version from 0 to 6 without sse, then 1, 2 and 5 with it.
    // Each gets its own section, which also removes the dump directory.
    const Config configs[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {1, 1}, {2, 1}, {5, 1}};
    const uint32_t w = 96, h = 64;
    for (const Config& cfg : configs) {
        r.section("analyzer regions " + vname(cfg.version) + (cfg.sse ? " sse" : ""));
        std::unique_ptr<TempAnalyzer> a = cameraAnalyzer(r, cfg.version, w, h, cfg.sse);
        bool again = true;
        for (const ShapeCase& sc : shapeCases(w, h)) {
            // make() builds a fresh region here. again flips after each shape, so the repeated
            // regionStats call runs for every second shape, starting with the first; inserting a
            // shape shifts which of the later ones are repeated.
            measureRegion(r, *a, sc.name, sc.make(), again);
            again = !again;
        }
        r.note("regions of measure rules");
        // All five points lie inside the 96x64 frame, so a rule's outcome depends on its type and
        // number of points rather than on clipping.
        const std::vector<Coordinate2D> corners{{10, 12}, {60, 40}, {30, 50}, {80, 8}, {5, 60}};
        // Types 1 to 8 are the ones sweepPrinter uses with shape names; 0 and 9 lie on either side
        // of them. Each type is tried with too few or too many points for some shapes, as a prefix
        // of the corners of length 1, 2 or 5.
        for (uint32_t type = 0; type <= 9; ++type) {
            for (size_t n : {1u, 2u, 5u}) {
                MeasureRule rule;
                rule.type = type;
                rule.name = format("rule %u", type);
                rule.points.assign(corners.begin(), corners.begin() + static_cast<long>(n));
                rule.expertConfig = cameraObject();
                std::shared_ptr<Region> region;
                r.call(format("RegionFactory::create type %u, %zu points", type, n), [&] {
                    region = RegionFactory::create(rule);
                    return std::string(region ? "region" : "null");
                });
                // Types and counts for which the factory returns nothing stop here. A null region
                // has already been measured as the "none" shape.
                if (region) measureRegion(r, *a, rule.name, region, false);
            }
        }
        r.note("without a frame");
        // Gets a camera state but no frame and no object, so the statistics are asked for with
        // nothing to read pixels from.
        std::unique_ptr<TempAnalyzer> bare = makeAnalyzer(r, description(cfg.version), mResolution{w, h}, "no frame");
        opSetModel(r, *bare, cameraState(cfg.version, w));
        measureRegion(r, *bare, "rect small", std::make_shared<RectRegion>(Rectangle{{10, 10}, {20, 15}}), false);
        r.note("uncalibrated");
        TempInitParameters p = description(cfg.version);
        p.calibFile = SharedBlock();
        std::unique_ptr<TempAnalyzer> uncal = makeAnalyzer(r, p, sceneFrame(w, h), "no block");
        measureRegion(r, *uncal, "rect small", std::make_shared<RectRegion>(Rectangle{{10, 10}, {20, 15}}), false);
        r.note("frame data shorter than its rows");
        // 96 * 60 * 2 = 11520 bytes instead of 96 * 64 * 2 = 12288, so the last four rows are
        // missing. The rectangle covers rows 10 to 15, which the data does contain. This step
        // replaces the frame of a and so has to stay at the end.
        opChangeSrc(r, *a, sceneFrame(w, h, w * (h - 4) * 2), "short");
        measureRegion(r, *a, "rect small", std::make_shared<RectRegion>(Rectangle{{10, 10}, {20, 15}}), false);
    }
}

void sweepAnalyzerCamera(Recorder& r)
{
    r.section("analyzer regions camera");
    // Made once and used for all three versions, so differences between their results come from
    // the description and the settings.
    const RawDataInfo scene = tavix_test::scene::frame();
    for (int32_t v : {1, 2, 5}) {
        std::unique_ptr<TempAnalyzer> a = makeAnalyzer(r, description(v), scene, "camera " + vname(v));
        opSetModel(r, *a, cameraState(v, camera::kWidth));
        opSetExpert(r, *a, cameraObject());
        // Coordinates are fixed for a 640x512 frame: the full rectangle ends at (639, 511), as
        // does the line across. Another scene size needs new coordinates here.
        const std::pair<const char*, std::shared_ptr<Region>> regions[] = {
            {"full frame", std::make_shared<RectRegion>(Rectangle{{0, 0}, {639, 511}})},
            {"hot spot", std::make_shared<RectRegion>(Rectangle{{290, 440}, {310, 460}})},
            {"motor", std::make_shared<EllipseRegion>(Rectangle{{430, 325}, {570, 435}})},
            {"person", std::make_shared<EllipseRegion>(Rectangle{{90, 150}, {210, 450}})},
            {"pipe", std::make_shared<PolygonRegion>(std::vector<Coordinate2D>{{270, 100}, {570, 100}, {570, 140}, {270, 140}})},
            {"across", std::make_shared<LineRegion>(Coordinate2D{0, 0}, Coordinate2D{639, 511})},
            {"path", std::make_shared<FoldLineRegion>(std::vector<Coordinate2D>{{10, 500}, {300, 450}, {500, 380}, {630, 10}})},
            {"point", std::make_shared<PointRegion>(Coordinate2D{300, 450})},
        };
        for (const auto& reg : regions) measureRegion(r, *a, reg.first, reg.second, false);
    }
}

// ---- gray calculators -----------------------------------------------------------

void sweepGrayCalculator(Recorder& r)
{
    r.section("gray calculator");
    std::vector<int32_t> temps;
    // From -60 to 300 in steps of 15 gives 25 temperatures. The six added below bring the list to
    // 31, among them both integer limits and 20 * 8192 + 1, one above the first end of most lines.
    for (int32_t t = -60; t <= 300; t += 15) temps.push_back(t * 8192);
    for (int32_t t : {INT32_MIN, -2237645, -1, 1, 20 * 8192 + 1, INT32_MAX}) temps.push_back(t);

    GrayCalculator empty;
    // A calculator without a line is recorded first and asked once, as the reference for the
    // moved-from and cleared ones further down.
    r.call("default", [&] { return std::string(empty ? "line" : "empty"); });
    opGrayCalc(r, empty, 0);

    struct Line {
        uint16_t g1;
        int32_t t1;
        uint16_t g2;
        int32_t t2;
    };
    // Two points each: rising, the same two swapped, equal grays, equal temperatures and both
    // equal, where a slope may have nothing to divide by. The line from INT32_MIN to INT32_MAX
    // spans 2^32 - 1, more than a signed 32-bit difference can hold.
    const Line lines[] = {
        {3000, 20 * 8192, 5000, 50 * 8192}, {5000, 50 * 8192, 3000, 20 * 8192}, {3000, 20 * 8192, 3000, 50 * 8192},
        {3000, 20 * 8192, 5000, 20 * 8192}, {3000, 20 * 8192, 3000, 20 * 8192}, {0, INT32_MIN, 65535, INT32_MAX},
        {16384, 0, 1, 1},                   {1, -40 * 8192, 16383, 150 * 8192}, {9000, 90 * 8192, 3000, 20 * 8192 + 3},
    };
    for (const Line& l : lines) {
        GrayCalculator g(l.g1, l.t1, l.g2, l.t2);
        r.call(format("line (%u,%d)-(%u,%d)", l.g1, l.t1, l.g2, l.t2), [&] { return std::string(g ? "line" : "empty"); });
        for (int32_t t : temps) opGrayCalc(r, g, t);
    }

    for (int32_t v : kAllVersions) {
        r.note("calculator %s", vname(v).c_str());
        // Held by a shared pointer because the calculator form of GrayCalculator takes one. The
        // camera state and object are set before g is built.
        std::shared_ptr<ITempCalculator> c = opCreate(r, description(v), kSmall, "camera " + vname(v));
        opSetModel(r, *c, cameraState(v, 64));
        opSetExpert(r, *c, cameraObject());
        // The same two points as the first line above, now together with a temperature calculator,
        // so the answers can be compared with those of the plain line.
        GrayCalculator g(c, 3000, 20 * 8192, 5000, 50 * 8192);
        r.call("calculator form", [&] { return std::string(g ? "line" : "empty"); });
        for (int32_t t : temps) opGrayCalc(r, g, t);
        TempInitParameters bare = description(v);
        bare.calibFile = SharedBlock();
        std::shared_ptr<ITempCalculator> uncal = opCreate(r, bare, kSmall, "no block " + vname(v));
        GrayCalculator u(uncal, 3000, 20 * 8192, 5000, 50 * 8192);
        r.note("uncalibrated calculator %s", vname(v).c_str());
        // Every fourth temperature, indices 0 to 28, gives 8 queries. The plain lines above ask
        // all 31.
        for (size_t i = 0; i < temps.size(); i += 4) opGrayCalc(r, u, temps[i]);
    }
    GrayCalculator nul(std::shared_ptr<ITempCalculator>(), 3000, 20 * 8192, 5000, 50 * 8192);
    r.call("null calculator", [&] { return std::string(nul ? "line" : "empty"); });
    // Every third temperature gives 11 queries, and the last index, 30, is INT32_MAX, so one limit
    // is included.
    for (size_t i = 0; i < temps.size(); i += 3) opGrayCalc(r, nul, temps[i]);

    GrayCalculator a(3000, 20 * 8192, 5000, 50 * 8192);
    GrayCalculator b(std::move(a));
    // The source is asked on purpose after the move, both for its state and for a gray, to record
    // what a moved-from calculator answers.
    r.call("moved from", [&] { return std::string(a ? "line" : "empty"); });
    opGrayCalc(r, a, 30 * 8192);
    r.call("moved to", [&] { return std::string(b ? "line" : "empty"); });
    opGrayCalc(r, b, 30 * 8192);
    // Starts with a line of its own that differs from the one moved in. At 30 * 8192 a straight
    // line gives about 4916 for the old points and about 3667 for the new ones, so a line that was
    // not replaced would show.
    GrayCalculator c(1, 0, 16383, 100 * 8192);
    c = std::move(b);
    r.call("move-assigned", [&] { return std::string(c ? "line" : "empty") + " source " + (b ? "line" : "empty"); });
    opGrayCalc(r, c, 30 * 8192);
    opGrayCalc(r, b, 30 * 8192);
    // The move goes through a reference to the same object, and the query after it shows whether
    // the line survived.
    GrayCalculator& alias = c;
    c = std::move(alias);
    r.call("self move-assigned", [&] { return std::string(c ? "line" : "empty"); });
    opGrayCalc(r, c, 30 * 8192);
    // Replaces a filled calculator with a default one; the state and the query after it should be
    // read against the first two calls of this section.
    c = GrayCalculator();
    r.call("assigned empty", [&] { return std::string(c ? "line" : "empty"); });
    opGrayCalc(r, c, 30 * 8192);
}

// ---- the report writer ---------------------------------------------------------

namespace {

// reserved gets 77, so a field passed through from the rule can be recognised in the output. The
// object defaults to the camera's, and a rule that needs another passes it as the last argument.
MeasureRule rule(uint32_t type, const std::string& name, std::vector<Coordinate2D> points,
                 MeasureExpertParameters e = cameraObject())
{
    MeasureRule m;
    m.type = type;
    m.name = name;
    m.reserved = 77;
    m.points = std::move(points);
    m.expertConfig = e;
    return m;
}

// Puts a text of several lines on one transcript line: "a\nb\n" becomes "4 bytes |a |b". Without
// the final newline only the count changes, to 3, so the count is what tells the two apart.
std::string textLines(const std::string& text)
{
    std::string s = format("%zu bytes", text.size());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        s += " |" + text.substr(start, end - start);
        start = end + 1;
    }
    return s;
}

std::string params(const TempPrinter::MTLogParams& p)
{
    return format("int=%u sse=%u dtc=%u lens=%u sensor=%u trans=%s opt=%s amb=%s hum=%s base=%d res=%u grays=%u,%u,%u,%u "
                  "ratios=%d,%d,%d,%d ref=%s dist=%s emiss=%s",
                  p.integerAlgorithm, p.sseFlag, p.dtcFlag, p.lensType, p.sensorType, f32(p.opticalTransmittance).c_str(),
                  f32(p.opticalTemperature).c_str(), f32(p.ambientTemperature).c_str(), f32(p.humidity).c_str(),
                  p.baseGray, p.reserved, p.lensGrays[0], p.lensGrays[1], p.lensGrays[2], p.lensGrays[3],
                  p.lensRatios[0], p.lensRatios[1], p.lensRatios[2], p.lensRatios[3],
                  f32(p.reflectedTemperature).c_str(), f32(p.distance).c_str(), f32(p.emissivity).c_str());
}

// Runs the printer's calls for one set of rules. The analyzer is passed separately, and may be
// null, because its object is read back after the report.
void printerCalls(Recorder& r, TempPrinter& printer, TempAnalyzer* a, const std::vector<MeasureRule>& rules)
{
    // Text that is already there shows whether the report is appended or replaces it.
    std::string text = "before\n";
    r.call(format("outputTALog %zu rules", rules.size()), [&] {
        const bool ok = printer.outputTALog(text, rules);
        return res(ok) + " " + textLines(text);
    });
    // Rules carry objects of their own, so reading the analyzer's object here shows whether
    // writing the report left a different one behind.
    if (a != nullptr) opExpertConfig(r, *a);
    for (const MeasureRule& m : rules) {
        r.call("getMTLogParams " + m.name, [&] {
            TempPrinter::MTLogParams p;
            // Only these two fields are filled beforehand. A 23130 (0x5A5A) in the line means that
            // the call did not set the field.
            p.sensorType = 0x5A5A;
            p.reserved = 0x5A5A;
            const bool ok = printer.getMTLogParams(p, m);
            return res(ok) + " " + params(p);
        });
    }
    std::string mt = "untouched";
    r.call("outputMTLog", [&] {
        // With no rules a default-constructed one is passed, so the call is recorded for an empty
        // list as well.
        const bool ok = printer.outputMTLog(mt, rules.empty() ? MeasureRule() : rules[0]);
        return res(ok) + " " + textLines(mt);
    });
    // Uses default parameters and the same mt string, so it starts from what outputMTLog left
    // there and not from "untouched".
    r.call("outoutMTLog", [&] {
        TempPrinter::MTLogParams p;
        const bool ok = printer.outoutMTLog(mt, p);
        return res(ok) + " " + textLines(mt);
    });
}

}  // namespace

void sweepPrinter(Recorder& r)
{
    r.section("printer");
    // The rules are laid out for this size: "frame" ends at its last pixel and "outside" begins
    // inside, at (90, 60), and ends beyond it. The analyzers below are made with the same w and h.
    const uint32_t w = 96, h = 64;
    MeasureExpertParameters far = cameraObject();
    far.distance = 20 * 8192;
    far.emissivity = 32768;
    far.reflectedTemperature = -5 * 8192;
    MeasureExpertParameters bad = cameraObject();
    bad.emissivity = 0xFFFFFFFFu;
    bad.reflectedTemperature = 40 * 8192;
    // Later calls pick rules by index, so the order matters: 0 is "rect", 1 "frame", 2 "spot" and
    // 8 "frame2". Append new rules at the end.
    const std::vector<MeasureRule> rules = {
        rule(4, "rect", {{10, 10}, {20, 15}}),
        rule(1, "frame", {{0, 0}, {w - 1, h - 1}}, far),
        rule(2, "spot", {{w / 2, h / 4}}),
        rule(3, "line", {{2, 3}, {40, 30}}),
        rule(5, "polygon", {{5, 5}, {30, 8}, {12, 28}}),
        rule(6, "ellipse6", {{10, 10}, {30, 20}}),
        rule(7, "ellipse7", {{60, 10}, {90, 40}}, far),
        rule(8, "polyline", {{2, 2}, {20, 12}, {4, 22}}),
        rule(1, "frame2", {{0, 0}, {10, 10}}),
        rule(9, "unknown", {{1, 1}, {2, 2}}),
        rule(5, "too few", {{1, 1}, {2, 2}}),
        rule(4, "outside", {{90, 60}, {120, 80}}),
        rule(4, "bad object", {{10, 10}, {12, 12}}, bad),
        rule(4, "", {{20, 15}, {10, 10}}),
    };
    {
        // A printer without an analyzer goes through the same calls, with no object to read back.
        TempPrinter none(nullptr);
        printerCalls(r, none, nullptr, rules);
    }
    for (int32_t v : kAllVersions) {
        r.note("%s", vname(v).c_str());
        std::unique_ptr<TempAnalyzer> a = cameraAnalyzer(r, v, w, h);
        // The printer takes a plain pointer. The analyzer is declared first and so is destroyed
        // after the printers of this round.
        TempPrinter printer(a.get());
        printerCalls(r, printer, a.get(), rules);
        printerCalls(r, printer, a.get(), {});
        // Two rules of the frame type come before the rectangle, the reverse of their places in
        // the full list, so the output shows how far it depends on the order and number of rules.
        printerCalls(r, printer, a.get(), {rules[1], rules[8], rules[0]});
        TempPrinter copy(printer);
        // Starts with a null analyzer, so a report like the original's can only come from what the
        // assignment brought over.
        TempPrinter assigned(nullptr);
        assigned = copy;
        printerCalls(r, assigned, a.get(), {rules[2]});
    }
    // Runs the printer on an analyzer with an unusual description. Unlike cameraAnalyzer it sets
    // no object, so the analyzer keeps the one it was made with until the printer is called.
    const auto odd = [&](const std::string& name, TempInitParameters p, const mResolution& size) {
        r.note("%s", name.c_str());
        std::unique_ptr<TempAnalyzer> a = makeAnalyzer(r, p, size, name);
        opSetModel(r, *a, cameraState(p.algoVersion, w));
        // The "no handle" case has width 0 and skips the frame; the other descriptions get one
        // that matches w and h.
        if (size.width != 0) opChangeSrc(r, *a, sceneFrame(w, h), "scene");
        TempPrinter printer(a.get());
        printerCalls(r, printer, a.get(), {rules[0], rules[1]});
    };
    for (int32_t v : {1, 2, 5}) {
        TempInitParameters bare = description(v);
        bare.calibFile = SharedBlock();
        odd("no block " + vname(v), bare, {w, h});
        odd("no handle " + vname(v), description(v), {0, 0});
        TempInitParameters lens = description(v);
        lens.lensCalibEnabled = 1;
        // Gives each of the four entries its own value, grays of 1000 to 4000 and ratios of 20000
        // to 80000, so a swapped or dropped entry can be seen in the getMTLogParams line.
        for (int k = 0; k < 4; ++k) {
            lens.lensGrays[k] = 1000u * static_cast<uint32_t>(k + 1);
            lens.lensRatios[k] = 20000 * (k + 1);
        }
        lens.sseEnabled = 1;
        lens.tempDriftType = 1;
        odd("lens calibration, sse, drift " + vname(v), lens, {w, h});
    }
}

}  // namespace interface_sweep
