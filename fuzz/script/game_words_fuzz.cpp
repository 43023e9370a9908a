// Runs the input as a script of the game with every word of the game's own
// vocabulary registered: the variable and colour declarations, the image,
// transition, effect, sound, text and screen words, and the state words
// ("select", "kestra", "map", "system") whose blocks their states read and
// lay out over the sample game's data tree. Every script name loads the
// input. The window has no input: each screen sets itself up, takes one
// input step and leaves, and every turn ends with one such step. At most
// kTurns turns run. Failures of a line are logged by the game core and the
// script goes on; an error that leaves no script ends the game as it ends
// the program (game_stopped); nothing else may crash, overflow (UBSan is
// fatal) or escape.
#include <cstdint>
#include <string>

#include "HeadlessGame.h"
#include "core/GameCoreImpl.h"
#include "core/StateBase.h"
#include "data/Config.h"
#include "mode/ModeBase.h"
#include "pack/PackStorage.h"

namespace {

constexpr int kTurns = 16;

// The reading state of a turn: takes its lines and one input step.
class TurnState : public cStateBase {
public:
  void AddLine(const char*) override {}
  void Run() override {
    cModeBase step;
    step.Update();
  }
};

class Core : public cGameCore::impl {
public:
  Core() : impl(false) {}
  std::string source;
  void LoadScript(const char*, std::string& text) override { text = source; }

protected:
  void LoadBase() override {}
  void SaveBase() override {}
  void Snapshot() override {}
  cStateBase* CreateMainState(bool) override { return new TurnState; }
};

Core& TheCore() {
  static Core* core = [] {
    fuzzing::StartHeadlessGame("kestra-words-fuzz");
    sdk::pack::PackStorage::SetDataFolder(KESTRA_SAMPLE_TREE);
    CreateScriptCommands();
    return new Core;  // registered last, its words win; kept to the end of the run
  }();
  return *core;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Core& core = TheCore();
  Config.noOpeningMovie = 1;  // the player's own fuzzing is not this target's
  core.source.assign(reinterpret_cast<const char*>(data), size);
  try {
    core.ScriptExecution::Load("main");
  } catch (const std::exception&) {
    return 0;
  }
  for (int turn = 0; turn < kTurns && core.IsRunning(); ++turn) {
    cModeBase::ResetFlags();
    try {
      core.Run();
    } catch (const game_stopped&) {
      break;  // an error left no script: the game says so and ends
    }
  }
  cModeBase::ResetFlags();
  return 0;
}
