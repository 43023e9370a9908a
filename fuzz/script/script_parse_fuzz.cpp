// Parses the input as a script, then runs a bounded number of interpreter
// steps over it. Bad scripts may only raise std::runtime_error, never
// crash; any other exception escapes and fails the run.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "LogFolder.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::OpenLogInTempFolder("kestra-script-fuzz");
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
      } catch (const std::runtime_error&) {
        if (engine.IsRunning()) engine.Next();
      }
    }
    sdk::stream::buffer_io record;
    engine.SaveState(record);
    record.SetPos(0);
    engine.LoadState(record);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
