// The global operator new and delete over malloc and free, counting every
// allocation. Linked only into executables that count (COUNTS_ALLOCATIONS).
#include "CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Counted before memory is sought, so nothrow calls and failed calls count too.
std::atomic<long> g_count{0};
// Only raised by the loop in Allocate, until ResetLargestAllocation stores 0 again.
std::atomic<std::size_t> g_largest{0};

void* Allocate(std::size_t size, std::size_t alignment) noexcept {
  g_count.fetch_add(1, std::memory_order_relaxed);
  std::size_t largest = g_largest.load(std::memory_order_relaxed);
  // On failure compare_exchange_weak reloads `largest`, so the loop ends as soon as the stored
  // value is at least `size`, even if another thread raised it meanwhile.
  while (size > largest && !g_largest.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
  }
  // Operator new must return a distinct non-null pointer even for zero bytes, so one byte is asked
  // for; the size recorded above stays 0.
  if (size == 0) size = 1;
  // The plain forms pass alignment 0, which lands here; malloc already aligns to max_align_t.
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  // A round-up that wraps past the largest size_t comes out smaller than `size` and fails like an
  // exhausted heap. Example: size 10 with alignment 64 asks aligned_alloc for 64 bytes.
  return rounded < size ? nullptr : std::aligned_alloc(alignment, rounded);
}

// The throwing forms turn a null into std::bad_alloc; no new-handler is called before giving up.
void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  if (void* p = Allocate(size, alignment)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace kestra_test {

// A test reads this before and after the code under test; the difference is the operator new calls
// in between, from every thread.
long AllocationCount() { return g_count.load(); }
std::size_t LargestAllocation() { return g_largest.load(); }
void ResetLargestAllocation() { g_largest.store(0); }

}  // namespace kestra_test

// Alignment 0 means the default alignment of malloc to Allocate.
void* operator new(std::size_t n) { return AllocateOrThrow(n, 0); }
void* operator new[](std::size_t n) { return AllocateOrThrow(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateOrThrow(n, std::size_t(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateOrThrow(n, std::size_t(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, std::size_t(a));
}

// Every form frees with std::free, which matches both malloc and aligned_alloc, so the size and
// alignment arguments go unused.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
