#pragma once
// Per-thread tables of 16384 entries whose entries are valid for one query
// only. The single-pixel query without an installed table uses one as its
// gray-to-temperature table (a fresh table per query would cost a 64 KiB
// allocation and 16384 writes for one entry). Each entry carries the number of the query that wrote it. Starting a query
// advances the number, which turns every entry back into a new one without
// touching it, so a query sees exactly what a fresh table would show.

#include <array>
#include <cstdint>
#include <memory>

#include "frame/Limits.h"

namespace TavixSDK {
namespace measuring {

template <class Entry>
class ScratchTable {
public:
    static constexpr uint32_t kEntries = limits::kTableEntries;

    // The calling thread's table, made on its first query.
    static ScratchTable& forThisThread()
    {
        thread_local std::unique_ptr<ScratchTable> table;
        if (!table) table = std::make_unique<ScratchTable>();
        return *table;
    }

    // A new query: every entry reads as new from now on.
    void begin()
    {
        if (++generation_ == 0) {
            // After 2^32 queries the numbers come round again: forget them all.
            for (Slot& s : slots_) s.stamp = 0;
            generation_ = 1;
        }
    }

    // The entry this query computed for gray, or null when it has none yet.
    const Entry* find(uint32_t gray) const
    {
        const Slot& s = slots_[gray];
        return s.stamp == generation_ ? &s.entry : nullptr;
    }

    void write(uint32_t gray, Entry entry) { slots_[gray] = Slot{entry, generation_}; }

    uint32_t generation() const { return generation_; }

private:
    // Entry and stamp side by side: one cache line per lookup.
    struct Slot {
        Entry entry;
        uint32_t stamp;  // 0: never written
    };
    std::array<Slot, kEntries> slots_{};
    uint32_t generation_ = 0;
};

}  // namespace measuring
}  // namespace TavixSDK
