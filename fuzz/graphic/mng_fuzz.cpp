// sdk::graphic::Load on arbitrary bytes behind the MNG signature.
#include "GraphicFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const unsigned char signature[] = {0x8A, 0x4D, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  return graphic_fuzz::Run(signature, sizeof signature, data, size);
}
