// Parses the input as a script, then runs a bounded number of interpreter
// steps over it. Bad scripts must end in caught exceptions, never crashes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "debug/LogStream.h"
#include "script/ScriptData.h"
#include "script/ScriptExecution.h"
#include "stream/StreamBuffer.h"

namespace {

// Every script name reads the input; expressions are plain numbers.
class Engine : public sdk::script::ScriptExecution {
public:
  std::string source;
  void LoadScript(const char*, std::string& text) override { text = source; }
  int Evaluate(const char* expression) override { return static_cast<int>(std::strtol(expression, nullptr, 10)); }
};

// The interpreter logs caught errors to "debug.txt" in the current folder.
// The log is opened once inside a temporary folder (removed at exit); the
// current folder is then restored, since corpus paths may be relative.
std::string g_folder;

void RemoveTempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(g_folder, ec);
}

void EnterTempFolder() {
  static bool done = false;
  if (done) return;
  done = true;
  std::string pattern = (std::filesystem::temp_directory_path() / "kestra-script-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return;
  g_folder = pattern;
  std::error_code ec;
  const auto previous = std::filesystem::current_path(ec);
  std::filesystem::current_path(g_folder, ec);
  sdk::debug::log_stream();
  std::filesystem::current_path(previous, ec);
  std::atexit(RemoveTempFolder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterTempFolder();
  const std::string source(reinterpret_cast<const char*>(data), size);
  sdk::script::ScriptData parsed;
  try {
    parsed.Parse(source);
  } catch (const std::runtime_error&) {
    return 0;
  }
  for (int i = 0; i < parsed.GetSize(); ++i) {
    try {
      parsed.SertchBlockEnd(i);
    } catch (const std::runtime_error&) {
    }
  }

  Engine engine;
  engine.source = source;
  try {
    engine.Load("main");
    for (int step = 0; step < 64 && engine.IsRunning(); ++step) {
      try {
        engine.Run();
      } catch (const std::exception&) {
        if (engine.IsRunning()) engine.Next();
      }
    }
    sdk::stream::buffer_io record;
    engine.SaveState(record);
    record.SetPos(0);
    engine.LoadState(record);
  } catch (const std::exception&) {
  }
  return 0;
}
