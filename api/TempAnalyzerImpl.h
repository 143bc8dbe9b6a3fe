#pragma once

// The private part of TempAnalyzer. Internal to the library: not installed.

#include <memory>

#include <TavixSDK/TempAnalyzer.h>

namespace TavixSDK {

class ITempCalculator;
class DebugTool;

struct TempAnalyzer::Impl {
    // Never empty after construction; the common check guards it anyway.
    std::shared_ptr<ITempCalculator> calculator;
    // Empty until setDebugEnabled; shared with every clone.
    std::shared_ptr<DebugTool> debugTool;
};

// The library's (and its tests') way into an analyzer's private part.
struct AnalyzerAccess {
    static TempAnalyzer::Impl& impl(TempAnalyzer& analyzer) { return *analyzer.impl; }
    static const TempAnalyzer::Impl& impl(const TempAnalyzer& analyzer) { return *analyzer.impl; }
};

}  // namespace TavixSDK
