/*
 * Builds the printable version of a calibration block from its twelve version bytes. The fields
 * are read first, then a cursor moves through the caller's buffer and each number is appended
 * where the last one ended.
 */
#include "algorithm/common/VersionText.h"

#include <cstring>

#include "algorithm/CalibLayout.h"

namespace mt_common {

int32_t MT_U16ToDec(uint16_t v, uint16_t* count, char* out)
{
    // Five digits hold the largest input, 65535.
    char digits[5];
    uint16_t n = 0;
    // Testing after the first pass makes 0 yield one digit; 120 is gathered as 0, 2, 1 and
    // reversed below.
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v = static_cast<uint16_t>(v / 10);
    } while (v != 0);
    for (uint16_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    *count = n;
    return 0;
}

namespace {

char* putNumber(char* p, uint16_t v, bool padTwo)
{
    // Month 3 becomes 03, while a year of 2019 keeps all four digits.
    if (padTwo && v < 10) *p++ = '0';
    uint16_t n = 0;
    MT_U16ToDec(v, &n, p);
    return p + n;
}

}  // namespace

void writeVersionText(const void* block, uint32_t off, char* out)
{
    const uint16_t a = mt_calib::read<uint16_t>(block, off);
    const uint16_t b = mt_calib::read<uint16_t>(block, off + 2);
    const uint16_t c = mt_calib::read<uint16_t>(block, off + 4);
    const uint16_t d = mt_calib::read<uint16_t>(block, off + 6);
    const uint16_t year = mt_calib::read<uint16_t>(block, off + 8);
    const uint8_t month = mt_calib::read<uint8_t>(block, off + 10);
    const uint8_t day = mt_calib::read<uint8_t>(block, off + 11);
    // The date is ignored here, even when it is set.
    if (a == 0 && b == 0 && c == 0 && d == 0) {
        std::strcpy(out, "V1.0.0.0 build191210");
        return;
    }
    char* p = out;
    *p++ = 'V';
    p = putNumber(p, a, false);
    *p++ = '.';
    p = putNumber(p, b, false);
    *p++ = '.';
    p = putNumber(p, c, false);
    *p++ = '.';
    p = putNumber(p, d, false);
    std::memcpy(p, " build", 6);
    p += 6;
    p = putNumber(p, year, true);
    p = putNumber(p, month, true);
    p = putNumber(p, day, true);
    *p = '\0';
}

}  // namespace mt_common
