#pragma once
// Owning test handles: allocate both memory blocks 128-byte aligned and zeroed,
// create a handle of either variant in them and release them on destruction.
//
//   tavix_test::FloatHandle h(640, 512, 1);   // ASSERT_EQ(h.createResult, 0)
//   MT_SetCalibParam(h.raw(), calib.data());
//   tavix_test::FixedHandle q(384, 288);

#include <cstdint>
#include <cstddef>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

#include "algorithm/MTLib.h"

namespace tavix_test {

// One block of at least `size` bytes (rounded up to 128), 128-byte aligned and
// zeroed; a size of 0 still gets a real (128-byte) allocation. The block ends
// right at an inaccessible page, so any read or write past it (say, a record
// index beyond the calibration area at the end of block 0) faults at once,
// with or without the sanitizers.
struct GuardedBlock {
    void* mapping = nullptr;
    size_t mappingSize = 0;
    void* base = nullptr;
};

inline GuardedBlock allocBlock(uint32_t size)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_t n = (static_cast<size_t>(size) + 127) / 128 * 128;
    if (n == 0) n = 128;
    const size_t dataPages = (n + page - 1) / page;
    GuardedBlock b;
    b.mappingSize = (dataPages + 1) * page;
    void* m = mmap(nullptr, b.mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return GuardedBlock{};
    auto* guard = static_cast<uint8_t*>(m) + dataPages * page;
    mprotect(guard, page, PROT_NONE);
    b.mapping = m;
    b.base = guard - n;  // page-aligned end minus a multiple of 128: 128-aligned
    return b;
}

inline void freeBlock(GuardedBlock& b)
{
    if (b.mapping != nullptr) munmap(b.mapping, b.mappingSize);
    b = GuardedBlock{};
}

class HandleBlocks {
public:
    HandleBlocks() { std::memset(table, 0, sizeof(table)); }
    ~HandleBlocks() { release(); }
    HandleBlocks(const HandleBlocks&) = delete;
    HandleBlocks& operator=(const HandleBlocks&) = delete;

    // Frees both blocks; the handle dies with them. Tests may spoil the
    // table's fields: the blocks are freed from their own record.
    void release()
    {
        for (int i = 0; i < 2; ++i) {
            freeBlock(owned_[i]);
            table[i].base = nullptr;
        }
        handle = nullptr;
    }

    _MEM_TAB table[2];
    void* handle = nullptr;
    int32_t createResult = -1;

protected:
    void allocate(uint32_t size0, uint32_t size1)
    {
        owned_[0] = allocBlock(size0);
        owned_[1] = allocBlock(size1);
        table[0] = _MEM_TAB{owned_[0].base, size0, 128, 0, 1};
        table[1] = _MEM_TAB{owned_[1].base, size1, 128, 0, 0};
    }

private:
    GuardedBlock owned_[2];
};

class FloatHandle : public HandleBlocks {
public:
    explicit FloatHandle(uint32_t width = 32, uint32_t height = 32, uint32_t fsMapMemFlag = 0)
    {
        MT_CREATE_PARAM p{width, height, fsMapMemFlag};
        _MEM_TAB sizes[2] = {};
        createResult = MT_GetMemSize(&p, sizes);
        if (createResult != 0) return;
        allocate(sizes[0].size, sizes[1].size);
        createResult = MT_Create(&p, table, &handle);
    }
    MT_HANDLE* get() const { return static_cast<MT_HANDLE*>(handle); }
    void* raw() const { return handle; }
};

class FixedHandle : public HandleBlocks {
public:
    explicit FixedHandle(uint32_t width = 32, uint32_t height = 32)
    {
        MTI_CREATE_PARAM p{width, height};
        allocate(14848, 0);
        createResult = MTI_Create(&p, table, &handle);
    }
    MTI_HANDLE* get() const { return static_cast<MTI_HANDLE*>(handle); }
    void* raw() const { return handle; }
};

}  // namespace tavix_test
