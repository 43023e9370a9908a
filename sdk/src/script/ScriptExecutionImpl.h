// State of the interpreter: the owner and the call stack of frames.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "script/ScriptExecution.h"
#include "script/ScriptInstance.h"

namespace sdk::script {

// Whether line is a command line: its first byte is ".".
bool IsCommandLine(const std::string& line);
// A command line split as the step loop splits it: the word is cut off the
// text after the "." at the first tab or blank; the parameters are the rest,
// trimmed.
struct command_line_t {
  std::string word;
  std::string params;
};
command_line_t SplitCommand(const std::string& line);

class ScriptExecution::impl {
public:
  using stack_t = std::deque<ScriptInstance>;

  explicit impl(ScriptExecution* owner) : owner(owner) {}
  ~impl() { Clear(); }

  // The top frame; empty stack: script_error "空数据".
  ScriptInstance& Top();
  // Destroys every frame, bottom first.
  void Clear();
  // The current line of the top frame after removing the frames that have
  // run past their end (each removal moves the caller one line on).
  const char* Fetch();
  // Loads name through the owner and pushes a frame at line onto stack.
  // Failure: logged, then script_error "读取失败"; nothing pushed.
  void Push(const char* name, int line) { Push(stack, name, line); }
  void Push(stack_t& target, const char* name, int line);
  // "name [n]" of the top frame, or "".
  std::string GetPosition();

  void Run();
  // The command lines of a step from line on (each passed before it runs),
  // then the line that ends the step is passed.
  void Steps(std::string line);
  bool CanResume() const;
  void Resume();
  bool Control(const char* word, const char* params);

  bool OnIf(const char* params);
  bool OnElse(const char* params);
  bool OnSwitch(const char* params);
  bool OnCase(const char* params);
  // The value of an expression; one that cannot be evaluated is logged and
  // gives nothing.
  std::optional<int> Evaluated(const std::string& expression);
  // Whether a case line's expression, at position ("name [n]"), equals
  // value. One that cannot be evaluated is logged (context line
  // "SCRIPT_CASE") and does not match.
  bool CaseMatches(const std::string& expression, int value, const std::string& position);
  bool OnGoto(const char* params);
  bool OnLoad(const char* params);
  bool OnCall(const char* params);
  bool OnReturn(const char* params);

  void SaveState(sdk::stream::stream_out& out);
  void LoadState(sdk::stream::stream_in& in);

  ScriptExecution* owner;
  stack_t stack;  // bottom frame first
  std::string running;  // position of the command line that runs or ran last
  // Counts the stacks set through the facade (Load, Call, LoadState); a step
  // ends after a command that changed it.
  unsigned resets = 0;
  // Where the line that failed last stood: the depth of the stack, the
  // frame's script and line, and the resets then. Depth 0: no line failed
  // since the step began, or the step was resumed.
  struct failed_t {
    size_t depth = 0;
    std::string name;
    int line = 0;
    unsigned resets = 0;
  } failed;
  // The stack emptied because its last script ran out ("終端"), not because
  // a load failed. Cleared whenever the stack is emptied or filled again.
  bool ended = false;
};

}  // namespace sdk::script
