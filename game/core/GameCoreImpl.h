#pragma once
#include "core/GameCore.h"
#include "core/StateBase.h"
#include "script/ScriptCommand.h"
#include "script/ScriptExecution.h"
#include "smart_ptr.h"

// The game core's implementation. Its words: "" and "." (id 0, a line for the
// current state), "select" 1, "kestra" 2, "map" 3, "system" 4 (state words).
// The protected hooks reach the save manager and the main reading mode; a test
// core derives from it to keep the run loop away from the save folder and the
// screens.
class cGameCore::impl : public cGameCore,
                        public sdk::script::ScriptExecution,
                        public sdk::script::ScriptCommand {
public:
  // Registers the core's words; with startInit also creates the script
  // commands and starts "_init" (its errors pass on).
  explicit impl(bool startInit = true);
  virtual ~impl();

  void Run() override;
  void Start(const char* script) override;
  void Call(const char* script) override;
  void Save(sdk::stream::stream_out& out) override;
  void Load(sdk::stream::stream_in& in) override;

  void LoadScript(const char* name, std::string& text) override;
  int Evaluate(const char* expression) override;
  void Execute(int id, const char* params) override;

  // Tests: the current state (null when none).
  cStateBase* GetState() { return state_.valid() ? &*state_ : nullptr; }

protected:
  virtual void LoadBase();
  virtual void SaveBase();
  virtual void Snapshot();
  // The state of a new turn; null leaves the turn without a state.
  virtual cStateBase* CreateMainState(bool alreadyRead);

private:
  void Turn();
  // One interpreter step; a line that fails inside it is logged and passed,
  // and the step goes on. Errors that moved the scripts elsewhere leave it.
  void Step();
  // After a turn that failed with `error`: true when the interpreter still
  // stands on the line that failed. `start` is the position the turn began at.
  bool StandsOnFailedLine(const std::exception& error, const std::string& start);

  sdk::smart_ptr<cStateBase> state_;
  // Position of the line that built the turn's state or gave it its first
  // line: what errors of the state name as "SCRIPT_LINE"; "" when none did.
  std::string stateLine_;
};
