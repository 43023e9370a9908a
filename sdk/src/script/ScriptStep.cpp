// One step of the interpreter and the routing of the control words.
#include <cstring>
#include <string>

#include "debug/ErrorContext.h"
#include "debug/LogStream.h"
#include "script/ScriptCommand.h"
#include "script/ScriptExecutionImpl.h"
#include "strings/Strings.h"

namespace sdk::script {

using sdk::debug::operator<<;

namespace {

bool IsCommandLine(const std::string& line) { return !line.empty() && line[0] == '.'; }

}  // namespace

void ScriptExecution::impl::Run() {
  std::string line = Fetch();
  while (!IsCommandLine(line)) {
    Top().Next();
    line = Fetch();
  }
  do {
    // Copies only: a command may change or replace the stack under us.
    const std::string position = GetPosition();
    running = position;
    try {
      // Errors of the line name it, also those that the command logs itself.
      const bool control = sdk::debug::WithContext("SCRIPT_LINE", position, [&] {
        std::string params = line.substr(1);
        const std::string word = sdk::strings::CutToken(params, "\t ");
        if (Control(word.c_str(), params.c_str())) return true;
        Top().Next();  // past the command line before it runs
        ScriptInvoker::Instance()->Invoke(word.c_str(), params.c_str());
        line = Top().GetLine();
        return false;
      });
      if (control) return;
    } catch (const std::exception& e) {
      sdk::debug::log_stream() << e;
      throw script_error("运行中止", position, line);
    }
  } while (IsCommandLine(line));
  Top().Next();  // past the line that ends the step
}

bool ScriptExecution::impl::Control(const char* word, const char* params) {
  struct control_t {
    const char* word;
    bool (impl::*operation)(const char*);
  };
  static const control_t kControls[] = {
      {"if", &impl::OnIf},       {"else", &impl::OnElse}, {"switch", &impl::OnSwitch},
      {"case", &impl::OnCase},   {"goto", &impl::OnGoto}, {"load", &impl::OnLoad},
      {"call", &impl::OnCall},   {"return", &impl::OnReturn},
  };
  for (const auto& control : kControls)
    if (std::strcmp(word, control.word) == 0) return (this->*control.operation)(params);
  return false;
}

}  // namespace sdk::script
