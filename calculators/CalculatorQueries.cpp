#define TAVIX_LOG_SOURCE "Calculators.cpp"
// Queries that read or switch a calculator's handle without measuring: the
// calibration block's version, one configuration value, the core's own debug
// printing, and the calculator's DebugTool.

#include <string>

#include "calculators/Calculators.h"
#include "frame/ErrorCodes.h"
#include "frame/LastError.h"

namespace TavixSDK {
namespace {

constexpr int32_t kPrintLevelVerbose = 1;
constexpr int32_t kPrintLevelQuiet = 6;
constexpr size_t kVersionTextSize = 256;

// One field of the version text the way the string-to-int conversion reads
// it (leading blanks, an optional sign, then digits up to the first
// non-digit), without throwing. False when the field holds no number.
bool parseField(const char* text, size_t length, size_t first, size_t count, uint8_t& out)
{
    size_t i = first;
    const size_t end = first + count < length ? first + count : length;
    while (i < end && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= end || text[i] < '0' || text[i] > '9') return false;
    int32_t value = 0;
    for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    out = static_cast<uint8_t>(negative ? -value : value);
    return true;
}

}  // namespace

bool parseCalibVersion(const char* text, mVersion& version)
{
    mVersion parsed;
    if (text == nullptr) {
        version = parsed;
        return false;
    }
    size_t length = 0;
    while (length < kVersionTextSize && text[length] != '\0') ++length;
    // "V" a "." b "." c "." d " build" yy mm dd
    bool ok = parseField(text, length, 1, 1, parsed.major);
    ok = parseField(text, length, 3, 1, parsed.minor) && ok;
    ok = parseField(text, length, 5, 1, parsed.revision) && ok;
    ok = parseField(text, length, 14, 2, parsed.year) && ok;
    ok = parseField(text, length, 16, 2, parsed.month) && ok;
    ok = parseField(text, length, 18, 2, parsed.day) && ok;
    version = parsed;
    return ok;
}

mVersion parseCalibVersion(const char* text)
{
    mVersion version;
    parseCalibVersion(text, version);
    return version;
}

mVersion parseCalibVersion(const std::string& text) { return parseCalibVersion(text.c_str()); }

template <class Traits>
bool TempCalculator<Traits>::calibFileVersion(mVersion& version)
{
    void* handle = libraryHandle();
    if (handle == nullptr) {
        TAVIX_RAISE_MSG(ErrorCode::kLibNotInitialized, ErrorText::kLibNotInitialized);
        return false;
    }
    char text[kVersionTextSize] = {};
    mVersion parsed;
    const bool read = Core::getVersion(handle, text) == MT_OK;
    text[kVersionTextSize - 1] = '\0';
    // A text whose fields are no numbers gives no version either.
    if (!read || !parseCalibVersion(text, parsed)) {
        TAVIX_RAISE_MSG(ErrorCode::kInvalidParameter, ErrorText::kCalibFileVersionGetFailed);
        return false;
    }
    version = parsed;
    return true;
}

// The key is not tested here: the core refuses keys outside its table.
template <class Traits>
bool TempCalculator<Traits>::getConfig(int32_t& value, const int32_t key)
{
    void* handle = libraryHandle();
    if (handle == nullptr) {
        TAVIX_RAISE_MSG(ErrorCode::kLibNotInitialized, ErrorText::kLibNotInitialized);
        return false;
    }
    MT_CONFIG_ITEM item{static_cast<uint32_t>(key), 0};
    if (Core::getConfig(&item, handle) != MT_OK) {
        const std::string number = std::to_string(key);
        TAVIX_RAISE(ErrorCode::kLibNotInitialized, ErrorText::kGetConfigFailed + number,
                    ErrorText::kGetConfigFailedLog + number);
        return false;
    }
    value = item.value;
    return true;
}

// Both results are dropped: switching the core's printing reports nothing.
template <class Traits>
void TempCalculator<Traits>::enableAlgorithmPrint()
{
    void* handle = libraryHandle();
    if (handle != nullptr) sendKey<Core>(handle, ConfigKey::kPrintLevel, kPrintLevelVerbose);
}

template <class Traits>
void TempCalculator<Traits>::disableAlgorithmPrint()
{
    void* handle = libraryHandle();
    if (handle != nullptr) sendKey<Core>(handle, ConfigKey::kPrintLevel, kPrintLevelQuiet);
}

// The floating-point calculators keep a DebugTool of their own (made once,
// shared with their copies); the fixed-point calculator has none.
template <class Traits>
void TempCalculator<Traits>::setDebugEnabled()
{
    if constexpr (Traits::kCreatesDebugTool) {
        if (!entity->debugTool) entity->debugTool = std::make_shared<DebugTool>();
    }
}

#define TAVIX_INSTANTIATE_QUERIES(T)                                       \
    template bool TempCalculator<T>::calibFileVersion(mVersion&);          \
    template bool TempCalculator<T>::getConfig(int32_t&, const int32_t);   \
    template void TempCalculator<T>::enableAlgorithmPrint();               \
    template void TempCalculator<T>::disableAlgorithmPrint();              \
    template void TempCalculator<T>::setDebugEnabled();
TAVIX_FOR_EACH_CALCULATOR(TAVIX_INSTANTIATE_QUERIES)
#undef TAVIX_INSTANTIATE_QUERIES

}  // namespace TavixSDK
