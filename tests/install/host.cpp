// A host that sees only the installed interface.
#include <TavixSDK/TavixSDKTypes.h>
#include <TavixSDK/TavixTA.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

using namespace TavixSDK;

static int fail(const char* what)
{
    std::printf("failed: %s\n", what);
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        return fail("usage: host LOGFILE");
    }
    const mVersion v = TavixTA::version();
    if (v.major != 1 || v.minor != 0 || v.revision != 0 || v.year != 24 || v.month != 4 || v.day != 10) {
        return fail("version");
    }
    if (TavixTA::lastError() != 0) {
        return fail("lastError on a fresh thread");
    }
    uint32_t other = 1;
    std::thread([&other] { other = TavixTA::lastError(); }).join();
    if (other != 0) {
        return fail("lastError on another thread");
    }

    SharedBlock block;
    if (block.allocate(256).size != 256 || !block.data) {
        return fail("SharedBlock::allocate");
    }

    TavixTA::setLogLevel(static_cast<VerboseLevel>(VerboseWarning | VerboseError));
    TavixTA::setOutputFilePath(argv[1]);
    if (!std::ifstream(argv[1])) {
        return fail("log file not opened");
    }
    std::printf("host ok\n");
    return 0;
}
