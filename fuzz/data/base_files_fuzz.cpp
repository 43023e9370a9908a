// Reads the input as one of the files the game keeps beside its save slots
// (the read-line log, the global variables "static.dat", the settings
// "config.dat"; the first byte picks which), the way the game does at start.
// Whatever was loaded must then survive a write and read: writing the records
// again gives the same bytes as reading back what was written and writing once
// more. The loader itself catches and logs bad files; nothing may escape.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

#include "BaseFuzz.h"
#include "LogFolder.h"
#include "data/Config.h"
#include "data/GameParam.h"
#include "script/ScriptLogger.h"
#include "stream/StreamBuffer.h"

namespace {

std::vector<unsigned char> Written(const std::function<void(sdk::stream::stream_out&)>& save) {
  sdk::stream::buffer_io out;
  save(out);
  return out.bytes;
}

// save, load what it wrote, save again: both writes must match.
void CheckRoundTrip(const std::function<void(sdk::stream::stream_out&)>& save,
                    const std::function<void(sdk::stream::stream_in&)>& load) {
  sdk::stream::buffer_io first;
  save(first);
  first.SetPos(0);
  load(first);
  if (Written(save) != first.bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::OpenLogInTempFolder("kestra-base-fuzz");
  static cGameSave::impl* save = [] {
    Config = cConfig(fuzzing::ActorsText());
    return new cGameSave::impl(fuzzing::LogFolder() + "/save");
  }();
  if (size == 0) return 0;
  std::error_code ec;
  std::filesystem::create_directories(save->Folder(), ec);
  for (int f = 0; f < fuzzing::kBaseFiles; ++f) std::filesystem::remove(fuzzing::BaseFilePath(*save, f), ec);
  const std::string path = fuzzing::BaseFilePath(*save, data[0] % fuzzing::kBaseFiles);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size > 1) std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);

  save->LoadBase();

  CheckRoundTrip([](sdk::stream::stream_out& out) { Config.Save(out); },
                 [](sdk::stream::stream_in& in) { Config.Load(in); });
  cGameParam* param = cGameParam::Instance();
  CheckRoundTrip([param](sdk::stream::stream_out& out) { param->SaveStatic(out); },
                 [param](sdk::stream::stream_in& in) { param->LoadStatic(in); });
  CheckRoundTrip(sdk::script::ScriptLogger::Save, sdk::script::ScriptLogger::Load);
  return 0;
}
