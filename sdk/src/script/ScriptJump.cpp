// The jump and call words: goto, load, call, return.
#include <stdexcept>
#include <string>

#include "script/ScriptExecutionImpl.h"
#include "strings/Strings.h"

namespace sdk::script {

bool ScriptExecution::impl::OnGoto(const char* params) {
  if (params[0] != '#') throw std::runtime_error("不正确的参数（.goto）");
  Top().SkipToLabel(params + 1);
  return true;
}

bool ScriptExecution::impl::OnLoad(const char* params) {
  Clear();
  Push(params, 0);
  return true;
}

bool ScriptExecution::impl::OnCall(const char* params) {
  std::string rest = params;
  const std::string script = sdk::strings::CutToken(rest, "#");
  // Neither a script nor a label would push a copy standing on this very
  // line, and the stack would grow by one frame per step.
  if (script.empty() && rest.empty()) throw std::runtime_error("不正确的参数（.call）");
  // The new frame is made ready apart and pushed only once its label is
  // found: a call that fails pushes nothing and the caller stays on its line.
  stack_t called;
  if (!script.empty()) {
    Push(called, script.c_str(), 0);
  } else {
    called.push_back(Top());
  }
  if (!rest.empty()) called.back().SkipToLabel(rest.c_str());
  stack.push_back(called.back());
  return true;
}

bool ScriptExecution::impl::OnReturn(const char* params) {
  if (*params) throw std::runtime_error("不正确的参数（.return）");
  if (stack.empty()) throw std::runtime_error("结束(.return)");
  const std::string position = Top().GetPosition();
  stack.pop_back();
  if (stack.empty()) {
    ended = true;
    throw script_error("終端", position, "");
  }
  Top().Next();
  return true;
}

}  // namespace sdk::script
