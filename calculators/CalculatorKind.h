#pragma once
// Which calculator an algorithm version selects: 2 and 3 the decoupling
// calculator, 5 the integer calculator (the fixed-point core), every other
// value the reductionism calculator.

#include <cstdint>

#include <TavixSDK/TavixSDKTypes.h>

namespace TavixSDK {

enum class CalculatorKind { Reductionism, Decoupling, Integer };

inline CalculatorKind calculatorKind(TempVersion::TempMeasureAlgoVer version)
{
    switch (static_cast<int32_t>(version)) {
        case 2:
        case 3: return CalculatorKind::Decoupling;
        case 5: return CalculatorKind::Integer;
        default: return CalculatorKind::Reductionism;  // 1, 4 and every other value
    }
}

}  // namespace TavixSDK
