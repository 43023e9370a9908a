#pragma once
// A game core over scripts held in memory for the tests: each turn's state
// records the lines it was given, the base files and snapshots are only
// counted, and expressions are evaluated by the process-wide variables.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/GameCoreImpl.h"
#include "data/GameParam.h"

// What a state of the test core saw.
struct state_log_t {
  std::vector<std::string> lines;
  bool ran = false;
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

protected:
  void LoadBase() override { ++loads; }
  void SaveBase() override {
    ++saves;
    if (onSave) onSave();
  }
  void Snapshot() override { ++snapshots; }
  cStateBase* CreateMainState(bool) override {
    if (failStates) throw std::runtime_error("no state");
    states.push_back(std::make_shared<state_log_t>());
    auto* state = new RecordingState(states.back());
    if (setupState) setupState(*state);
    return state;
  }
};
