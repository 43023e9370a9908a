// Test doubles for the interpreter: an owner with scripts in a map and
// variables evaluated by the calculator, and a command that records what
// reaches it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "calc/Calculator.h"
#include "script/ScriptCommand.h"
#include "script/ScriptExecution.h"

namespace script_test {

// Joins " / "-separated lines into a script text.
std::string Lines(const std::string& slashed);

// The diagnostic log written so far, as UTF-8 (empty when a tracer takes it).
std::string LogText();

// Whether the log holds text (UTF-8) at or after offset from; always true
// while a tracer takes the log.
bool Logged(const std::string& text, size_t from = 0);
bool Logged(const char8_t* text, size_t from = 0);

// The message of what f throws, or "<no error>".
std::string ErrorOf(const std::function<void()>& f);

// "脚本错误        ／" + detail.
std::string ScriptMessage(const std::string& detail);

class Engine : public sdk::script::ScriptExecution, public sdk::calc::Calculator {
public:
  std::map<std::string, std::string> scripts;  // name -> source
  std::map<std::string, int> vars;
  std::vector<std::string> loads;        // names passed to LoadScript
  std::vector<std::string> evaluations;  // expressions passed to Evaluate

  void LoadScript(const char* name, std::string& text) override;
  int Evaluate(const char* expression) override;
  int GetVariable(const char* name) override;
  void SetVariable(const char* name, int value) override;

  // Runs steps until the stack is empty or max steps ran; returns the steps.
  int RunAll(int max = 100);
};

// Registers the empty word (text lines), "cmd" (id 1), "fail" (id 2, throws
// std::runtime_error "command failed") and "hook" (id 3, runs onHook).
class Recorder : public sdk::script::ScriptCommand {
public:
  Recorder();
  void Execute(int id, const char* params) override;

  std::vector<std::string> seen;  // "<id>:<params>"; text lines as the text alone
  std::function<void(const char*)> onHook;
};

}  // namespace script_test
