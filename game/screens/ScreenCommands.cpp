#include "screens/ScreenCommands.h"

#include <string>

#include "core/SystemCommand.h"
#include "core/Unavailable.h"
#include "script/ScriptCommand.h"
#include "strings/Strings.h"

namespace {

// A word whose screen is not in this build.
template <class Interface>
class cUnavailableWord final : public Interface, public sdk::script::ScriptCommand {
public:
  explicit cUnavailableWord(const char* word) : word_(word) { Register(word, 0); }
  ~cUnavailableWord() override = default;
  void Execute(int, const char*) override {
    LogUnavailable((std::string("script word \"") + word_ + "\"").c_str());
  }

private:
  const char* word_;
};

}  // namespace

class cSystemCommand::impl final : public cSystemCommand, public sdk::script::ScriptCommand {
public:
  impl() { Register("command", 0); }
  ~impl() override = default;

  void Execute(int id, const char* params) override {
    if (id != 0) return;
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
  const std::string wanted = name ? name : "";
  for (const auto& entry : kNames)
    if (sdk::strings::EqualsNoCase(wanted, entry.name)) return entry.code;
  return SystemCommand::NONE;
}

cSystemCommand& cSystemCommand::Instance() {
  static impl command;
  return command;
}

cKeywordCommand& cKeywordCommand::Instance() {
  static cUnavailableWord<cKeywordCommand> command("keyword");
  return command;
}

cMemoryCommand& cMemoryCommand::Instance() {
  static cUnavailableWord<cMemoryCommand> command("memory");
  return command;
}

