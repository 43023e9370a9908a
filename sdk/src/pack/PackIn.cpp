/*
 * Sizes a pack_in's own buffer for a read and points its memory view at the content, zeroing only
 * the padding bytes it adds.
 */
#include "pack/PackIn.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace sdk::pack {

pack_in::~pack_in() = default;

unsigned char* pack_in::Prepare(int size) {
  if (size < 0 || size > 0x7FFFFFFC) throw std::logic_error("pack_in::Prepare:11");
  const std::size_t padded = (static_cast<std::size_t>(size) + 3) & ~std::size_t(3);
  const std::size_t kept = buffer.size();
  buffer.resize(padded);
  // New padding bytes are 0; the content is the caller's to write.
  const std::size_t zeroFrom = std::max(kept, static_cast<std::size_t>(size));
  if (zeroFrom < padded) std::memset(buffer.data() + zeroFrom, 0, padded - zeroFrom);
  SetView(buffer.data(), size);
  return buffer.data();
}

}  // namespace sdk::pack
