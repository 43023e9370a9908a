// Reads the input as the actor table ("sys_actors.txt": per line an actor's
// name and its voice-file prefixes, "*" for the catch-all actor), asks it
// whether voices play, and writes and reads the settings record that holds one
// voice byte per actor: reading back what was written must give the same
// settings, so writing again gives the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/Config.h"
#include "stream/StreamBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  cConfig config(text);
  for (const char* voice : {"mei001", "KEN02", "x", "", "\x81", "*", "others"}) config.IsVoiceOn(voice);
  for (std::size_t i = 0; i < config.voiceMasks.size(); i += 2) config.voiceMasks[i].enabled = false;

  sdk::stream::buffer_io first;
  config.Save(first);
  first.SetPos(0);
  cConfig back(text);
  back.Load(first);
  sdk::stream::buffer_io second;
  back.Save(second);
  if (second.bytes != first.bytes) std::abort();
  return 0;
}
