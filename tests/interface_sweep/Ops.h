#pragma once
// Recorded operations: each runs one call of the interface through the
// recorder with every out-parameter filled beforehand, and writes the result
// and the out-parameters. The templates serve both a calculator and an
// analyzer, which share these operations' names and forms.

#include <memory>
#include <string>
#include <vector>

#include <TavixSDK/CalculatorFactroy.h>
#include <TavixSDK/ITempCalculator.h>
#include <TavixSDK/TempAnalyzer.h>
#include <TavixSDK/TempMatrix.h>

#include "tests/interface_sweep/Format.h"
#include "tests/interface_sweep/Inputs.h"
#include "tests/interface_sweep/Recorder.h"

namespace interface_sweep {

using PointList = std::vector<Coordinate2D>;
using Special = ITempCalculator::MeasureSpecialPoints;

// A matrix entry in both units.
inline void opTemp(Recorder& r, TempMatrix& m, const Coordinate2D& p)
{
    r.call("temp at " + coord(p), [&] {
        int32_t t = kFill32;
        float f = kFillFloat;
        const bool ok = m.temp(t, p);
        const bool okf = m.temp(f, p);
        return res(ok) + " t=" + std::to_string(t) + " " + res(okf) + " f=" + f32(f);
    });
}

// ---- both calculators and analyzers ------------------------------------------

template <class T>
void opCalculateGray(Recorder& r, T& c, uint16_t g)
{
    r.call(format("calc g=%u", g), [&] {
        int32_t t = kFill32;
        const bool ok = c.calculate(t, g);
        return res(ok) + " t=" + std::to_string(t);
    });
}

template <class T>
void opCalculatePixel(Recorder& r, T& c, const Coordinate2D& p)
{
    r.call("calc at " + coord(p), [&] {
        int32_t t = kFill32;
        const bool ok = c.calculate(t, p);
        return res(ok) + " t=" + std::to_string(t);
    });
}

template <class T>
void opSetModel(Recorder& r, T& c, const MeasureModelParameters& m, const std::string& what = "camera")
{
    r.call("setModelConfig " + what + " {" + model(m) + "}", [&] { return res(c.setModelConfig(m)); });
}

template <class T>
void opSetExpert(Recorder& r, T& c, const MeasureExpertParameters& e)
{
    r.call("setExpertConfig {" + expert(e) + "}", [&] { return res(c.setExpertConfig(e)); });
}

template <class T>
void opChangeSrc(Recorder& r, T& c, const RawDataInfo& f, const std::string& what = "")
{
    r.call("changeSrc " + what + " " + raw(f), [&] { return res(c.changeSrc(f)); });
}

template <class T>
void opModelConfig(Recorder& r, T& c)
{
    r.call("modelConfig", [&] {
        MeasureModelParameters m;
        m.ambientTemperature = kFill32;
        const bool ok = c.modelConfig(m);
        return res(ok) + " " + model(m);
    });
}

template <class T>
void opExpertConfig(Recorder& r, T& c)
{
    r.call("expertConfig", [&] {
        MeasureExpertParameters e;
        e.reflectedTemperature = kFill32;
        const bool ok = c.expertConfig(e);
        return res(ok) + " " + expert(e);
    });
}

// ---- calculators ---------------------------------------------------------------

std::unique_ptr<ITempCalculator> opCreate(Recorder& r, const TempInitParameters& p, const mResolution& size,
                                          const std::string& what);
std::unique_ptr<ITempCalculator> opCreate(Recorder& r, const TempInitParameters& p, const RawDataInfo& frame,
                                          const std::string& what);

std::unique_ptr<ITempCalculator> opClone(Recorder& r, const ITempCalculator& c, const std::string& what = "clone");

void opGrayOfTemp(Recorder& r, ITempCalculator& c, int32_t t);
void opPixelGray(Recorder& r, ITempCalculator& c, const Coordinate2D& p);

// How the output array of a measuring call looks before the call.
enum class Out {
    Empty,     // no entries
    Exact,     // one filled entry per point, no spare room
    Longer,    // more entries than points
    Reserved,  // no entries, room for more than the points
};
// Through the shared-pointer form (as regions hand out their lists) or the
// list form.
enum class Form { List, Shared };

void opMeasure(Recorder& r, ITempCalculator& c, const PointList& pts, const std::string& what, Form form = Form::List,
               Out out = Out::Empty);
void opMeasureSpecial(Recorder& r, ITempCalculator& c, const PointList& pts, const std::string& what,
                      Form form = Form::List, Out out = Out::Empty);
// getConfig of every key 0..70 in one line.
void opKeys(Recorder& r, ITempCalculator& c);
void opKey(Recorder& r, ITempCalculator& c, int32_t key);
void opCalibVersion(Recorder& r, ITempCalculator& c);
void opInitConfig(Recorder& r, ITempCalculator& c, const TempInitParameters& given);
void opConvertExpert(Recorder& r, ITempCalculator& c, const MeasureExpertParameters& e);
void opTruncation(Recorder& r, ITempCalculator& c, float t);
void opCreateTable(Recorder& r, ITempCalculator& c);
void opStored(Recorder& r, ITempCalculator& c);  // rawDataInfo, isSSEEnabled, temperatureTable
void opAverage(Recorder& r, ITempCalculator& c, const Special& in);

// A description's calculator taken through a short life: what it holds, the
// camera state and object, conversions before and after a frame, a table and
// a clone.
void probeCalculator(Recorder& r, ITempCalculator& c, int32_t version, const TempInitParameters& given,
                     const mResolution& size);

}  // namespace interface_sweep
