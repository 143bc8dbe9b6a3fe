#pragma once
// Internal: the print plug-in's module, loaded once per process.

#include <cstdint>

#include <TavixSDK/QuenfoldRequest.h>

namespace TavixSDK {
namespace plugin {

// Looked up by bare name through the system loader's own search (the
// process's library path, then the run path of the library that asks, which
// is this library's own directory, then the system's directories); never by a
// path built from the current directory.
constexpr const char* kQuenfoldModule = "libQuenfold.so";
constexpr const char* kQuenfoldEntry = "QuenfoldQuery";

using QuenfoldQueryFn = int32_t (*)(QuenfoldRequest*);

// The process-wide module handle. The first call loads the module; whatever
// that gives, a handle or none (null), stays for the life of the process: a
// failed load is not retried and the module is never unloaded. Safe to call
// from several threads at once.
void* quenfoldModule();

// The entry of the module, looked up anew on every call; null when the module
// is absent or has no such entry.
QuenfoldQueryFn quenfoldEntry();

}  // namespace plugin
}  // namespace TavixSDK
