/*
 * Replaces the global operator new and delete forms for the whole test binary: each new goes
 * through malloc and adds one to a process-wide atomic counter, which AllocationCount reads, and
 * each delete hands the block to free without touching the counter. The count therefore grows with
 * every allocation made and never falls when memory is released.
 */
#include "common/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Relaxed increments are enough because the counter orders no other memory; the load in
// AllocationCount uses the default sequentially consistent order.
std::atomic<long> gAllocations{0};

void* CountedAllocation(std::size_t size) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, so a zero-size request asks for one byte and the throwing forms do
  // not mistake it for a failure.
  return std::malloc(size == 0 ? 1 : size);
}

void* CountedAllocationOrThrow(std::size_t size) {
  if (void* memory = CountedAllocation(size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

long larkspan::test::AllocationCount() { return gAllocations.load(); }

void* operator new(std::size_t size) { return CountedAllocationOrThrow(size); }
void* operator new[](std::size_t size) { return CountedAllocationOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
// Every new form gets its memory from malloc, so every delete form, sized or nothrow, frees it
// with free.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
