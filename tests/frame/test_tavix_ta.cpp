/*
 * Pins the library's version record: three calls in a row must each give 1.0.0 and 24-4-10, and
 * mVersion must stay six bytes long.
 */
#include <gtest/gtest.h>

#include <TavixSDK/TavixTA.h>

namespace TavixSDK {
namespace {

TEST(TavixTAVersion, IsTheSameSixBytesOnEveryCall)
{
    for (int i = 0; i < 3; ++i) {
        const mVersion v = TavixTA::version();
        EXPECT_EQ(v.major, 1);
        EXPECT_EQ(v.minor, 0);
        EXPECT_EQ(v.revision, 0);
        EXPECT_EQ(v.year, 24);
        EXPECT_EQ(v.month, 4);
        EXPECT_EQ(v.day, 10);
    }
    static_assert(sizeof(mVersion) == 6, "six bytes");
}

}  // namespace
}  // namespace TavixSDK
