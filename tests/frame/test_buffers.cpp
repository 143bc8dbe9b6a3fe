/*
 * Checks how a two-entry memory table gets its aligned blocks and gives them back, and how
 * reference-counted buffers behave when they are reallocated, copied and assigned. The table tests
 * build a zeroed table with newTable, hand it to allocateMemTab or allocateMemTabWith, and read
 * each raw heap address back from the eight bytes in front of the base. StagedHeap takes the place
 * of the heap through its allocate and release functions. Its state is static, so a test resets it
 * first, and blocks taken from it must go back through it. The later tests compare pointers, sizes
 * and use counts of SharedBlock and the structs that hold one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include <TavixSDK/TavixSDKTypes.h>

#include "algorithm/MTLib.h"
#include "frame/Buffers.h"

namespace TavixSDK {
namespace {

// Zeroed memory leaves both bases null, which is how an entry without a block is recognised later.
// The table comes from calloc, and the caller owns it until a deleter frees it together with its
// blocks.
_MEM_TAB* newTable(uint32_t size0, uint32_t size1, uint32_t alignment = 128)
{
    auto* table = static_cast<_MEM_TAB*>(std::calloc(2, sizeof(_MEM_TAB)));
    table[0].size = size0;
    table[0].alignment = alignment;
    table[0].attribute = 1;
    table[1].size = size1;
    table[1].alignment = alignment;
    return table;
}

// Reads the heap address kept in the eight bytes before the base. The entry must hold a block that
// has not been released; a null base would make this read an invalid address.
void* storedRaw(const _MEM_TAB& entry)
{
    void* raw = nullptr;
    std::memcpy(&raw, static_cast<const uint8_t*>(entry.base) - 8, sizeof(raw));
    return raw;
}

// A heap that can refuse the n-th request and records what it hands out and
// takes back; it serves from malloc so the sanitizers still see every block.
struct StagedHeap {
    static int refuseAt;  // 0-based request index to refuse, -1 for none
    // Counts refused requests too, so it also serves as the index of the next request.
    static int requests;
    static std::vector<std::size_t> sizes;
    static std::set<void*> live;
    // Keeps the order of release and includes the table itself, not just blocks from allocate.
    static std::vector<void*> released;
    static uintptr_t forcedMisalign;  // with forceAddress: raw % 128 of every block handed out
    static bool forceAddress;

    // Clears the records without freeing the blocks they name, so blocks must be released before
    // this runs. forcedMisalign keeps its value, which has no effect while forceAddress is off.
    static void reset()
    {
        refuseAt = -1;
        requests = 0;
        sizes.clear();
        live.clear();
        released.clear();
        forceAddress = false;
    }
    static void* allocate(std::size_t n)
    {
        // The request is counted and its size recorded before the refusal is decided, so tests can
        // see what was asked for even when nothing was handed out.
        const int index = requests++;
        sizes.push_back(n);
        if (index == refuseAt) {
            return nullptr;
        }
        void* raw;
        if (forceAddress) {
            // Keep the real block in front, hand out an address with the wanted residue.
            uint8_t* block = static_cast<uint8_t*>(std::malloc(n + 256 + sizeof(void*)));
            // Starting one pointer past the block leaves room for the block address in front of p.
            // The search below moves at most 127 bytes, so n bytes after p still fit in the 256
            // spare ones.
            uintptr_t p = reinterpret_cast<uintptr_t>(block) + sizeof(void*);
            // Ends only for a forcedMisalign below 128. For example, a start with residue 24 and a
            // wanted residue of 120 takes 96 steps.
            while (p % 128 != forcedMisalign) {
                ++p;
            }
            // Copied bytewise because p may be odd, as with residue 119, and the slot is then not
            // aligned for a pointer.
            std::memcpy(reinterpret_cast<void*>(p - sizeof(void*)), &block, sizeof(block));
            raw = reinterpret_cast<void*>(p);
        } else {
            raw = std::malloc(n);
        }
        live.insert(raw);
        return raw;
    }
    static void release(void* p)
    {
        released.push_back(p);
        // Erase returns 1 just for addresses that allocate handed out. The table comes from calloc
        // and has no block address in front of it, so it must take the plain free below.
        // forceAddress must still have the value it had at allocation, or the wrong pointer is
        // freed.
        if (live.erase(p) == 1 && forceAddress) {
            void* block = nullptr;
            std::memcpy(&block, static_cast<uint8_t*>(p) - sizeof(void*), sizeof(block));
            std::free(block);
        } else {
            std::free(p);
        }
    }
};
int StagedHeap::refuseAt = -1;
int StagedHeap::requests = 0;
std::vector<std::size_t> StagedHeap::sizes;
std::set<void*> StagedHeap::live;
std::vector<void*> StagedHeap::released;
uintptr_t StagedHeap::forcedMisalign = 0;
bool StagedHeap::forceAddress = false;

TEST(AllocateMemTab, NullTableIsRefusedWithoutAllocating)
{
    StagedHeap::reset();
    EXPECT_EQ(allocateMemTab(nullptr), -21);
    EXPECT_EQ(allocateMemTabWith(nullptr, StagedHeap::allocate), -21);
    EXPECT_EQ(StagedHeap::requests, 0);
    memTabDeleter(nullptr);  // no-op
}

TEST(AllocateMemTab, AlignsBothBasesAndStoresTheRawAddress)
{
    // The second entry asks for 0 bytes and is still expected to get a block and an aligned base.
    _MEM_TAB* table = newTable(15360, 0);
    ASSERT_EQ(allocateMemTab(table), 0);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(table[i].base, nullptr);
        const uintptr_t base = reinterpret_cast<uintptr_t>(table[i].base);
        const uintptr_t raw = reinterpret_cast<uintptr_t>(storedRaw(table[i]));
        EXPECT_EQ(base % 128, 0u);
        // The eight bytes from raw on are reserved for the stored address, and the next multiple
        // of 128 from there is at most 127 bytes further.
        EXPECT_GE(base, raw + 8);
        EXPECT_LT(base, raw + 8 + 128);
    }
    // The whole usable block is writable (the sanitizers check the bounds).
    std::memset(table[0].base, 0xA5, table[0].size);
    EXPECT_EQ(table[1].size, 0u);
    memTabDeleter(table);  // releases both blocks and the table: no leak
}

TEST(AllocateMemTab, RequestsSizePlusAlignmentPlusEight)
{
    StagedHeap::reset();
    _MEM_TAB* table = newTable(15360, 0);
    ASSERT_EQ(allocateMemTabWith(table, StagedHeap::allocate), 0);
    EXPECT_EQ(StagedHeap::sizes, (std::vector<std::size_t>{15360 + 128 + 8, 128 + 8}));
    // The raw addresses lie inside the blocks, so they have to be read before the deleter frees
    // them.
    const void* raw0 = storedRaw(table[0]);
    const void* raw1 = storedRaw(table[1]);
    memTabDeleterWith(table, StagedHeap::release);
    EXPECT_EQ(StagedHeap::released, (std::vector<void*>{const_cast<void*>(raw0), const_cast<void*>(raw1), table}));
    EXPECT_TRUE(StagedHeap::live.empty());
}

TEST(AllocateMemTab, RawAddressAlreadyAlignedAfterEightGivesRawPlusEight)
{
    StagedHeap::reset();
    StagedHeap::forceAddress = true;
    struct Case {
        uintptr_t residue;
        uintptr_t offset;  // base - raw
    };
    // The base is the first multiple of 128 at or after raw + 8. Residue 120 gives 128 and needs
    // no padding; 0 gives 8 and needs 120 more; 119 gives 127 and needs 1; 121 gives 129 and needs
    // 127, the largest offset, 135. With 256 usable bytes that ends at 391, within the 392
    // requested.
    const Case cases[] = {{120, 8}, {0, 128}, {119, 9}, {121, 135}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.residue);
        StagedHeap::forcedMisalign = c.residue;
        auto* table = static_cast<_MEM_TAB*>(std::calloc(2, sizeof(_MEM_TAB)));
        table[0] = {nullptr, 256, 128, 0, 1};
        table[1] = {nullptr, 128, 128, 0, 0};
        ASSERT_EQ(allocateMemTabWith(table, StagedHeap::allocate), 0);
        const uintptr_t raw = reinterpret_cast<uintptr_t>(storedRaw(table[0]));
        EXPECT_EQ(raw % 128, c.residue);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(table[0].base) - raw, c.offset);
        // Both blocks are released through the staged heap; the table is the
        // caller's, allocated with calloc.
        for (int i = 0; i < 2; ++i) {
            StagedHeap::release(storedRaw(table[i]));
        }
        std::free(table);
    }
    // Turned off only after the releases, since release reads the flag to find the real block.
    StagedHeap::forceAddress = false;
    EXPECT_TRUE(StagedHeap::live.empty());
}

TEST(AllocateMemTab, ARefusedBlockStopsTheTableAndTheDeleterFreesOnlyWhatWasHad)
{
    // Refused at block `refuseAt`: the blocks before it are kept, none after
    // it is asked for, and the deleter gives back only the kept ones and the
    // table.
    for (int refuseAt : {0, 1}) {
        SCOPED_TRACE(refuseAt);
        StagedHeap::reset();
        StagedHeap::refuseAt = refuseAt;
        _MEM_TAB* table = newTable(1024, 2048);
        EXPECT_EQ(allocateMemTabWith(table, StagedHeap::allocate), -1);
        EXPECT_EQ(StagedHeap::requests, refuseAt + 1);  // stops at once
        // With refuseAt 0 just the table is expected back; with 1 it is block 0 and then the
        // table. The list is filled before the deleter runs because storedRaw reads from the live
        // block.
        std::vector<void*> expectedReleases;
        for (int i = 0; i < 2; ++i) {
            if (i < refuseAt) {
                ASSERT_NE(table[i].base, nullptr) << i;
                expectedReleases.push_back(storedRaw(table[i]));
            } else {
                EXPECT_EQ(table[i].base, nullptr) << i;
            }
        }
        expectedReleases.push_back(table);
        memTabDeleterWith(table, StagedHeap::release);
        EXPECT_EQ(StagedHeap::released, expectedReleases);
        EXPECT_TRUE(StagedHeap::live.empty());
    }
}

// The limit applies to size plus alignment, and the eight bytes for the stored address are added
// after it in a wider type. The first case therefore asks for 2147483655 bytes. 0xFFFFFFF0 + 128
// would be 112 in 32 bits, a request far smaller than the size promised in the table.
TEST(AllocateMemTab, SizesBeyondTheSignedThirtyTwoBitRequestAreRefused)
{
    struct Case {
        uint32_t size;
        int32_t result;
    };
    const Case cases[] = {
        {2147483647u - 128u, 0},   // sum exactly 2147483647: attempted
        {2147483647u - 127u, -1},  // sum 2147483648
        {0xFFFFFFF0u, -1},         // would wrap to a tiny request in 32 bits
        {0xFFFFFFFFu, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        StagedHeap::reset();
        StagedHeap::refuseAt = c.result == 0 ? 0 : -1;  // don't really take 2 GiB
        _MEM_TAB* table = newTable(c.size, 128);
        const int32_t result = allocateMemTabWith(table, StagedHeap::allocate);
        // Both kinds of case return -1, so the result cannot tell them apart; the recorded
        // requests show whether the heap was reached.
        if (c.result == 0) {
            EXPECT_EQ(result, -1);  // the heap was asked and refused
            ASSERT_EQ(StagedHeap::sizes.size(), 1u);
            EXPECT_EQ(StagedHeap::sizes[0], std::size_t{2147483647u} + 8);
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(StagedHeap::requests, 0);  // refused before asking the heap
        }
        EXPECT_EQ(table[0].base, nullptr);
        // Both bases are null here, so this gives back just the table.
        memTabDeleterWith(table, StagedHeap::release);
    }
}

TEST(AllocateMemTab, OwnerReleasesThroughTheInstalledDeleter)
{
    // The deleter an adapter installs, watched: it must run exactly once, on
    // the owned table, when the owner lets go (reset, then the end of scope).
    std::vector<_MEM_TAB*> deleted;
    // Holds a reference to deleted, which therefore has to outlive the owner.
    const auto watched = [&deleted](_MEM_TAB* t) {
        deleted.push_back(t);
        memTabDeleter(t);  // the real release: the sanitizers see any leak
    };
    _MEM_TAB* table = newTable(4096, 256);
    {
        MemTabOwner owner(table, watched);
        ASSERT_EQ(allocateMemTab(owner.get()), 0);
        owner.reset();
        EXPECT_EQ(owner.get(), nullptr);
        EXPECT_EQ(deleted, (std::vector<_MEM_TAB*>{table}));

        // The owner is empty at this point, so taking a new table must not run the deleter. The
        // deleter given at construction serves this second table too, which makes two runs in
        // total.
        owner.reset(newTable(128, 128));
        ASSERT_EQ(allocateMemTab(owner.get()), 0);
        // Kept for comparing the address after the scope ends; the table is freed by then and must
        // not be read.
        table = owner.get();
    }
    ASSERT_EQ(deleted.size(), 2u);
    EXPECT_EQ(deleted[1], table);

    // Staged, the same owner's release gives back both blocks and the table.
    StagedHeap::reset();
    _MEM_TAB* staged = newTable(4096, 256);
    ASSERT_EQ(allocateMemTabWith(staged, StagedHeap::allocate), 0);
    const std::vector<void*> expected = {storedRaw(staged[0]), storedRaw(staged[1]), staged};
    MemTabOwner(staged, [](_MEM_TAB* t) { memTabDeleterWith(t, StagedHeap::release); }).reset();
    EXPECT_EQ(StagedHeap::released, expected);
    EXPECT_TRUE(StagedHeap::live.empty());
}

TEST(SharedBlockAllocate, GivesAFreshBufferOfTheRequestedSize)
{
    SharedBlock block;
    EXPECT_EQ(&block.allocate(64), &block);
    ASSERT_NE(block.data, nullptr);
    EXPECT_EQ(block.size, 64u);
    std::memset(block.data.get(), 1, 64);

    block.allocate(0);
    // Just the size is checked after a request for 0 bytes; whether data is null is left open.
    EXPECT_EQ(block.size, 0u);
}

TEST(SharedBlockAllocate, OtherHoldersKeepTheOldBuffer)
{
    SharedBlock a;
    a.allocate(16);
    a.data.get()[0] = 42;
    SharedBlock b = a;
    ASSERT_EQ(a.data.use_count(), 2);

    // Replaces the pointer held by a and leaves the shared bytes alone, so b becomes the sole
    // holder of the old 16.
    a.allocate(32);
    EXPECT_NE(a.data.get(), b.data.get());
    EXPECT_EQ(a.size, 32u);
    EXPECT_EQ(b.size, 16u);
    EXPECT_EQ(b.data.get()[0], 42);
    EXPECT_EQ(b.data.use_count(), 1);
}

// The exception must come before either field changes, so the new buffer has to exist before the
// old one is let go.
TEST(SharedBlockAllocate, ImpossibleSizeThrowsAndKeepsTheBuffer)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer's allocator stops the program instead of throwing";
#endif
    SharedBlock block;
    block.allocate(8);
    uint8_t* before = block.data.get();
    EXPECT_THROW(block.allocate(~uint64_t{0}), std::bad_alloc);
    EXPECT_EQ(block.data.get(), before);
    EXPECT_EQ(block.size, 8u);
}

TEST(SharedValueTypes, FrameCopiesShareTheBuffer)
{
    RawDataInfo copy;
    // A weak pointer does not keep the buffer alive, so after the inner scope it shows whether
    // copy alone still holds it.
    std::weak_ptr<uint8_t> watch;
    {
        RawDataInfo frame;
        frame.resolution = {4, 2};
        frame.reserved = 7;
        frame.data.allocate(16);
        std::memset(frame.data.data.get(), 0, 16);
        copy = frame;
        frame.data.data.get()[3] = 99;  // seen through the copy
        EXPECT_EQ(copy.data.data.get()[3], 99);
        watch = frame.data.data;
    }
    EXPECT_FALSE(watch.expired());  // survives the source
    EXPECT_EQ(copy.resolution.width, 4u);
    EXPECT_EQ(copy.reserved, 7);
    EXPECT_EQ(copy.data.size, 16u);
}

TEST(SharedValueTypes, AssignmentReleasesTheOldCalibrationAndSharesTheNew)
{
    TempInitParameters target;
    target.calibFile.allocate(100);
    // Target is the single owner of this buffer, so it expires as soon as the assignment drops it;
    // the weak pointer adds nothing to the use count.
    std::weak_ptr<uint8_t> old = target.calibFile.data;

    TempInitParameters source;
    source.algoVersion = TempVersion::AlgoVersion5;
    source.sseEnabled = 1;
    source.opticalZoom = 1024;
    source.lensGrays[3] = 16383;
    source.lensRatios[0] = 100000;
    source.calibFile.allocate(200);

    TempInitParameters& result = (target = source);
    EXPECT_EQ(&result, &target);
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(target.calibFile.data.get(), source.calibFile.data.get());
    EXPECT_EQ(target.calibFile.size, 200u);
    EXPECT_EQ(source.calibFile.data.use_count(), 2);
    EXPECT_EQ(target.algoVersion, TempVersion::AlgoVersion5);
    EXPECT_EQ(target.sseEnabled, 1);
    EXPECT_EQ(target.opticalZoom, 1024);
    EXPECT_EQ(target.lensGrays[3], 16383u);
    EXPECT_EQ(target.lensRatios[0], 100000);

    MeasureModelParameters model;
    model.humidity = 50;
    model.additionalLines.allocate(8);
    // Exercises the copy constructor, where the code above went through assignment.
    MeasureModelParameters modelCopy(model);
    EXPECT_EQ(modelCopy.additionalLines.data.get(), model.additionalLines.data.get());
    EXPECT_EQ(modelCopy.humidity, 50);
}

}  // namespace
}  // namespace TavixSDK
