#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include <TavixSDK/TavixSDKTypes.h>

struct _MEM_TAB;

namespace TavixSDK {

// Releases a SharedBlock buffer; the buffers come from an array new.
void sharedBlockDeleter(uint8_t* buffer);

// Result codes of allocateMemTab.
constexpr int32_t kMemTabOk = 0;
constexpr int32_t kMemTabRefused = -1;
constexpr int32_t kMemTabNullTable = -21;

// Allocates both blocks of a two-entry memory table from the entries' size
// and alignment (non-zero). Each base is aligned, with the raw allocation's
// address stored in the 8 bytes before it. Nothing is zeroed.
int32_t allocateMemTab(_MEM_TAB* table);
// Frees both blocks (where allocated) and the table itself; null is a no-op.
void memTabDeleter(_MEM_TAB* table);

// The same with the heap allocator passed in, so that refusals can be staged.
using RawAllocate = void* (*)(std::size_t);
using RawRelease = void (*)(void*);
int32_t allocateMemTabWith(_MEM_TAB* table, RawAllocate allocate);
void memTabDeleterWith(_MEM_TAB* table, RawRelease release);

// Exclusive owner of a memory table; adapters install memTabDeleter.
using MemTabOwner = std::unique_ptr<_MEM_TAB, std::function<void(_MEM_TAB*)>>;

}  // namespace TavixSDK
