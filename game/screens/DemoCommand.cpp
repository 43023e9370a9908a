// The word "demo": demo logo | demo ending | demo date NAME (the first word in
// any case; further words ignored). Anything else does nothing.
#include <string>
#include <vector>

#include "screens/DemoScreens.h"
#include "screens/ScreenCommands.h"
#include "script/ScriptCommand.h"
#include "strings/Strings.h"

class cDemoCommand::impl final : public cDemoCommand, public sdk::script::ScriptCommand {
public:
  impl() { Register("demo", 0); }
  ~impl() override = default;

  void Execute(int id, const char* params) override {
    if (id != 0) return;
    const std::vector<std::string> tokens = sdk::strings::Split(params ? params : "", " \t\n\r");
    if (tokens.empty()) return;
    if (sdk::strings::EqualsNoCase(tokens[0], "logo")) {
      cBrandLogo::Open();
    } else if (sdk::strings::EqualsNoCase(tokens[0], "ending")) {
      cEndingRoll::Open();
    } else if (sdk::strings::EqualsNoCase(tokens[0], "date") && tokens.size() >= 2) {
      cDateNotice::Open(tokens[1].c_str());
    }
  }
};

cDemoCommand& cDemoCommand::Instance() {
  static impl command;
  return command;
}
