/*
 * Wraps single library calls as recorded operations. Each op here gives Recorder::call a heading
 * that names the inputs and a lambda that makes the call and returns its outcome as text.
 * Out-parameters are filled with marks inside the lambda, so that a value the call did not write
 * can be recognised. The create and clone ops also hand the new object to their caller.
 * probeCalculator strings the ops together on one calculator, where earlier steps set the state
 * that later ones meet.
 */
#include "tests/interface_sweep/Ops.h"

#include <limits>

namespace interface_sweep {

// Records "made" or "null" and returns the calculator, which the caller then owns. A refused
// description gives an empty pointer, so callers must test it. The lambda fills c by reference, so
// r.call has to run it before returning.
std::unique_ptr<ITempCalculator> opCreate(Recorder& r, const TempInitParameters& p, const mResolution& size,
                                          const std::string& what)
{
    std::unique_ptr<ITempCalculator> c;
    r.call(format("create %s %ux%u {", what.c_str(), size.width, size.height) + init(p) + "}", [&] {
        c.reset(CalculatorFactroy::create(p, size));
        return std::string(c ? "made" : "null");
    });
    return c;
}

// The heading describes the frame by size and digest and is built before the factory call, so it
// shows the frame as it was given.
std::unique_ptr<ITempCalculator> opCreate(Recorder& r, const TempInitParameters& p, const RawDataInfo& frame,
                                          const std::string& what)
{
    std::unique_ptr<ITempCalculator> c;
    r.call("create " + what + " frame " + raw(frame) + " {" + init(p) + "}", [&] {
        c.reset(CalculatorFactroy::create(p, frame));
        return std::string(c ? "made" : "null");
    });
    return c;
}

// Takes ownership of the raw pointer from clone(); the copy may be empty and lives independently
// of the unique_ptr that holds the original.
std::unique_ptr<ITempCalculator> opClone(Recorder& r, const ITempCalculator& c, const std::string& what)
{
    std::unique_ptr<ITempCalculator> copy;
    r.call(what, [&] {
        copy.reset(c.clone());
        return std::string(copy ? "made" : "null");
    });
    return copy;
}

void opGrayOfTemp(Recorder& r, ITempCalculator& c, int32_t t)
{
    r.call(format("gray t=%d", t), [&] {
        uint16_t g = kFill16;
        const bool ok = c.gray(g, t);
        return res(ok) + " g=" + std::to_string(g);
    });
}

void opPixelGray(Recorder& r, ITempCalculator& c, const Coordinate2D& p)
{
    r.call("gray at " + coord(p), [&] {
        uint16_t g = kFill16;
        const bool ok = c.gray(g, p);
        return res(ok) + " g=" + std::to_string(g);
    });
}

namespace {

// Prepares the output vector in one of four starting states, to show whether the measuring call
// resizes, overwrites or appends. For n = 3, Empty has no entries, Exact has 3, Longer has 6, and
// Reserved has none but room for at least 10.
std::vector<MeasurementPoint> outArray(Out out, size_t n)
{
    const MeasurementPoint fill{{7, 7}, kFill32};
    std::vector<MeasurementPoint> v;
    switch (out) {
        case Out::Empty: break;
        case Out::Exact:
            v.assign(n, fill);
            v.shrink_to_fit();
            break;
        case Out::Longer: v.assign(n + 3, fill); break;
        // The extra 4 leaves spare room even when the point list is empty.
        case Out::Reserved: v.reserve(2 * n + 4); break;
    }
    return v;
}

const char* outName(Out out)
{
    switch (out) {
        case Out::Empty: return "empty";
        case Out::Exact: return "exact";
        case Out::Longer: return "longer";
        case Out::Reserved: return "reserved";
    }
    return "?";
}

// Adds " spare" when capacity exceeds size, which tells a vector filled within its reserved room
// from one that fits exactly.
std::string outText(const std::vector<MeasurementPoint>& v)
{
    return points(v) + (v.capacity() == v.size() ? "" : " spare");
}

}  // namespace

void opMeasure(Recorder& r, ITempCalculator& c, const PointList& pts, const std::string& what, Form form, Out out)
{
    r.call(format("measure%s %s out=%s ", form == Form::Shared ? "(shared)" : "", what.c_str(), outName(out)) +
               coords(pts),
           [&] {
               std::vector<MeasurementPoint> v = outArray(out, pts.size());
               bool ok;
               if (form == Form::Shared) {
                   // The pointer type selects the other measure overload; the list is a copy, so
                   // pts itself is not shared with the calculator.
                   const ITempCalculator::PointListPtr list = std::make_shared<PointList>(pts);
                   ok = c.measure(v, list);
               } else {
                   ok = c.measure(v, pts);
               }
               return res(ok) + " " + outText(v);
           });
}

void opMeasureSpecial(Recorder& r, ITempCalculator& c, const PointList& pts, const std::string& what, Form form,
                      Out out)
{
    r.call(format("special%s %s out=%s ", form == Form::Shared ? "(shared)" : "", what.c_str(), outName(out)) +
               coords(pts),
           [&] {
               std::vector<MeasurementPoint> v = outArray(out, pts.size());
               Special s;
               // The marks sit at (9,9), while outArray uses (7,7), so an untouched special point
               // cannot be mistaken for an untouched list entry copied into it.
               s.minPoint = {{9, 9}, kFill32};
               s.maxPoint = {{9, 9}, kFill32};
               s.minGray = s.maxGray = s.avgGray = kFill16;
               s.avgTemperature = kFill32;
               bool ok;
               if (form == Form::Shared) {
                   const ITempCalculator::PointListPtr list = std::make_shared<PointList>(pts);
                   ok = c.measureWithSpecialPt(v, s, list);
               } else {
                   ok = c.measureWithSpecialPt(v, s, pts);
               }
               return res(ok) + " " + special(s) + " " + outText(v);
           });
}

void opKeys(Recorder& r, ITempCalculator& c)
{
    r.call("getConfig 0..70", [&] {
        std::string s;
        for (int32_t key = 0; key <= 70; ++key) {
            int32_t v = kFill32;
            // The condition runs first, so v is read after the call. An accepted key adds its
            // value, a refused one "x", and a refused key that still wrote 5 adds "x5".
            s += c.getConfig(v, key) ? " " + std::to_string(v) : " x" + (v == kFill32 ? std::string() : std::to_string(v));
        }
        // Drops the leading blank; the loop adds text for every key, so s is not empty here.
        return s.substr(1);
    });
}

void opKey(Recorder& r, ITempCalculator& c, int32_t key)
{
    r.call(format("getConfig %d", key), [&] {
        int32_t v = kFill32;
        const bool ok = c.getConfig(v, key);
        return res(ok) + " v=" + std::to_string(v);
    });
}

void opCalibVersion(Recorder& r, ITempCalculator& c)
{
    r.call("calibFileVersion", [&] {
        mVersion v;
        // Fields the call leaves alone print as 90.
        v.major = v.minor = v.revision = v.year = v.month = v.day = 0x5A;
        const bool ok = c.calibFileVersion(v);
        return res(ok) + " " + version(v);
    });
}

void opInitConfig(Recorder& r, ITempCalculator& c, const TempInitParameters& given)
{
    r.call("initConfig", [&] {
        TempInitParameters p;
        p.sensorType = 0x5A5A;
        const bool ok = c.initConfig(p);
        // The last word tells whether the returned calibration block uses the buffer given at
        // creation or another one.
        return res(ok) + " " + init(p) + " " + sharing(p.calibFile, given.calibFile);
    });
}

void opConvertExpert(Recorder& r, ITempCalculator& c, const MeasureExpertParameters& e)
{
    r.call("convertExpertConfig {" + expert(e) + "}", [&] {
        float out[3] = {kFillFloat, kFillFloat, kFillFloat};
        // No result is recorded for this call, so the fill values are the only sign of a slot it
        // skipped.
        c.convertExpertConfig(out, e);
        return f32(out[0]) + " " + f32(out[1]) + " " + f32(out[2]);
    });
}

void opTruncation(Recorder& r, ITempCalculator& c, float t)
{
    r.call("tempTruncation " + f32(t), [&] { return std::to_string(c.tempTruncation(t)); });
}

void opCreateTable(Recorder& r, ITempCalculator& c)
{
    r.call("createTemperatureTable", [&] {
        const SharedBlock table = c.createTemperatureTable();
        // Read after the creation, so the line shows whether the new table is also the one the
        // calculator now holds.
        const SharedBlock installed = c.temperatureTable();
        return block(table) + " installed=" + block(installed);
    });
}

void opStored(Recorder& r, ITempCalculator& c)
{
    r.call("stored", [&] {
        return format("sse=%d ", c.isSSEEnabled() ? 1 : 0) + raw(c.rawDataInfo()) +
               " table=" + block(c.temperatureTable());
    });
}

void opAverage(Recorder& r, ITempCalculator& c, const Special& in)
{
    r.call("measureAvgTemperature {" + special(in) + "}", [&] {
        // Works on a copy, because in is const and the heading has already printed the values
        // before the call.
        Special s = in;
        const bool ok = c.measureAvgTemperature(s);
        return res(ok) + " " + special(s);
    });
}

// Queries the calculator first as created, then with camera state and object parameters, then with
// a frame, and last through a clone. The order matters: moving a setter changes what the later
// queries record.
void probeCalculator(Recorder& r, ITempCalculator& c, int32_t version, const TempInitParameters& given,
                     const mResolution& size)
{
    opInitConfig(r, c, given);
    opStored(r, c);
    opModelConfig(r, c);
    opExpertConfig(r, c);
    opKeys(r, c);
    opCalibVersion(r, c);
    opTruncation(r, c, 25.04f);
    opCalculateGray(r, c, 3000);
    opGrayOfTemp(r, c, 30 * 8192);
    // Lines for the frame width, within reason for the widths no handle takes.
    opSetModel(r, c, cameraState(version, size.width <= 100000 ? size.width : 64));
    opSetExpert(r, c, cameraObject());
    // Gray 3000 and 30 degC were also asked before the setters, so the two answers show what the
    // settings change.
    for (uint16_t g : {3000, 6000, 12000, 16383}) opCalculateGray(r, c, g);
    for (int32_t t : {30 * 8192, 120 * 8192}) opGrayOfTemp(r, c, t);
    const PointList three{{0, 0}, {3, 2}, {5, 5}};
    opMeasure(r, c, three, "no frame");
    // From 8 x 8 on, all the points used below lie inside the frame; the upper bound keeps the
    // scene to 2 MiB.
    if (size.width >= 8 && size.height >= 8 && size.width <= 1024 && size.height <= 1024) {
        opChangeSrc(r, c, sceneFrame(size.width, size.height), "scene");
        opMeasure(r, c, three, "frame");
        // In a 64 x 64 scene the middle two are (16,32), the centre of the warm body, and (32,16),
        // the hot spot.
        opMeasureSpecial(r, c, {{1, 1}, {size.width / 4, size.height / 2}, {size.width / 2, size.height / 4}, {7, 7}},
                         "frame");
        opCalculatePixel(r, c, {size.width / 4, size.height / 2});
        opPixelGray(r, c, {size.width / 4, size.height / 2});
    }
    opCreateTable(r, c);
    std::unique_ptr<ITempCalculator> copy = opClone(r, c);
    if (copy) {
        // The original was asked for the same gray above, so the two lines can be compared.
        opCalculateGray(r, *copy, 6000);
        opStored(r, *copy);
    }
    // Repeats the key query from the start, so that values changed by the steps between show up.
    opKeys(r, c);
}

}  // namespace interface_sweep
