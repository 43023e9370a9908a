/*
 * Keeps the program-wide command table, a map from word to the command object and id that
 * registered it, compared without regard to case. The table is created on first use and deleted at
 * exit. ScriptCommand registers through it and removes its words in its own destructor.
 */
#include "script/ScriptCommand.h"

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "strings/Strings.h"

namespace sdk::script {

class ScriptInvoker::impl final : public ScriptInvoker {
public:
  void Register(const char* word, ScriptCommand* command, int id) override {
    if (!command) throw std::logic_error("ScriptInvoker::impl::Register:53");
    // An entry that exists keeps its word as first written.
    entry_t& entry = words[std::string(word)];
    // For a new word, operator[] first creates a default entry. This assignment then sets the
    // command and id, or replaces them for a word already held.
    entry = {command, id};
  }

  void Unregister(ScriptCommand* command) override {
    // erase returns the next iterator, so a single pass removes every word of the command.
    for (auto it = words.begin(); it != words.end();) {
      if (it->second.command == command)
        it = words.erase(it);
      else
        ++it;
    }
  }

  void Invoke(const char* word, const char* params) override {
    auto it = words.find(std::string(word));
    if (it == words.end()) throw std::runtime_error("未定义命令");
    ScriptCommand* command = it->second.command;
    int id = it->second.id;
    if (!command) throw std::logic_error("ScriptInvoker::impl::Invoke:80");
    // Nothing of the table is held during the call: the command may change it.
    command->Execute(id, params);
  }

private:
  struct entry_t {
    ScriptCommand* command = nullptr;
    int id = 0;
  };
  std::map<std::string, entry_t, sdk::strings::str_lessi> words;
};

namespace {

ScriptInvoker::impl* g_table = nullptr;

void DestroyTable() {
  delete g_table;
  g_table = nullptr;
}

}  // namespace

ScriptInvoker* ScriptInvoker::Instance() {
  if (!g_table) {
    g_table = new ScriptInvoker::impl();
    // The atexit handler deletes the table at program exit and resets the pointer.
    std::atexit(DestroyTable);
  }
  return g_table;
}

void ScriptCommand::Register(const char* word, int id) {
  ScriptInvoker::Instance()->Register(word, this, id);
}

ScriptCommand::~ScriptCommand() { ScriptInvoker::Instance()->Unregister(this); }

}  // namespace sdk::script
