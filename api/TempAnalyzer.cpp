#define TAVIX_LOG_SOURCE "TavixTA.cpp"

#include <TavixSDK/TempAnalyzer.h>

#include <memory>
#include <utility>

#include <TavixSDK/CalculatorFactroy.h>
#include <TavixSDK/ITempCalculator.h>

#include "api/TempAnalyzerImpl.h"
#include "frame/DebugTool.h"
#include "frame/ErrorCodes.h"
#include "frame/LastError.h"
#include "frame/Limits.h"

namespace TavixSDK {

namespace {


// A block that holds nothing: installing it drops the installed table.
bool isEmptyBlock(const SharedBlock& block)
{
    // Either condition is enough: a null pointer with size 100 counts as empty, and so does a real
    // buffer with size 0.
    return !block.data || block.size == 0;
}

}  // namespace

// The common check of every forwarding operation: the constructors always
// give the analyzer a calculator, but the test is kept so that no operation
// depends on that.
#define TAVIX_REQUIRE_CALCULATOR(...)                                                      \
    do {                                                                                   \
        if (!impl->calculator) {                                                           \
            TAVIX_RAISE_MSG(ErrorCode::kLibNotInitialized, ErrorText::kLibNotInitialized); \
            return __VA_ARGS__;                                                            \
        }                                                                                  \
    } while (false)

// The destructor does not run when a constructor throws, so the private part, a raw pointer, has
// to be freed here before the exception goes on to the caller.
TempAnalyzer::TempAnalyzer(const TempInitParameters& parameters, const mResolution& resolution)
    : impl(new Impl)
{
    try {
        impl->calculator.reset(CalculatorFactroy::create(parameters, resolution));
    } catch (...) {
        delete impl;
        throw;
    }
}

TempAnalyzer::TempAnalyzer(const TempInitParameters& parameters, const RawDataInfo& frame) : impl(new Impl)
{
    try {
        impl->calculator.reset(CalculatorFactroy::create(parameters, frame));
    } catch (...) {
        delete impl;
        throw;
    }
}

// The calculator is duplicated so that the two analyzers measure independently, while the dump
// tool gains one more owner. A source without a calculator yields a copy without one.
TempAnalyzer::TempAnalyzer(const TempAnalyzer& other) : impl(new Impl)
{
    try {
        if (other.impl->calculator)
            impl->calculator.reset(other.impl->calculator->clone());
        impl->debugTool = other.impl->debugTool;
    } catch (...) {
        delete impl;
        throw;
    }
}

TempAnalyzer::~TempAnalyzer()
{
    impl->debugTool.reset();
    impl->calculator.reset();
    delete impl;
}

TempAnalyzer* TempAnalyzer::clone() const
{
    return new TempAnalyzer(*this);
}

TempAnalyzer& TempAnalyzer::operator=(const TempAnalyzer& other)
{
    if (this != &other) {
        // Built completely before the old part goes, so a failure leaves
        // this analyzer as it was.
        TempAnalyzer copy(other);
        // After the swap the local copy holds the old private part, and its destructor releases it
        // at the end of this block. The pointer is exchanged, never emptied, so other methods can
        // use it without a null test.
        std::swap(impl, copy.impl);
    }
    return *this;
}

bool TempAnalyzer::changeSrc(const RawDataInfo& frame)
{
    TAVIX_REQUIRE_CALCULATOR(false);
    return impl->calculator->changeSrc(frame);
}

bool TempAnalyzer::modelConfig(MeasureModelParameters& out) const
{
    TAVIX_REQUIRE_CALCULATOR(false);
    impl->calculator->modelConfig(out);
    return true;
}

bool TempAnalyzer::setModelConfig(const MeasureModelParameters& parameters)
{
    TAVIX_REQUIRE_CALCULATOR(false);
    // Dumped before the calculator sees the values, so a rejected state is still on record.
    if (impl->debugTool)
        impl->debugTool->dumpModelConfig(parameters);
    return impl->calculator->setModelConfig(parameters);
}

bool TempAnalyzer::expertConfig(MeasureExpertParameters& out) const
{
    TAVIX_REQUIRE_CALCULATOR(false);
    impl->calculator->expertConfig(out);
    return true;
}

bool TempAnalyzer::setExpertConfig(const MeasureExpertParameters& parameters)
{
    TAVIX_REQUIRE_CALCULATOR(false);
    return impl->calculator->setExpertConfig(parameters);
}

bool TempAnalyzer::temperatureTable(SharedBlock& out) const
{
    TAVIX_REQUIRE_CALCULATOR(false);
    out = impl->calculator->temperatureTable();
    return true;
}

bool TempAnalyzer::setTemperatureTable(const SharedBlock& table)
{
    TAVIX_REQUIRE_CALCULATOR(false);
    // The measuring loops index the table by gray value: a block of any
    // other size would be read past its end.
    if (!isEmptyBlock(table) && table.size != limits::kTableBytes) {
        TAVIX_RAISE_MSG(ErrorCode::kInvalidParameter, ErrorText::kInputTemperatureTableInvalid);
        return false;
    }
    impl->calculator->setTemperatureTable(table);
    return true;
}

bool TempAnalyzer::createTemperatureTable(SharedBlock& out) const
{
    TAVIX_REQUIRE_CALCULATOR(false);
    out = impl->calculator->createTemperatureTable();
    return true;
}

bool TempAnalyzer::calculate(int32_t& temperature, const Coordinate2D& position)
{
    TAVIX_REQUIRE_CALCULATOR(false);
    // An exception from the calculator ends here as a false result with the unrecoverable code,
    // unlike in the configuration and table calls, which let it through.
    try {
        return impl->calculator->calculate(temperature, position);
    } catch (...) {
        TAVIX_RAISE(ErrorCode::kUnrecoverable, "", ErrorText::kUnrecoverable);
        return false;
    }
}

bool TempAnalyzer::calculate(int32_t& temperature, uint16_t gray)
{
    TAVIX_REQUIRE_CALCULATOR(false);
    try {
        return impl->calculator->calculate(temperature, gray);
    } catch (...) {
        TAVIX_RAISE(ErrorCode::kUnrecoverable, "", ErrorText::kUnrecoverable);
        return false;
    }
}

void TempAnalyzer::enableAlgorithmPrint()
{
    // The empty argument leaves a bare return, as a void operation needs.
    TAVIX_REQUIRE_CALCULATOR();
    impl->calculator->enableAlgorithmPrint();
}

void TempAnalyzer::setAlgorithmPrintEnable(bool enable)
{
    TAVIX_REQUIRE_CALCULATOR();
    if (enable)
        impl->calculator->enableAlgorithmPrint();
    else
        impl->calculator->disableAlgorithmPrint();
}

// A copy of an analyzer that is already debugging inherits its tool, so calling this on the copy
// is refused as well.
void TempAnalyzer::setDebugEnabled()
{
    if (impl->debugTool) {
        // Debugging stays on with the tool it has; the call is refused.
        TAVIX_RAISE_NO_PREFIX(ErrorCode::kLibNotInitialized, "", ErrorText::kLibNotInitialized);
        return;
    }
    impl->debugTool = std::make_shared<DebugTool>();
    // Reached only when the tool was just created, so this analyzer passes the switch to its
    // calculator at most once unless assignment replaces its state.
    if (impl->calculator)
        impl->calculator->setDebugEnabled();
}

#undef TAVIX_REQUIRE_CALCULATOR

}  // namespace TavixSDK
