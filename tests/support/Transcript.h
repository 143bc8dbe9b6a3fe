#pragma once
// A transcript of observed behaviour, for the sweep tests that freeze what
// the code does at one commit: one line per observation, grouped in named
// sections. A checked-in golden file holds each section's line count and
// 64-bit digest; a recorder program writes either those summaries or every
// line (--full), so that a section whose digest changed can be diffed
// against the transcript of an earlier commit.
//
//   std::vector<tavix_test::Section> sections;
//   tavix_test::Transcript t(sections);
//   t.section("handles");
//   t.line("create rc=%d", rc);
//   t.printed(capturedStdout([&] { run(); }));
//
// Header only and without GoogleTest (see TranscriptCheck.h for the test).

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tavix_test {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;

// 64-bit FNV-1a of n bytes, continuing from d.
inline uint64_t fnv1a(const void* p, size_t n, uint64_t d = kFnvOffset)
{
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) d = (d ^ b[i]) * 1099511628211ull;
    return d;
}

struct Section {
    std::string name;
    std::vector<std::string> lines;
};

// FNV-1a over the section's lines, each followed by a newline: the digest of
// the section as the full transcript prints it.
inline uint64_t digest(const Section& s)
{
    uint64_t d = kFnvOffset;
    for (const std::string& l : s.lines) {
        d = fnv1a(l.data(), l.size(), d);
        d = fnv1a("\n", 1, d);
    }
    return d;
}

inline std::string hex64(uint64_t v)
{
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// printf into a string, of any length.
inline std::string vformat(const char* fmt, va_list ap)
{
    va_list again;
    va_copy(again, ap);
    char small[512];
    const int n = std::vsnprintf(small, sizeof small, fmt, ap);
    std::string out;
    if (n < 0) {
        out = "<format error>";
    } else if (static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else {
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(&out[0], out.size(), fmt, again);
        out.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

inline std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
inline std::string format(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    return s;
}

// Appends lines to the last section of a list of sections.
class Transcript {
public:
    explicit Transcript(std::vector<Section>& out) : out_(out) {}

    void section(const std::string& name) { out_.push_back(Section{name, {}}); }

    void add(std::string line)
    {
        if (out_.empty()) section("");
        out_.back().lines.push_back(std::move(line));
    }

    void line(const char* fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list ap;
        va_start(ap, fmt);
        add(vformat(fmt, ap));
        va_end(ap);
    }

    // Printed text, one transcript line per printed line, each behind "| ".
    void printed(const std::string& text, const std::string& indent = std::string())
    {
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            add(indent + "| " + text.substr(start, end - start));
            start = end + 1;
        }
    }

private:
    std::vector<Section>& out_;
};

// ---- golden files -------------------------------------------------------------

struct SectionSummary {
    size_t lines = 0;
    std::string digest;  // 16 lower-case hex digits
};

// "name \t count \t digest" per line; an empty map when the file is missing.
inline std::map<std::string, SectionSummary> readSummaries(const std::string& path)
{
    std::map<std::string, SectionSummary> g;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, count, digest;
        std::getline(fields, name, '\t');
        std::getline(fields, count, '\t');
        std::getline(fields, digest, '\t');
        if (count.empty()) continue;
        g[name] = SectionSummary{static_cast<size_t>(std::stoul(count)), digest};
    }
    return g;
}

// The summaries (the golden file's form) or, with full, "== name" and every
// line of each section. True when the file was written.
inline bool writeTranscript(const std::string& path, const std::vector<Section>& sections, bool full)
{
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    for (const Section& s : sections) {
        if (full) {
            std::fprintf(f, "== %s\n", s.name.c_str());
            for (const std::string& l : s.lines) std::fprintf(f, "%s\n", l.c_str());
        } else {
            std::fprintf(f, "%s\t%zu\t%s\n", s.name.c_str(), s.lines.size(), hex64(digest(s)).c_str());
        }
    }
    return std::fclose(f) == 0;
}

// The recorders' command line: [--full] OUTPUT. Returns the exit status.
inline int recordMain(int argc, char** argv, const char* program, const std::function<std::vector<Section>()>& run)
{
    const bool full = argc > 1 && std::strcmp(argv[1], "--full") == 0;
    const char* path = argc > (full ? 2 : 1) ? argv[full ? 2 : 1] : nullptr;
    if (path == nullptr) {
        std::fprintf(stderr, "usage: %s [--full] OUTPUT\n", program);
        return 2;
    }
    return writeTranscript(path, run(), full) ? 0 : 1;
}

// ---- standard output ----------------------------------------------------------

// Standard output of f, read back through a temporary file.
inline std::string capturedStdout(const std::function<void()>& f)
{
    std::fflush(stdout);
    FILE* tmp = std::tmpfile();
    if (tmp == nullptr) {
        f();
        return "<no capture>";
    }
    const int saved = dup(fileno(stdout));
    dup2(fileno(tmp), fileno(stdout));
    f();
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    std::string out;
    std::rewind(tmp);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, tmp)) > 0) out.append(buf, n);
    std::fclose(tmp);
    return out;
}

// Standard output sent to a temporary file for the object's life; take()
// returns what was printed since the previous take(). Cheaper than a capture
// per call when most calls print nothing.
class StdoutCapture {
public:
    StdoutCapture()
    {
        std::fflush(stdout);
        tmp_ = std::tmpfile();
        if (tmp_ == nullptr) return;
        saved_ = dup(fileno(stdout));
        dup2(fileno(tmp_), fileno(stdout));
    }
    ~StdoutCapture()
    {
        if (tmp_ == nullptr) return;
        std::fflush(stdout);
        dup2(saved_, fileno(stdout));
        close(saved_);
        std::fclose(tmp_);
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    std::string take()
    {
        if (tmp_ == nullptr) return std::string();
        std::fflush(stdout);
        struct stat st;
        if (fstat(fileno(tmp_), &st) != 0 || static_cast<uint64_t>(st.st_size) <= read_) return std::string();
        std::string out(static_cast<size_t>(st.st_size - read_), '\0');
        const ssize_t n = pread(fileno(tmp_), &out[0], out.size(), static_cast<off_t>(read_));
        if (n <= 0) return std::string();
        out.resize(static_cast<size_t>(n));
        read_ += static_cast<uint64_t>(n);
        return out;
    }

private:
    FILE* tmp_ = nullptr;
    int saved_ = -1;
    uint64_t read_ = 0;
};

}  // namespace tavix_test
