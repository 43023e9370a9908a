#pragma once
// A game core over scripts held in memory for the tests: each turn's state
// records the lines it was given (or is the real reading state), the base
// files and snapshots are only counted, and expressions are evaluated by the
// process-wide variables.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/GameCoreImpl.h"
#include "data/GameParam.h"
#include "mode/ModeBase.h"

// What a state of the test core saw.
struct state_log_t {
  std::vector<std::string> lines;
  bool ran = false;
  bool shown = false;  // showPages: its first input step went ahead
  bool destroyed = false;
};

class RecordingState : public cStateBase {
public:
  explicit RecordingState(std::shared_ptr<state_log_t> log) : log_(std::move(log)) {}
  ~RecordingState() override { log_->destroyed = true; }
  void AddLine(const char* line) override { log_->lines.push_back(line); }
  void Run() override {
    log_->ran = true;
    if (onRun) onRun();
  }
  std::function<void()> onRun;

private:
  std::shared_ptr<state_log_t> log_;
};

// A game core over scripts held in memory, counting its base-file calls
// instead of touching the save folder.
class TestCore : public cGameCore::impl {
public:
  TestCore() : impl(false) {}

  std::map<std::string, std::string> scripts;
  std::vector<std::shared_ptr<state_log_t>> states;
  std::function<void(RecordingState&)> setupState;
  std::function<void()> onSave;
  bool failStates = false;
  // A state given lines runs one input step, as a reading state shows its
  // page (it returns at once while the mode break is raised).
  bool showPages = false;
  // Each turn gets the game's own reading state instead.
  bool realStates = false;
  int loads = 0, saves = 0, snapshots = 0;

  void LoadScript(const char* name, std::string& text) override {
    auto it = scripts.find(name);
    if (it == scripts.end()) throw std::runtime_error(std::string("no script ") + name);
    text = it->second;
  }
  int Evaluate(const char* expression) override { return cGameParam::Instance()->Evaluate(expression); }

  // The lines of every turn's reading state, in order.
  std::vector<std::string> AllLines() const {
    std::vector<std::string> all;
    for (const auto& state : states) all.insert(all.end(), state->lines.begin(), state->lines.end());
    return all;
  }
  // The lines of the turns whose state came on screen, in order.
  std::vector<std::string> ShownLines() const {
    std::vector<std::string> shown;
    for (const auto& state : states)
      if (state->shown) shown.insert(shown.end(), state->lines.begin(), state->lines.end());
    return shown;
  }

protected:
  void LoadBase() override { ++loads; }
  void SaveBase() override {
    ++saves;
    if (onSave) onSave();
  }
  void Snapshot() override { ++snapshots; }
  cStateBase* CreateMainState(bool alreadyRead) override {
    if (failStates) throw std::runtime_error("no state");
    if (realStates) return impl::CreateMainState(alreadyRead);
    states.push_back(std::make_shared<state_log_t>());
    auto* state = new RecordingState(states.back());
    if (showPages)
      state->onRun = [log = states.back()] {
        if (!log->lines.empty()) log->shown = cModeBase().Update();
      };
    if (setupState) setupState(*state);
    return state;
  }
};
