#pragma once

// Lets a test put a calculator of its own (or none) behind an analyzer, and
// look at what the analyzer holds. Header only: nothing of it is in the
// library's interface.

#include <memory>
#include <utility>

#include "api/TempAnalyzerImpl.h"

namespace TavixSDK {
namespace seam {

inline void installCalculator(TempAnalyzer& analyzer, std::shared_ptr<ITempCalculator> calculator)
{
    AnalyzerAccess::impl(analyzer).calculator = std::move(calculator);
}

inline const std::shared_ptr<ITempCalculator>& calculatorOf(const TempAnalyzer& analyzer)
{
    return AnalyzerAccess::impl(analyzer).calculator;
}

inline const std::shared_ptr<DebugTool>& debugToolOf(const TempAnalyzer& analyzer)
{
    return AnalyzerAccess::impl(analyzer).debugTool;
}

}  // namespace seam
}  // namespace TavixSDK
