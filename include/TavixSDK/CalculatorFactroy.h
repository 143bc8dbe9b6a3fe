#pragma once

#include <TavixSDK/ITempCalculator.h>
#include <TavixSDK/TavixSDKExport.h>
#include <TavixSDK/TavixSDKTypes.h>

namespace TavixSDK {

// The only maker of calculators. The algorithm version picks the class:
// 2 and 3 the decoupling calculator, 5 the fixed-point one, every other
// value the reductionism calculator. Construction reports nothing: a
// calculator whose set-up failed shows it through its operations and the
// last error read right after creation.
struct TAVIX_SDK_API CalculatorFactroy {
    // Never null; the caller owns the object. Out of memory throws.
    static ITempCalculator* create(const TempInitParameters& parameters, const mResolution& resolution);
    // The same, built for the frame's size; the frame is stored when the
    // handle could be created and configured.
    static ITempCalculator* create(const TempInitParameters& parameters, const RawDataInfo& frame);

    CalculatorFactroy() = default;
    CalculatorFactroy(const CalculatorFactroy&) = default;
    // Nothing to assign: both return the object unchanged.
    CalculatorFactroy& operator=(const CalculatorFactroy& other);
    CalculatorFactroy& operator=(CalculatorFactroy&& other);
};

}  // namespace TavixSDK
