/*
 * Drives one Recorder through all the sweep families and returns the sections gathered in out. The
 * families share the process, the thread and the log file, so library state left by one can reach
 * the next; moving a call can change the text of later sections.
 */
#include "tests/interface_sweep/InterfaceSweep.h"

#include "tests/interface_sweep/Families.h"
#include "tests/support/ScratchDirectory.h"

namespace interface_sweep {

std::vector<tavix_test::Section> runInterfaceSweep()
{
    std::vector<tavix_test::Section> out;
    // Declared outside the inner block so that the directory outlives the recorder, whose log file
    // lies in it.
    const tavix_test::ScratchDirectory scratch("tavix_interface_sweep");
    {
        // The recorder works on out, so its scope ends before out is returned.
        Recorder r(out, scratch.path() / "sdk.log");
        sweepLibrary(r);
        sweepFactoryDescriptions(r);
        sweepFactoryResolutions(r);
        sweepFactoryFrames(r);
        sweepCameraState(r);
        sweepObjectParameters(r);
        sweepConfigQueries(r);
        sweepSingleValues(r);
        sweepPixelQueries(r);
        sweepMeasureLists(r);
        sweepSpecialPoints(r);
        sweepTemperatureTables(r);
        sweepAverages(r);
        sweepSourceSize(r);
        sweepFullFrame(r);
        sweepClones(r);
        sweepAlgorithmPrints(r);
        sweepCalculatorDebug(r);
        sweepAnalyzerLifecycle(r);
        sweepAnalyzerForwarding(r);
        sweepAnalyzerDebug(r);
        sweepAnalyzerRegions(r);
        sweepAnalyzerCamera(r);
        sweepGrayCalculator(r);
        sweepPrinter(r);
        sweepRegions(r);
        sweepRegionFactory(r);
        sweepTempMatrix(r);
        sweepRandomCalculators(r);
        sweepRandomRegions(r);
        sweepRandomMatrices(r);
        sweepExtremes(r);
    }
    return out;
}

}  // namespace interface_sweep
