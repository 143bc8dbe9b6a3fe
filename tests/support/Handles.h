#pragma once
// Owning test handles: allocate both memory blocks 128-byte aligned and zeroed,
// create a handle of either variant in them and release them on destruction.
//
//   tavix_test::FloatHandle h(640, 512, 1);   // ASSERT_EQ(h.createResult, 0)
//   MT_SetCalibParam(h.raw(), calib.data());
//   tavix_test::FixedHandle q(384, 288);

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "algorithm/MTLib.h"

namespace tavix_test {

// One block of at least `size` bytes (rounded up to 128), 128-byte aligned and
// zeroed; a size of 0 still gets a real (128-byte) allocation.
inline void* allocBlock(uint32_t size)
{
    const size_t n = (static_cast<size_t>(size) + 127) / 128 * 128;
    void* p = std::aligned_alloc(128, n == 0 ? 128 : n);
    if (p != nullptr) std::memset(p, 0, n == 0 ? 128 : n);
    return p;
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
            std::free(owned_[i]);
            owned_[i] = nullptr;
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
        table[0] = _MEM_TAB{owned_[0], size0, 128, 0, 1};
        table[1] = _MEM_TAB{owned_[1], size1, 128, 0, 0};
    }

private:
    void* owned_[2] = {nullptr, nullptr};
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
