/*
 * Allocates byte blocks with shared ownership and the two aligned blocks of a memory table. Each
 * table block keeps its raw heap address just before its aligned base, which is how the deleter
 * finds what to release. The allocator and the release function passed in must therefore match.
 */
#include "frame/Buffers.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "algorithm/MTLib.h"

namespace TavixSDK {

namespace {

constexpr int kMemTabEntries = 2;
constexpr std::size_t kRawAddressBytes = sizeof(void*);

}  // namespace

void sharedBlockDeleter(uint8_t* buffer)
{
    delete[] buffer;
}

SharedBlock& SharedBlock::allocate(uint64_t n)
{
    // Should the control block fail, shared_ptr hands the array to the deleter.
    std::shared_ptr<uint8_t> fresh(new uint8_t[n], sharedBlockDeleter);
    // The members change only after the allocation succeeded; if new throws, the old block and
    // size remain.
    data = std::move(fresh);
    size = data ? n : 0;
    return *this;
}

int32_t allocateMemTabWith(_MEM_TAB* table, RawAllocate allocate)
{
    if (table == nullptr) {
        return kMemTabNullTable;
    }
    for (int i = 0; i < kMemTabEntries; ++i) {
        _MEM_TAB& entry = table[i];
        // The request must stay within a signed 32-bit size; summing wider
        // than 32 bits keeps a huge size from wrapping into a small request.
        const uint64_t request = uint64_t{entry.size} + entry.alignment;
        if (request > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            return kMemTabRefused;
        }
        void* raw = allocate(static_cast<std::size_t>(request) + kRawAddressBytes);
        if (raw == nullptr) {
            // A block allocated before the refusal stays in the table for the deleter to free.
            // Bases must be null beforehand, since an entry not reached keeps its old value.
            return kMemTabRefused;
        }
        const uintptr_t first = reinterpret_cast<uintptr_t>(raw) + kRawAddressBytes;
        // Rounds up to the alignment: raw = 1000 and alignment 64 give first = 1008 and base =
        // 1024, with the raw address stored at 1016.
        const uintptr_t base = (first + entry.alignment - 1) / entry.alignment * entry.alignment;
        std::memcpy(reinterpret_cast<void*>(base - kRawAddressBytes), &raw, sizeof(raw));
        entry.base = reinterpret_cast<void*>(base);
    }
    return kMemTabOk;
}

void memTabDeleterWith(_MEM_TAB* table, RawRelease release)
{
    if (table == nullptr) {
        return;
    }
    for (int i = 0; i < kMemTabEntries; ++i) {
        if (table[i].base != nullptr) {
            void* raw = nullptr;
            std::memcpy(&raw, static_cast<uint8_t*>(table[i].base) - kRawAddressBytes, sizeof(raw));
            release(raw);
        }
    }
    // The table goes through the same release function, so it must come from the matching
    // allocator too.
    release(table);
}

int32_t allocateMemTab(_MEM_TAB* table)
{
    return allocateMemTabWith(table, std::malloc);
}

void memTabDeleter(_MEM_TAB* table)
{
    memTabDeleterWith(table, std::free);
}

}  // namespace TavixSDK
