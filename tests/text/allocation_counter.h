#pragma once

// Counts global operator new calls made while a CountAllocations is alive.
// Replaces the global allocation functions, so include it from exactly one
// source file of a test program.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace orbelia::testsupport {

inline thread_local bool gCountingAllocations = false;
inline thread_local long gAllocationCount = 0;

class CountAllocations {
 public:
  CountAllocations() {
    gAllocationCount = 0;
    gCountingAllocations = true;
  }
  ~CountAllocations() { gCountingAllocations = false; }
  CountAllocations(const CountAllocations&) = delete;
  CountAllocations& operator=(const CountAllocations&) = delete;
  long count() const { return gAllocationCount; }
};

}  // namespace orbelia::testsupport

void* operator new(std::size_t size) {
  if (orbelia::testsupport::gCountingAllocations) ++orbelia::testsupport::gAllocationCount;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
