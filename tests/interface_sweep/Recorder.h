#pragma once
// Records one call of the library's interface as a transcript line and
// whatever the call left behind: the calling thread's last error, the log
// records it wrote, what it printed to standard output and the debug dumps
// it wrote into ./TempDebugInfo.
//
//   r.call("calc g=3000", [&] { int32_t t = kFill32; bool ok = c.calculate(t, 3000); return res(ok) + " t=" + i32(t); });
//
// gives "calc g=3000: ok=1 t=226918 e=-" (last error untouched) or
// "...: ok=0 t=0 e=0x00005065 "Calibration file set failed."" and below it
// "  log ERROR Calculators.cpp: [0x0005065] Calibration file set failed.".
// Log records show level, source file and message only: time, thread, line
// and function may differ without any change in behaviour.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/support/Transcript.h"

namespace interface_sweep {

using tavix_test::Section;

// The last error every call starts from: a code and a message no site of the
// library uses, so that the transcript tells a call that records nothing from
// one that records something.
constexpr uint32_t kSentinelCode = 0x0C0DE7E5u;

class Recorder {
public:
    // Logs every level to logFile (in the working directory's scratch area)
    // and sends standard output to a temporary file while the recorder lives.
    Recorder(std::vector<Section>& out, const std::filesystem::path& logFile);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // A new section; removes ./TempDebugInfo so that each section sees the
    // dump directory made by its own calls.
    void section(const std::string& name);

    // Removes ./TempDebugInfo, for a scenario that starts without one.
    void dropDumps();

    // A line that observes no call (a scenario's heading or its inputs).
    void note(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    // One observed call: f runs the call and returns the text of its result
    // and out-parameters.
    template <class F>
    void call(const std::string& what, F&& f)
    {
        primeLastError();
        const std::string result = std::forward<F>(f)();
        finish(what, result);
    }

    tavix_test::Transcript& transcript() { return transcript_; }
    const std::filesystem::path& logFile() const { return logFile_; }

private:
    static void primeLastError();
    void finish(const std::string& what, const std::string& result);
    void takeLog();
    void takeStdout();
    void takeDumps();

    tavix_test::Transcript transcript_;
    tavix_test::StdoutCapture stdout_;
    std::filesystem::path logFile_;
    tavix_test::LogCapture log_;
    uint64_t logSize_ = 0;
    bool dumpDirectory_ = false;
};

}  // namespace interface_sweep
