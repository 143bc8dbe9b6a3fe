#pragma once
// The gray-to-temperature table of a single-pixel query that has no
// installed table. A fresh table per query would cost a 64 KiB allocation
// and 16384 writes for one entry; instead each thread keeps one scratch
// table whose entries carry the number of the query that computed them.
// Starting a query advances the number, which turns every entry back into a
// new one without touching it, so a query sees exactly what a fresh table
// would show.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace TavixSDK {
namespace measuring {

// Tag tells apart tables of one entry type that serve different purposes.
template <class Entry, class Tag = void>
class ScratchTable {
public:
    static constexpr uint32_t kEntries = 16384;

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
            stamps_.fill(0);
            generation_ = 1;
        }
    }

    // The entry this query computed for gray, or null when it has none yet.
    const Entry* find(uint32_t gray) const { return stamps_[gray] == generation_ ? &entries_[gray] : nullptr; }

    void write(uint32_t gray, Entry entry)
    {
        entries_[gray] = entry;
        stamps_[gray] = generation_;
    }

    uint32_t generation() const { return generation_; }

private:
    std::array<Entry, kEntries> entries_{};
    std::array<uint32_t, kEntries> stamps_{};  // 0: never written
    uint32_t generation_ = 0;
};

}  // namespace measuring
}  // namespace TavixSDK
