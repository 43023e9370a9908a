/*
 * Runs scripts as a stack of frames, the back frame being the one in use. Load replaces the stack
 * with one script, and Call pushes another on top; both, and LoadState, raise the reset counter.
 * Fetch returns the current line and pops finished frames, moving the frame below on by one line.
 * Emptying the stack sets the ended flag, which HasEnded reports.
 */
#include "script/ScriptExecution.h"

#include "debug/LogStream.h"
#include "script/ScriptExecutionImpl.h"

namespace sdk::script {

using sdk::debug::operator<<;

ScriptInstance& ScriptExecution::impl::Top() {
  if (stack.empty()) throw script_error("空数据", "", "");
  return stack.back();
}

void ScriptExecution::impl::Clear() {
  while (!stack.empty()) stack.pop_front();
  ended = false;
}

const char* ScriptExecution::impl::Fetch() {
  for (;;) {
    ScriptInstance& top = Top();
    if (top.IsValid()) return top.GetLine();
    // The position is taken before the pop, so the end error names the script that finished.
    std::string position = top.GetPosition();
    stack.pop_back();
    if (stack.empty()) {
      ended = true;
      throw script_error("終端", position, "");
    }
    stack.back().Next();
  }
}

void ScriptExecution::impl::Push(stack_t& target, const char* name, int line) {
  try {
    std::string text;
    owner->LoadScript(name, text);
    ScriptInstance frame(name, text, line);
    target.push_back(frame);
    // Only a push onto the running stack clears the ended flag; a push onto another stack leaves
    // it as it is.
    if (&target == &stack) ended = false;
  } catch (const std::exception& e) {
    sdk::debug::log_stream() << e;
    script_error error("读取失败", name, "");
    // The load failure is kept as the cause, so the original error is still available after it has
    // been logged.
    error.cause = std::current_exception();
    throw error;
  }
}

std::string ScriptExecution::impl::GetPosition() {
  return stack.empty() ? std::string() : stack.back().GetPosition();
}

ScriptExecution::ScriptExecution() : impl_(new impl(this)) {}

ScriptExecution::~ScriptExecution() = default;

void ScriptExecution::Load(const char* name) {
  impl_->Clear();
  impl_->Push(name, 0);
  ++impl_->resets;
}

void ScriptExecution::Call(const char* name) {
  impl_->Push(name, 0);
  ++impl_->resets;
}

void ScriptExecution::Run() { impl_->Run(); }

bool ScriptExecution::CanResume() { return impl_->CanResume(); }

void ScriptExecution::Resume() { impl_->Resume(); }

void ScriptExecution::Next() { impl_->Top().Next(); }

bool ScriptExecution::Back() { return impl_->Top().Back(); }

bool ScriptExecution::IsRunning() { return !impl_->stack.empty(); }

bool ScriptExecution::HasEnded() { return impl_->stack.empty() && impl_->ended; }

bool ScriptExecution::IsRead() { return impl_->Top().IsRead(); }

std::string ScriptExecution::GetPosition() { return impl_->GetPosition(); }

std::string ScriptExecution::GetLinePosition() { return impl_->running; }

void ScriptExecution::SaveState(sdk::stream::stream_out& out) { impl_->SaveState(out); }

void ScriptExecution::LoadState(sdk::stream::stream_in& in) {
  impl_->LoadState(in);
  ++impl_->resets;
}

}  // namespace sdk::script
