#pragma once

// A test binary that links AllocationCounter.cpp counts every operator new
// of its process (so such tests get a binary of their own).
namespace larkspan::test {

long AllocationCount();

// Allocations made while `work` runs.
long AllocationsDuring(auto&& work) {
  const long before = AllocationCount();
  work();
  return AllocationCount() - before;
}

}  // namespace larkspan::test
