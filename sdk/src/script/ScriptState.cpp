// The call-stack record "ScriptData":
//   string "ScriptData", i32 N, N x string "name [n]" (bottom frame first),
// n being the frame's current line index plus one.
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "script/ScriptExecutionImpl.h"
#include "strings/Strings.h"

namespace sdk::script {

namespace {

const std::string kTag = "ScriptData";

// Equal when only the case of ASCII letters differs.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x -= 'a' - 'A';
    if (y >= 'a' && y <= 'z') y -= 'a' - 'A';
    if (x != y) return false;
  }
  return true;
}

// An optional sign, then the digits up to the first other byte; no digits
// read as 0. A value outside the int range gives false.
bool ParseNumber(const std::string& text, int& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = n * 10 + (text[i] - '0');
    if (n > int64_t(INT_MAX) + 1) return false;
  }
  if (negative) n = -n;
  if (n < INT_MIN || n > INT_MAX) return false;
  value = static_cast<int>(n);
  return true;
}

}  // namespace

void ScriptExecution::impl::SaveState(sdk::stream::stream_out& out) {
  sdk::stream::WriteString(out, kTag);
  const int32_t count = static_cast<int32_t>(stack.size());
  out.Write(&count, 4);
  for (const ScriptInstance& frame : stack) sdk::stream::WriteString(out, frame.GetPosition());
}

void ScriptExecution::impl::LoadState(sdk::stream::stream_in& in) {
  if (sdk::stream::ReadString(in) != kTag) throw std::runtime_error("ScriptExecution::impl::LoadState:205");
  // What the running frames have read is filed before the new frames look
  // the read table up.
  for (ScriptInstance& frame : stack) frame.Flush();

  // The frames are built aside and replace the stack only when all are read.
  stack_t restored;
  int32_t count = 0;
  in.Read(&count, 4);
  // Every entry takes at least its length byte.
  if (count > in.GetRemain()) throw std::runtime_error("ScriptExecution::impl::LoadState:210");
  std::string previous;
  for (int32_t i = 0; i < count; ++i) {
    const std::vector<std::string> parts = sdk::strings::Split(sdk::stream::ReadString(in), "[]");
    if (parts.size() < 2) throw std::runtime_error("ScriptExecution::impl::LoadState:215");
    const std::string& name = parts[0];
    int number = 0;
    if (!ParseNumber(parts[1], number) || number < 1)
      throw std::runtime_error("ScriptExecution::impl::LoadState:218");
    const int line = number - 1;
    if (!restored.empty() && SameName(name, previous)) {
      // A self-call: a copy sharing text and read log, not reloaded.
      ScriptInstance copy(restored.back(), line);
      restored.push_back(copy);
    } else {
      Push(restored, name.c_str(), line);
    }
    previous = name;
  }
  stack.swap(restored);
  ended = false;
  while (!restored.empty()) restored.pop_front();
}

}  // namespace sdk::script
