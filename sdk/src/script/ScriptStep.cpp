// One step of the interpreter and the routing of the control words.
#include <cstring>
#include <stdexcept>
#include <string>

#include "debug/ErrorContext.h"
#include "debug/LogStream.h"
#include "script/ScriptCommand.h"
#include "script/ScriptExecutionImpl.h"
#include "strings/Strings.h"

namespace sdk::script {

using sdk::debug::operator<<;

bool IsCommandLine(const std::string& line) { return !line.empty() && line[0] == '.'; }

command_line_t SplitCommand(const std::string& line) {
  command_line_t command{{}, line.substr(1)};
  command.word = sdk::strings::CutToken(command.params, "\t ");
  return command;
}

void ScriptExecution::impl::Run() {
  failed = {};
  std::string line = Fetch();
  while (!IsCommandLine(line)) {
    Top().Next();
    line = Fetch();
  }
  Steps(std::move(line));
}

void ScriptExecution::impl::Steps(std::string line) {
  while (IsCommandLine(line)) {
    // Copies only: a command may change or replace the stack under us.
    const std::string position = GetPosition();
    running = position;
    const failed_t here{stack.size(), Top().GetName(), Top().GetIndex(), resets};
    try {
      // Errors of the line name it, also those that the command logs itself.
      const bool stop = sdk::debug::WithContext("SCRIPT_LINE", position, [&] {
        const command_line_t command = SplitCommand(line);
        if (Control(command.word.c_str(), command.params.c_str())) return true;
        Top().Next();  // past the command line before it runs
        const unsigned before = resets;
        ScriptInvoker::Instance()->Invoke(command.word.c_str(), command.params.c_str());
        // A script called, loaded or restored by the command starts with the
        // next step, on the line it stands on, where the owner is ready for it.
        if (resets != before) return true;
        line = Top().GetLine();
        return false;
      });
      if (stop) return;
    } catch (const std::exception& e) {
      // A return from the last script is the story's natural end, which
      // leaves as running out of the last script does: not as a failed line.
      if (ended && stack.empty()) throw;
      sdk::debug::log_stream() << e;
      failed = here;
      script_error error("运行中止", position, line);
      error.cause = std::current_exception();
      throw error;
    }
  }
  Top().Next();  // past the line that ends the step
}

bool ScriptExecution::impl::CanResume() const {
  if (failed.depth == 0 || stack.size() != failed.depth || resets != failed.resets) return false;
  const ScriptInstance& top = stack.back();
  return top.GetName() == failed.name && (top.GetIndex() == failed.line || top.GetIndex() == failed.line + 1);
}

void ScriptExecution::impl::Resume() {
  if (!CanResume()) throw std::logic_error("ScriptExecution::impl::Resume");
  // A failed control word still stands on its line; a failed command has
  // been passed before it ran.
  if (Top().GetIndex() == failed.line) Top().Next();
  failed = {};
  Steps(Top().GetLine());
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
