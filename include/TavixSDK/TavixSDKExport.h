#pragma once

// Symbols of the shared library are hidden by default; only what carries this
// mark is part of the interface.
#if defined(_WIN32)
#define TAVIX_SDK_API __declspec(dllexport)
#else
#define TAVIX_SDK_API __attribute__((visibility("default")))
#endif
