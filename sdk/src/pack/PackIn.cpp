#include "pack/PackIn.h"

#include <stdexcept>

namespace sdk::pack {

pack_in::~pack_in() = default;

unsigned char* pack_in::Prepare(int size) {
  if (size < 0 || size > 0x7FFFFFFC) throw std::logic_error("pack_in::Prepare:11");
  buffer.resize((static_cast<std::size_t>(size) + 3) & ~std::size_t(3));
  SetView(buffer.data(), size);
  return buffer.data();
}

}  // namespace sdk::pack
