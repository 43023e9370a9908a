#pragma once
// The stream that an archive read or a loose file fills: a memory input
// stream over a byte buffer that it owns.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "stream/StreamMemory.h"

namespace sdk::pack {

// An allocator whose vectors leave new elements uninitialised when they grow,
// so that a buffer about to be overwritten by a read is not cleared first.
template <class T>
struct uninit_allocator {
  typedef T value_type;
  template <class U>
  struct rebind {
    typedef uninit_allocator<U> other;
  };

  uninit_allocator() = default;
  template <class U>
  uninit_allocator(const uninit_allocator<U>&) noexcept {}

  T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }

  template <class U>
  void construct(U* p) noexcept(noexcept(U())) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
  }

  friend bool operator==(const uninit_allocator&, const uninit_allocator&) noexcept { return true; }
};

class pack_in : public sdk::stream::memory_in {
public:
  typedef std::vector<unsigned char, uninit_allocator<unsigned char>> buffer_t;

  pack_in() = default;  // empty stream, no buffer
  pack_in(const pack_in&) = delete;
  pack_in& operator=(const pack_in&) = delete;
  virtual ~pack_in();

  // Sizes the buffer to `size` rounded up to a multiple of 4 and points the
  // stream at its first `size` bytes, position 0. Leading bytes are kept and
  // new padding bytes are 0; new content bytes are left unset for the caller
  // to fill. Returns the buffer's first byte. 0 <= size <= 0x7FFFFFFC.
  unsigned char* Prepare(int size);

  buffer_t buffer;  // content plus 0 to 3 padding bytes
};

}  // namespace sdk::pack
