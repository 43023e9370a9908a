/*
 * Implements the helpers and test doubles declared in script_test_support.h. A global gtest
 * environment moves the test process into a fresh temporary folder, and the log helpers read the
 * diagnostic log back from that folder. Engine serves scripts and variables from its maps and
 * records every load and evaluation. Recorder records every command that reaches it. RunAll drives
 * the interpreter's Run until the stack empties or a step limit is reached.
 */
#include "script_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "debug/LogStream.h"
#include "script/ScriptError.h"

namespace script_test {

namespace {

// Every test process works in a temporary folder of its own, where the
// diagnostic log "debug.txt" is created.
class TempFolder : public ::testing::Environment {
public:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so afterwards pattern holds the created
    // folder's path; data() provides the writable buffer it needs.
    std::string pattern = (std::filesystem::temp_directory_path() / "kestra-script-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    std::filesystem::current_path(folder);
  }
  void TearDown() override {
    std::error_code ec;
    // The folder is left before it is removed, and errors go to ec so teardown never throws.
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
    std::filesystem::remove_all(folder, ec);
  }
  std::filesystem::path folder;
};

// Registered during static initialization, so gtest sets the folder up before any test runs; gtest
// owns the environment from here on.
[[maybe_unused]] ::testing::Environment* const g_folder = ::testing::AddGlobalTestEnvironment(new TempFolder);

}  // namespace

std::string Lines(const std::string& slashed) {
  std::string text;
  size_t start = 0;
  for (;;) {
    // Example: "a / b" becomes "a\nb\n". Every piece, including the last, ends with a newline, so
    // an empty input gives "\n".
    size_t end = slashed.find(" / ", start);
    text += slashed.substr(start, end == std::string::npos ? std::string::npos : end - start);
    text += "\n";
    if (end == std::string::npos) break;
    start = end + 3;
  }
  return text;
}

std::string LogText() {
  // Flushing first makes the file hold everything logged so far.
  sdk::debug::log_stream().flush();
  std::ifstream in("debug.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Logged(const std::string& text, size_t from) {
  // Under a debugger the file is not read, so the check passes without looking at it.
  return sdk::debug::IsDebuggerPresent() || LogText().find(text, from) != std::string::npos;
}

bool Logged(const char8_t* text, size_t from) { return Logged(std::string(reinterpret_cast<const char*>(text)), from); }

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<no error>";
}

std::string ScriptMessage(const std::string& detail) { return "脚本错误        ／" + detail; }

void Engine::LoadScript(const char* name, std::string& text) {
  loads.push_back(name);
  auto it = scripts.find(name);
  // The name is recorded before the lookup, so a failed load still appears in loads.
  if (it == scripts.end()) throw std::runtime_error(std::string("no script ") + name);
  text = it->second;
}

int Engine::Evaluate(const char* expression) {
  evaluations.push_back(expression);
  // Calculate comes from the Calculator base, so an expression's value is whatever the calculator
  // computes.
  return Calculate(expression);
}

int Engine::GetVariable(const char* name) {
  auto it = vars.find(name);
  if (it == vars.end()) throw std::runtime_error(std::string("undefined ") + name);
  return it->second;
}

void Engine::SetVariable(const char* name, int value) { vars[name] = value; }

int Engine::RunAll(int max) {
  int steps = 0;
  // Every Run counts as a step even when it throws. A script_error is swallowed only if the run
  // has ended; otherwise it propagates.
  while (IsRunning() && steps < max) {
    ++steps;
    try {
      Run();
    } catch (const sdk::script::script_error&) {
      if (IsRunning()) throw;
    }
  }
  return steps;
}

Recorder::Recorder() {
  Register("", 0);
  Register("cmd", 1);
  Register("fail", 2);
  Register("hook", 3);
}

void Recorder::Execute(int id, const char* params) {
  // Id 0 is the empty word, so text lines are recorded as the bare text.
  seen.push_back(id == 0 ? std::string(params) : std::to_string(id) + ":" + params);
  // The call is recorded before the throw, so failed commands also appear in seen.
  if (id == 2) throw std::runtime_error("command failed");
  if (id == 3 && onHook) onHook(params);
}

}  // namespace script_test
