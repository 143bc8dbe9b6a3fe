/*
 * Turns each observed call into transcript text. Recorder::call sets the sentinel error and runs
 * the call; finish() then writes its line and collects the log, the standard output and the dump
 * files, in that order, so side effects stand below the call that caused them. logSize_ and
 * dumpDirectory_ carry the state after one call over to the next, and takeLog and takeDumps
 * compare against them.
 */
#include "tests/interface_sweep/Recorder.h"

#include <algorithm>
#include <cstdarg>
#include <fstream>
#include <iterator>

#include <TavixSDK/TavixTA.h>

// The sweep's one reach below the interface: a host reads only the code
// (TavixTA::lastError); priming the record and reading its message need the
// record itself.
#include "frame/LastError.h"

namespace interface_sweep {

namespace {

namespace fs = std::filesystem;

const char* const kSentinelMessage = "(sentinel)";
const char* const kDumpDirectory = "TempDebugInfo";

uint64_t sizeOf(const fs::path& file)
{
    std::error_code ec;
    const auto n = fs::file_size(file, ec);
    // A file that cannot be measured counts as empty, so a log that does not exist yet compares
    // equal to size 0.
    return ec ? 0 : n;
}

std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Members are built in the order the class declares them: log_ comes before logSize_, so the size
// is measured once the capture is in place.
Recorder::Recorder(std::vector<Section>& out, const fs::path& logFile)
    : transcript_(out), logFile_(logFile), log_(logFile, 0xF), logSize_(sizeOf(logFile))
{
}

Recorder::~Recorder()
{
    std::error_code ignored;
    fs::remove_all(kDumpDirectory, ignored);
}

void Recorder::section(const std::string& name)
{
    transcript_.section(name);
    dropDumps();
}

void Recorder::dropDumps()
{
    std::error_code ignored;
    fs::remove_all(kDumpDirectory, ignored);
    // The flag follows the removal, so the next call that makes the directory is reported as
    // making it.
    dumpDirectory_ = false;
}

void Recorder::note(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    transcript_.add("# " + tavix_test::vformat(fmt, ap));
    va_end(ap);
}

void Recorder::primeLastError()
{
    TavixSDK::LastError::code = kSentinelCode;
    TavixSDK::LastError::message = kSentinelMessage;
}

void Recorder::finish(const std::string& what, const std::string& result)
{
    std::string line = what;
    if (!result.empty()) line += ": " + result;
    const uint32_t code = TavixSDK::TavixTA::lastError();
    const std::string& message = TavixSDK::LastError::message;
    // Both parts must still hold the sentinel: a call that changes only the code or only the
    // message is shown with what it left.
    if (code == kSentinelCode && message == kSentinelMessage) {
        line += " e=-";
    } else {
        line += tavix_test::format(" e=0x%08X \"%s\"", code, message.c_str());
    }
    transcript_.add(line);
    takeLog();
    takeStdout();
    takeDumps();
}

void Recorder::takeLog()
{
    if (sizeOf(logFile_) == logSize_) return;
    for (const tavix_test::LogRecord& r : log_.take()) {
        if (r.level.empty()) {
            // Not a record of the library's format: never its time stamp.
            transcript_.add("  log ? (" + std::to_string(r.message.size()) + " bytes)");
        } else {
            transcript_.add("  log " + r.level + " " + r.file + ": " + r.message);
        }
    }
    // Measured after the records are taken, so a following call that logs nothing returns early
    // above.
    logSize_ = sizeOf(logFile_);
}

void Recorder::takeStdout()
{
    const std::string printed = stdout_.take();
    if (!printed.empty()) transcript_.printed(printed, "  ");
}

// The dump files are read and removed after each call, so that every call
// shows exactly what it wrote; the directory itself stays while it exists,
// as the library's writers expect it there.
void Recorder::takeDumps()
{
    std::error_code ec;
    const bool exists = fs::is_directory(kDumpDirectory, ec);
    if (exists != dumpDirectory_) {
        transcript_.add(exists ? "  dump directory made" : "  dump directory gone");
        dumpDirectory_ = exists;
    }
    if (!exists) return;
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(kDumpDirectory, ec)) files.push_back(e.path());
    // A directory iterator gives no fixed order; sorting keeps transcripts comparable between
    // runs.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        const std::string name = f.filename().string();
        const std::string bytes = contents(f);
        if (f.extension() == ".txt") {
            tavix_test::Transcript& t = transcript_;
            size_t start = 0;
            // One transcript line per text line: "a\nb" gives "a" and then "b (no newline)". An
            // empty text file gives no line at all.
            while (start < bytes.size()) {
                size_t end = bytes.find('\n', start);
                const bool closed = end != std::string::npos;
                if (!closed) end = bytes.size();
                t.add("  dump " + name + ": " + bytes.substr(start, end - start) + (closed ? "" : " (no newline)"));
                start = end + 1;
            }
        } else {
            transcript_.add(tavix_test::format("  dump %s: %zu bytes %s", name.c_str(), bytes.size(),
                                               tavix_test::hex64(tavix_test::fnv1a(bytes.data(), bytes.size())).c_str()));
        }
        fs::remove_all(f, ec);
    }
}

}  // namespace interface_sweep
