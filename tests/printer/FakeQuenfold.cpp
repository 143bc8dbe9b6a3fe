// A stand-in for the print plug-in. It reads the request only at the byte
// offsets of the plug-in contract, never through the library's own record, so
// a layout fault on the library's side shows up here.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FakeQuenfold.h"

namespace {

thread_local FakeQuenfoldCall lastCall;
std::atomic<uint32_t> callCount{0};

template <typename T>
T at(const uint8_t* bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

std::vector<uint8_t> copyOf(const uint8_t* data, uint32_t size)
{
    if (data == nullptr) {
        return {};
    }
    return std::vector<uint8_t>(data, data + size);
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t QuenfoldQuery(void* request)
{
    callCount.fetch_add(1, std::memory_order_relaxed);
    const auto* bytes = static_cast<const uint8_t*>(request);
    std::memcpy(lastCall.request, bytes, sizeof lastCall.request);

    const auto* frame = at<const uint8_t*>(bytes, 0);
    const auto* calib = at<const uint8_t*>(bytes, 8);
    const auto frameSize = at<uint32_t>(bytes, 16);
    const auto calibSize = at<uint32_t>(bytes, 20);
    auto* text = at<char*>(bytes, 24);
    const auto textSize = at<uint32_t>(bytes, 32);

    lastCall.frameData = copyOf(frame, frameSize);
    lastCall.calibData = copyOf(calib, calibSize);
    lastCall.textBuffer = copyOf(reinterpret_cast<const uint8_t*>(text), textSize);
    if (text == nullptr || textSize == 0) {
        return 0;
    }

    // The command ends at the first zero byte or at the end of the buffer.
    const std::string command(text, ::strnlen(text, textSize));
    if (startsWith(command, "write:")) {
        const std::string payload = command.substr(6);
        if (payload.size() >= textSize) {
            return -1;
        }
        std::memcpy(text, payload.c_str(), payload.size() + 1);
        return 0;
    }
    if (startsWith(command, "fail:")) {
        const int32_t result = std::atoi(command.c_str() + 5);
        const char partial[] = {'p', 'a', 'r', 't', 'i', 'a', 'l'};
        std::memcpy(text, partial, std::min<std::size_t>(sizeof partial, textSize));
        return result;
    }
    if (startsWith(command, "fill:") && command.size() > 5) {
        std::memset(text, command[5], textSize);
        return 0;
    }
    return 0;
}

__attribute__((visibility("default"))) const FakeQuenfoldCall* fakeQuenfoldLastCall()
{
    return &lastCall;
}

__attribute__((visibility("default"))) uint32_t fakeQuenfoldCallCount()
{
    return callCount.load();
}

}  // extern "C"
