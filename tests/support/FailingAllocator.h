#pragma once
// Global operator new that can be made to fail, for tests of how code under
// test copes with running out of memory. The replacement lives in
// FailingAllocator.cpp, which an executable lists among its own sources (it
// replaces the allocator of the whole process, so it must never go into a
// library that other tests link).
//
//   {
//       tavix_test::FailAfter fail(2);  // two more allocations succeed, the third throws
//       ...
//   }                                   // every allocation succeeds again

#include <gtest/gtest.h>

#include <new>

namespace tavix_test {

// Sets the number of further allocations on this thread that succeed;
// negative means none fails.
void setAllocationsLeft(long n);

struct FailAfter {
    explicit FailAfter(long n) { setAllocationsLeft(n); }
    ~FailAfter() { setAllocationsLeft(-1); }
    FailAfter(const FailAfter&) = delete;
    FailAfter& operator=(const FailAfter&) = delete;
};

// Runs step with the n-th allocation failing, for n = 0, 1, ... until a run
// completes; each run must complete or throw std::bad_alloc, after which
// afterFailure runs with every allocation allowed. Returns the number of
// allocations the completed run made (-1, and a failure, if none completed).
template <class Step, class Check = void (*)()>
long failEachAllocationInTurn(Step step, Check afterFailure = [] {})
{
    for (long n = 0; n < 100000; ++n) {
        bool completed = false;
        try {
            FailAfter fail(n);
            step();
            completed = true;
        } catch (const std::bad_alloc&) {
        }
        if (completed)
            return n;
        afterFailure();
    }
    ADD_FAILURE() << "never completed";
    return -1;
}

}  // namespace tavix_test
