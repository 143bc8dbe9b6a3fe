#pragma once

#include <cstdint>
#include <string>

namespace TavixSDK {

// The calling thread's last failure. Nothing resets it: a successful
// operation leaves the previous failure in place.
struct LastError {
    static thread_local uint64_t code;
    static thread_local std::string message;
};

// Stores the code and empties the message (sites without a record message).
void setLastError(uint64_t code);

}  // namespace TavixSDK
