// Feeds arbitrary bytes to the Ogg Vorbis loader: Open, then reads once and
// looping in pieces of several sizes. Bad input may only make Open throw
// std::runtime_error or a read return false; every read ends.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "sound/SoundLoader.h"
#include "stream/StreamBuffer.h"

// libvorbisfile leaks inside itself on some broken chained streams (a program
// of the library alone leaks the same): the leak checker passes over those
// allocations only.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sdk::stream::buffer_io in;
  in.bytes.assign(data, data + size);
  cSoundLoader loader;
  try {
    loader.Open(in);
  } catch (const std::runtime_error&) {
    return 0;
  }
  std::vector<std::uint8_t> pcm(1 << 16);
  for (const std::uint32_t piece : {1u, 7u, 4096u, 65536u}) {
    if (!loader.Read(pcm.data(), piece, true)) break;
  }
  loader.Read(pcm.data(), 65536, false);
  return 0;
}
