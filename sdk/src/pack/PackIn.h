#pragma once
// The stream that an archive read or a loose file fills: a memory input
// stream over a byte buffer that it owns.

#include <vector>

#include "stream/StreamMemory.h"

namespace sdk::pack {

class pack_in : public sdk::stream::memory_in {
public:
  pack_in() = default;  // empty stream, no buffer
  pack_in(const pack_in&) = delete;
  pack_in& operator=(const pack_in&) = delete;
  virtual ~pack_in();

  // Sizes the buffer to `size` rounded up to a multiple of 4 (new bytes 0,
  // leading bytes kept) and points the stream at its first `size` bytes,
  // position 0. Returns the buffer's first byte. 0 <= size <= 0x7FFFFFFC.
  unsigned char* Prepare(int size);

  std::vector<unsigned char> buffer;  // content plus 0 to 3 padding bytes
};

}  // namespace sdk::pack
