// sdk::graphic::Load on arbitrary bytes behind the PSD signature.
#include "GraphicFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const unsigned char signature[] = {'8', 'B', 'P', 'S'};
  return graphic_fuzz::Run(signature, sizeof signature, data, size);
}
