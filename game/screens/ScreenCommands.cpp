/*
 * Implements the script words "command", "keyword" and "memory". Each public class is backed by a
 * private impl that also derives from ScriptCommand. Instance builds that impl once as a
 * function-local static, and its constructor registers the word under id 0, so the script system
 * hands Execute the text after the word. "command" turns that text into a SystemCommand number
 * through CommandCode. "keyword" and "memory" read and write game variables through cGameParam and
 * open the notice screens.
 */
#include "screens/ScreenCommands.h"

#include <string>
#include <vector>

#include "core/SystemCommand.h"
#include "data/GameParam.h"
#include "screens/KeywordMode.h"
#include "screens/MemoryMode.h"
#include "script/ScriptCommand.h"
#include "strings/Strings.h"

class cSystemCommand::impl final : public cSystemCommand, public sdk::script::ScriptCommand {
public:
  impl() { Register("command", 0); }
  ~impl() override = default;

  void Execute(int id, const char* params) override {
    if (id != 0) return;
    // The whole parameter text is the name, so "SAVE 1" matches no entry and nothing happens.
    const int code = CommandCode(params);
    if (code != SystemCommand::NONE) ExecuteSystemCommand(code);
  }
};

int cSystemCommand::CommandCode(const char* name) {
  static const struct {
    const char* name;
    int code;
  } kNames[] = {
      {"CONFIG", SystemCommand::CONFIG},   {"AUTO", SystemCommand::AUTO},
      {"SKIP", SystemCommand::SKIP},       {"SAVE", SystemCommand::SAVE},
      {"LOAD", SystemCommand::LOAD},       {"KEYWORD", SystemCommand::KEYWORD},
      {"MEMORY", SystemCommand::MEMORY_REPLAY}, {"QUIT", SystemCommand::QUIT},
  };
  // A null parameter becomes the empty name, which matches no entry and yields NONE.
  const std::string wanted = name ? name : "";
  for (const auto& entry : kNames)
    if (sdk::strings::EqualsNoCase(wanted, entry.name)) return entry.code;
  return SystemCommand::NONE;
}

cSystemCommand& cSystemCommand::Instance() {
  static impl command;
  return command;
}

class cKeywordCommand::impl final : public cKeywordCommand, public sdk::script::ScriptCommand {
public:
  impl() { Register("keyword", 0); }
  ~impl() override = default;

  void Execute(int id, const char* params) override {
    if (id != 0) return;
    const std::vector<std::string> words = sdk::strings::Split(params ? params : "", " \t\n\r");
    if (words.empty()) return;
    cGameParam* param = cGameParam::Instance();
    const bool end = sdk::strings::EqualsNoCase(words[0], "end");
    if (end || sdk::strings::EqualsNoCase(words[0], "keep")) {
      if (words.size() >= 2) param->Set(words[1].c_str(), end ? KEYWORD_USED : KEYWORD_HELD);
      return;
    }
    const char* name = words[0].c_str();
    // The old value is read before Set, so the notice decision sees the variable as it was before
    // this word ran.
    if (param->Evaluate(name) < KEYWORD_HELD) cKeywordGet::Open(name);
    param->Set(name, KEYWORD_HELD);
  }
};

cKeywordCommand& cKeywordCommand::Instance() {
  static impl command;
  return command;
}

class cMemoryCommand::impl final : public cMemoryCommand, public sdk::script::ScriptCommand {
public:
  impl() { Register("memory", 0); }
  ~impl() override = default;

  void Execute(int id, const char* params) override {
    if (id != 0) return;
    const std::vector<std::string> words = sdk::strings::Split(params ? params : "", " \t\n\r");
    if (words.empty()) {
      cMemoryMode::OpenSelect(true);
      return;
    }
    cGameParam* param = cGameParam::Instance();
    const bool open = sdk::strings::EqualsNoCase(words[0], "open");
    if (open || sdk::strings::EqualsNoCase(words[0], "keep")) {
      if (words.size() < 2) return;
      const std::string& name = words[1];
      const std::string global = "$" + name;
      // Both names are looked up before either is written.
      const int old = param->Evaluate(name.c_str());
      // Its value is unused: the lookup is made only so that an undeclared "$" + NAME fails before
      // NAME is written.
      param->Evaluate(global.c_str());
      param->Set(name.c_str(), MEMORY_OPENED);
      param->Set(global.c_str(), MEMORY_OPENED);
      // "keep" makes the same writes but never shows a notice; "open" shows it only when NAME was
      // below MEMORY_OPENED, e.g. a memory at 1.
      if (open && old < MEMORY_OPENED) cMemoryGet::OpenAnimated(name.c_str());
      return;
    }
    const char* name = words[0].c_str();
    // Same order as above: read, then write, then the still notice when the old value was below
    // MEMORY_NEW.
    const int old = param->Evaluate(name);
    param->Set(name, MEMORY_NEW);
    if (old < MEMORY_NEW) cMemoryGet::Open(name);
  }
};

cMemoryCommand& cMemoryCommand::Instance() {
  static impl command;
  return command;
}

