// Reads the input as a saved record: "ReadData" (the read-line table) when the
// first byte is odd, else "ScriptData" (the call stack). Whatever is restored
// is then used: logs flush the loaded ranges many times, restored frames run a
// few steps, and both records are written back. Bad records may only raise
// std::runtime_error, with memory and time that stay bounded; any other
// exception escapes and fails the run.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "LogFolder.h"
#include "script/ScriptExecution.h"
#include "script/ScriptLogger.h"
#include "stream/StreamBuffer.h"
#include "stream/StreamMemory.h"

namespace {

// Short names are scripts with a block, a label and a self-call; others fail.
class Engine : public sdk::script::ScriptExecution {
public:
  void LoadScript(const char* name, std::string& text) override {
    if (std::string(name).size() > 4) throw std::runtime_error("no such script");
    text = "a\n#l\n.if 1\n{\nb\n}\n.call #l\n.return\n";
  }
  int Evaluate(const char* expression) override { return std::atoi(expression); }
};

void RunSteps(Engine& engine) {
  for (int step = 0; step < 16 && engine.IsRunning(); ++step) {
    try {
      engine.IsRead();
      engine.Run();
    } catch (const std::runtime_error&) {
      if (engine.IsRunning()) engine.Next();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::OpenLogInTempFolder("kestra-record-fuzz");
  if (size == 0) return 0;
  sdk::stream::memory_in in(data + 1, static_cast<int>(size - 1));
  try {
    if (data[0] & 1) {
      sdk::script::ScriptLogger::Load(in);
      for (const char* name : {"a", "b", "main"}) {
        sdk::script::ScriptLogger log;
        log.SetScript(name);
        for (int i = 0; i < 32; ++i) {
          log.AddLine(i % 5);
          log.Flush();
          log.IsRead(i);
        }
      }
      Engine engine;
      engine.Load("main");
      RunSteps(engine);
      sdk::stream::buffer_io out;
      sdk::script::ScriptLogger::Save(out);
    } else {
      Engine engine;
      engine.Load("main");
      engine.LoadState(in);
      RunSteps(engine);
      sdk::stream::buffer_io out;
      engine.SaveState(out);
      out.SetPos(0);
      engine.LoadState(out);
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
