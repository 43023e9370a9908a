// Reads the input as a "SaveInfo" block; a block that reads is written again
// and its thumbnail shrunk to half its size.
#include <cstdint>
#include <stdexcept>

#include "LogFolder.h"
#include "data/SaveData.h"
#include "stream/StreamBuffer.h"
#include "stream/StreamMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::OpenLogInTempFolder("kestra-saveinfo-fuzz");
  sdk::stream::memory_in in(size ? data : nullptr, static_cast<int>(size));
  cSaveData info;
  try {
    info.Load(in);
    sdk::stream::buffer_io out;
    info.Save(out);
    const sdk::graphic::Image& thumb = info.thumbnail;
    if (thumb.Width() >= 2 && thumb.Height() >= 2) {
      sdk::graphic::Image half(3, thumb.Width() / 2, thumb.Height() / 2);
      ShrinkImage(half, thumb);
    }
  } catch (const std::exception&) {
  }
  info.Clear();
  return 0;
}
