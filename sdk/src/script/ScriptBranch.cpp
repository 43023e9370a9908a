// The conditional words: if, else, switch, case. They keep no state: which
// else or case belongs where is read off the neighbouring lines.
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "debug/ErrorContext.h"
#include "debug/LogStream.h"
#include "script/ScriptExecutionImpl.h"

namespace sdk::script {

using sdk::debug::operator<<;

namespace {

bool Is(const char* line, const char* text) { return std::strcmp(line, text) == 0; }

// Passes the current line, or the whole block when it is a "{".
void PassLineOrBlock(ScriptInstance& frame) {
  const bool block = Is(frame.GetLine(), "{");
  frame.Next();
  if (block) frame.SkipToBlockEnd();
}

// The frame stands on an else line with params after its word. An else takes
// none: text after it is logged at the else line and otherwise ignored, so
// the line acts as a plain else.
void IgnoreElseParams(ScriptInstance& frame, const std::string& params) {
  if (params.empty()) return;
  sdk::debug::WithContext("SCRIPT_LINE", frame.GetPosition(), [] {
    sdk::debug::log_stream() << std::runtime_error("不正确的参数（.else）") << std::endl;
  });
}

}  // namespace

std::optional<int> ScriptExecution::impl::Evaluated(const std::string& expression) {
  try {
    return owner->Evaluate(expression.c_str());
  } catch (const std::exception& e) {
    sdk::debug::log_stream() << e << std::endl;
    return std::nullopt;
  }
}

bool ScriptExecution::impl::CaseMatches(const std::string& expression, int value, const std::string& position) {
  // A case that cannot be evaluated is logged at its own line and does not
  // match: the scan goes on to the case that does.
  return sdk::debug::WithContext("SCRIPT_CASE", position, [&] {
    const std::optional<int> found = Evaluated(expression);
    return found && *found == value;
  });
}

bool ScriptExecution::impl::OnIf(const char* params) {
  // An expression that cannot be evaluated counts as false: what the if
  // guards is passed, and an else after it runs.
  const int value = Evaluated(params).value_or(0);
  Top().Next();
  if (value != 0) return true;
  PassLineOrBlock(Top());
  // An else on the next line, also one with text after its word, runs its
  // line or block.
  const std::string next = Top().GetLine();
  if (!IsCommandLine(next)) return true;
  const command_line_t command = SplitCommand(next);
  if (command.word != "else") return true;
  IgnoreElseParams(Top(), command.params);
  Top().Next();
  if (Is(Top().GetLine(), "{")) Top().Next();
  return true;
}

bool ScriptExecution::impl::OnElse(const char* params) {
  IgnoreElseParams(Top(), params);
  Top().Next();
  PassLineOrBlock(Top());
  return true;
}

bool ScriptExecution::impl::OnSwitch(const char* params) {
  const std::optional<int> value = Evaluated(params);
  Top().Next();
  if (!Is(Top().GetLine(), "{")) throw std::runtime_error("需要区块（.switch）");
  Top().Next();
  // An expression that cannot be evaluated runs nothing of the block.
  if (!value) {
    Top().SkipToBlockEnd();
    return true;
  }
  for (;;) {
    if (!Top().IsValid()) throw std::runtime_error("区块搜寻错误（.switch）");
    const std::string position = Top().GetPosition();
    const std::string line = Top().GetLine();
    Top().Next();
    if (line.empty()) continue;
    if (line[0] == '.') {
      const command_line_t command = SplitCommand(line);
      if (command.word == "case" && CaseMatches(command.params, *value, position)) return true;
    } else if (line[0] == '{') {
      Top().SkipToBlockEnd();
    } else if (line[0] == '}') {
      return true;
    }
  }
}

bool ScriptExecution::impl::OnCase(const char*) {
  Top().SkipToBlockEnd();
  return true;
}

}  // namespace sdk::script
