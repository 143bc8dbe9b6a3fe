#pragma once
// Standard output of one call, for the trace formats.
//
//   EXPECT_EQ(tavix_test::captured([&] { MT_CalcAtmTrsmit(h, &e); }), "...\n");

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tavix_test {

template <typename F>
std::string captured(F&& f)
{
    testing::internal::CaptureStdout();
    f();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

}  // namespace tavix_test
