// Global operator new and delete over malloc and free, counting the bytes held.
#include "CountingAllocator.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Sum of malloc_usable_size over every block handed out and not yet released, so it counts the
// allocator's rounding, not the requested sizes.
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

void* Allocate(std::size_t size) {
  // A request for 0 bytes asks malloc for 1, so that operator new can still return a distinct
  // non-null block.
  void* p = std::malloc(size ? size : 1);
  if (!p) return nullptr;
  // fetch_add returns the old total, so adding the block size again gives the total just after
  // this allocation. Using the usable size rather than the requested size makes Release subtract
  // exactly the amount added here.
  const std::size_t live = g_live.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
  std::size_t peak = g_peak.load();
  // Raises g_peak to live unless another thread has already stored a higher value; a failed
  // exchange reloads peak and the loop tests again.
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return p;
}

void Release(void* p) {
  if (!p) return;
  g_live.fetch_sub(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

namespace peak {

std::size_t LiveBytes() { return g_live.load(); }
std::size_t PeakBytes() { return g_peak.load(); }
// The peak restarts from the bytes held now rather than from 0, so PeakBytes never reports less
// than LiveBytes.
void ResetPeak() { g_peak.store(g_live.load()); }

}  // namespace peak

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
