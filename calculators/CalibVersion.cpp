#include "calculators/CalibVersion.h"

#include <cstdint>

namespace TavixSDK {
namespace {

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
    while (length < kCalibVersionTextSize && text[length] != '\0') ++length;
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

}  // namespace TavixSDK
