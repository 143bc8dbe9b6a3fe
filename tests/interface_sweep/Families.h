#pragma once
// The families of the sweep, each writing one or more sections. The order in
// which InterfaceSweep.cpp runs them shapes the transcript: the library
// keeps per-process and per-thread state (the logger, the print plug-in's
// lookup, the measuring loops' scratch tables).

#include "tests/interface_sweep/Recorder.h"

namespace interface_sweep {

// SweepCalculators.cpp
void sweepFactoryDescriptions(Recorder& r);
void sweepFactoryResolutions(Recorder& r);
void sweepFactoryFrames(Recorder& r);
void sweepCameraState(Recorder& r);
void sweepObjectParameters(Recorder& r);
void sweepConfigQueries(Recorder& r);
void sweepClones(Recorder& r);
void sweepAlgorithmPrints(Recorder& r);
void sweepCalculatorDebug(Recorder& r);

// SweepMeasuring.cpp
void sweepSingleValues(Recorder& r);
void sweepPixelQueries(Recorder& r);
void sweepMeasureLists(Recorder& r);
void sweepSpecialPoints(Recorder& r);
void sweepTemperatureTables(Recorder& r);
void sweepAverages(Recorder& r);
void sweepSourceSize(Recorder& r);
void sweepFullFrame(Recorder& r);

// SweepAnalyzer.cpp
void sweepLibrary(Recorder& r);
void sweepAnalyzerLifecycle(Recorder& r);
void sweepAnalyzerForwarding(Recorder& r);
void sweepAnalyzerDebug(Recorder& r);
void sweepAnalyzerRegions(Recorder& r);
void sweepAnalyzerCamera(Recorder& r);
void sweepGrayCalculator(Recorder& r);
void sweepPrinter(Recorder& r);

// SweepShapes.cpp
void sweepRegions(Recorder& r);
void sweepRegionFactory(Recorder& r);
void sweepTempMatrix(Recorder& r);

// SweepRandom.cpp
void sweepRandomCalculators(Recorder& r);
void sweepRandomRegions(Recorder& r);
void sweepRandomMatrices(Recorder& r);

// SweepExtremes.cpp
void sweepExtremes(Recorder& r);

}  // namespace interface_sweep
