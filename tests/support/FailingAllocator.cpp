// The replaced global allocator of tests/support/FailingAllocator.h.

#include "tests/support/FailingAllocator.h"

#include <cstdlib>
#include <new>

namespace {
thread_local long allocationsLeft = -1;
}  // namespace

void tavix_test::setAllocationsLeft(long n) { allocationsLeft = n; }

void* operator new(std::size_t n)
{
    if (allocationsLeft == 0)
        throw std::bad_alloc();
    if (allocationsLeft > 0)
        --allocationsLeft;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(n);
    } catch (...) {
        return nullptr;
    }
}

// The replacements pair malloc with free; GCC cannot see that through the
// replaced operator new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
