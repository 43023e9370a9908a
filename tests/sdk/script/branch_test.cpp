// if, else, switch and case over neighbouring lines. X, Y, Z, V and W are
// text lines; the recorder lists the ones that ran.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "debug/LogStream.h"
#include "script/ScriptError.h"
#include "script_test_support.h"

namespace {

using script_test::Engine;
using script_test::Lines;
using script_test::Recorder;

struct flow_case_t {
  const char* script;
  std::map<std::string, int> vars;
  std::vector<std::string> ran;
};

std::vector<std::string> RunScript(const flow_case_t& c, Engine& engine) {
  Recorder rec;
  engine.scripts["main"] = Lines(c.script);
  engine.vars = c.vars;
  engine.Load("main");
  engine.RunAll();
  return rec.seen;
}

TEST(ScriptBranch, IfAndElse) {
  const flow_case_t cases[] = {
      {".if 0 / X / Y", {}, {"Y"}},
      {".if 0 / { / X / Y / } / Z", {}, {"Z"}},
      {".if a / X", {{"a", -3}}, {"X"}},
      {".if a / X / .else / Y / Z", {{"a", 1}}, {"X", "Z"}},
      {".if a / X / .else / Y / Z", {{"a", 0}}, {"Y", "Z"}},
      {".if a / { / X / } / .else / Y / Z", {{"a", 1}}, {"X", "Z"}},
      {".if a / { / X / } / .else / Y / Z", {{"a", 0}}, {"Y", "Z"}},
      {".if a / { / X / } / .else / { / Y / } / Z", {{"a", 0}}, {"Y", "Z"}},
      {".if a / { / X / } / .else / { / Y / } / Z", {{"a", 1}}, {"X", "Z"}},
      // a chain without braces
      {".if a / X / .else / .if b / Y / .else / Z", {{"a", 1}, {"b", 1}}, {"X", "Y"}},
      {".if a / X / .else / .if b / Y / .else / Z", {{"a", 0}, {"b", 1}}, {"Y"}},
      {".if a / X / .else / .if b / Y / .else / Z", {{"a", 0}, {"b", 0}}, {"Z"}},
      {".if a / X / .else / { / .if b / Y / .else / Z / }", {{"a", 1}, {"b", 1}}, {"X"}},
      // nested ifs without braces skip one line only
      {".if a / .if b / X / Y", {{"a", 0}, {"b", 0}}, {"X", "Y"}},
      // a comment or blank line counts as the skipped line
      {".if 0 / ; note / X", {}, {"X"}},
      {".if 0 / X /  / .else / Y", {}, {}},
      // an else in normal flow passes its line or block
      {"X / .else / Y / Z", {}, {"X", "Z"}},
      {".else / { / Y / { / V / } / } / Z", {}, {"Z"}},
      // a false if on the last line finishes the script
      {"X / .if 0", {}, {"X"}},
  };
  for (const auto& c : cases) {
    Engine engine;
    EXPECT_EQ(RunScript(c, engine), c.ran) << c.script;
  }
}

TEST(ScriptBranch, SwitchAndCase) {
  const char* nested =
      ".switch a / { / .case 1 / .switch b / { / .case 1 / X / .case 2 / Y / } / Z / .case 2 / W / } / V";
  const flow_case_t cases[] = {
      {".switch 2 / { / .case 1 / X / .case 2 / Y / .case 2 / Z / } / W", {}, {"Y", "W"}},
      {".switch 5 / { / .case 1 / X / } / W", {}, {"W"}},
      {".switch 5 / { / } / W", {}, {"W"}},
      {".switch 1 / { / X / .case 1 / Y / }", {}, {"Y"}},
      {nested, {{"a", 1}, {"b", 2}}, {"Y", "Z", "V"}},
      {nested, {{"a", 2}, {"b", 2}}, {"W", "V"}},
      {".switch 1 / { / .case 1 / .if 1 / { / X / .case 9 / Y / } / Z / } / V", {}, {"X", "Z", "V"}},
      {".switch 1 / { / .CASE 1 / X / .case 1 / Y / }", {}, {"Y"}},
      {".switch 1 / { / .case 0 / X / .case 2 - 1 / Y / }", {}, {"Y"}},
  };
  for (const auto& c : cases) {
    Engine engine;
    EXPECT_EQ(RunScript(c, engine), c.ran) << c.script;
  }
}

TEST(ScriptBranch, CaseExpressionsAfterTheMatchAreNotEvaluated) {
  Engine engine;
  const flow_case_t c{".switch 1 / { / .case 1 / X / .case y = 5 / }", {{"y", 0}}, {"X"}};
  EXPECT_EQ(RunScript(c, engine), c.ran);
  EXPECT_EQ(engine.vars["y"], 0);
  EXPECT_EQ(engine.evaluations, (std::vector<std::string>{"1", "1"}));
}

// A case that cannot be evaluated, first, in the middle or last among the
// cases: logged at its own line beside the switch's, it does not match, and
// the scan goes on to the case that does; the step does not fail.
TEST(ScriptBranch, ACaseThatCannotBeEvaluatedDoesNotMatch) {
  struct case_t {
    flow_case_t flow;
    const char* caseLine;  // the failing case's position
  };
  const case_t cases[] = {
      {{".switch 2 / { / .case w / X / .case 2 / Y / } / Z", {}, {"Y", "Z"}}, "main [3]"},
      {{".switch 2 / { / .case 1 / X / .case w / Y / .case 2 / Z / } / W", {}, {"Z", "W"}}, "main [5]"},
      {{".switch 2 / { / .case 2 / X / .case w / Y / } / Z", {}, {"X", "Z"}}, ""},
      {{".switch 2 / { / .case 1 / X / .case w / Y / } / Z", {}, {"Z"}}, "main [5]"},
  };
  for (const auto& c : cases) {
    Engine engine;
    const size_t logStart = script_test::LogText().size();
    EXPECT_EQ(RunScript(c.flow, engine), c.flow.ran) << c.flow.script;
    const std::string log = script_test::LogText().substr(logStart);
    if (*c.caseLine) {
      EXPECT_TRUE(script_test::Logged(std::string("(undefined w)\n\tSCRIPT_CASE: ") + c.caseLine +
                                          "\n\tSCRIPT_LINE: main [1]\n",
                                      logStart))
          << c.flow.script << "\n" << log;
    } else {
      EXPECT_EQ(log.find("undefined w"), std::string::npos) << log;  // after the match: never evaluated
    }
    EXPECT_EQ(log.find(reinterpret_cast<const char*>(u8"运行中止")), std::string::npos) << log;
  }
}

// An if or switch whose expression cannot be evaluated: logged once at its
// own line, the if counts as false (an else after it runs) and the switch
// runs nothing of its block; the step does not fail.
TEST(ScriptBranch, AnIfOrSwitchThatCannotBeEvaluatedRunsNothingItGuards) {
  const flow_case_t cases[] = {
      {".if w / X / Y", {}, {"Y"}},
      {".if w / { / X / Y / } / Z", {}, {"Z"}},
      {".if w / X / .else / Y / Z", {}, {"Y", "Z"}},
      {".if w / { / X / } / .else / { / Y / } / Z", {}, {"Y", "Z"}},
      {".switch w / { / X / .case 1 / Y / } / Z", {}, {"Z"}},
      {".switch w / { / { / X / } / .case 1 / Y / } / Z", {}, {"Z"}},
      {".switch w / { / } / Z", {}, {"Z"}},
  };
  for (const auto& c : cases) {
    Engine engine;
    const size_t logStart = script_test::LogText().size();
    EXPECT_EQ(RunScript(c, engine), c.ran) << c.script;
    const std::string log = script_test::LogText().substr(logStart);
    if (!sdk::debug::IsDebuggerPresent()) {
      const std::string record = "(undefined w)\n\tSCRIPT_LINE: main [1]\n";
      EXPECT_NE(log.find(record), std::string::npos) << c.script << "\n" << log;
      EXPECT_EQ(log.find("undefined w", log.find(record) + record.size()), std::string::npos) << log;  // once
    }
    EXPECT_EQ(log.find(reinterpret_cast<const char*>(u8"运行中止")), std::string::npos) << log;
  }
}

// An else with text after its word: logged once at its own line, it acts as
// a plain else, in normal flow and paired with a false if (also when the if's
// expression cannot be evaluated); the step does not fail.
TEST(ScriptBranch, AnElseWithTextAfterItActsAsAPlainElse) {
  struct case_t {
    flow_case_t flow;
    const char* elseLine;  // the else's position
  };
  const char* elseIf = ".if a / X / .else if b / Y / Z";
  const char* blocks = ".if a / { / X / } / .else junk / { / Y / } / Z";
  const case_t cases[] = {
      {{".else 1 / Y / Z", {}, {"Z"}}, "main [1]"},
      {{"X / .else 1 / { / Y / { / V / } / } / Z", {}, {"X", "Z"}}, "main [2]"},
      {{elseIf, {{"a", 1}, {"b", 1}}, {"X", "Z"}}, "main [3]"},
      {{elseIf, {{"a", 0}, {"b", 0}}, {"Y", "Z"}}, "main [3]"},
      {{blocks, {{"a", 1}}, {"X", "Z"}}, "main [5]"},
      {{blocks, {{"a", 0}}, {"Y", "Z"}}, "main [5]"},
      {{".if 0 / X / .else\tjunk / Y", {}, {"Y"}}, "main [3]"},
      {{".if w / X / .else junk / Y", {}, {"Y"}}, "main [3]"},
  };
  const std::string record = reinterpret_cast<const char*>(u8"(不正确的参数（.else）)\n\tSCRIPT_LINE: ");
  for (const auto& c : cases) {
    Engine engine;
    const size_t logStart = script_test::LogText().size();
    EXPECT_EQ(RunScript(c.flow, engine), c.flow.ran) << c.flow.script;
    const std::string log = script_test::LogText().substr(logStart);
    if (!sdk::debug::IsDebuggerPresent()) {
      const size_t at = log.find(record + c.elseLine + "\n");
      EXPECT_NE(at, std::string::npos) << c.flow.script << "\n" << log;
      EXPECT_EQ(log.find(record, at + 1), std::string::npos) << log;  // once
    }
    EXPECT_EQ(log.find(reinterpret_cast<const char*>(u8"运行中止")), std::string::npos) << log;
  }
}

TEST(ScriptBranch, Failures) {
  struct failure_case_t {
    const char* script;
    const char8_t* logged;  // the caught error, as the log writes it
    const char* position;   // where the frame stands afterwards
  };
  const failure_case_t cases[] = {
      {".switch 1 / X", u8"(需要区块（.switch）)", "main [2]"},
      {".switch 1", u8"(需要区块（.switch）)", "main [2]"},
      {".case 1", u8"(找不到区块终端)", "main [1]"},
      {".switch w / X", u8"(需要区块（.switch）)", "main [2]"},
  };
  for (const auto& c : cases) {
    Engine engine;
    Recorder rec;
    engine.scripts["main"] = Lines(c.script);
    engine.Load("main");
    const size_t logStart = script_test::LogText().size();
    bool failed = false;
    for (int step = 0; step < 5 && !failed; ++step) {
      try {
        engine.Run();
      } catch (const sdk::script::script_error& e) {
        failed = true;
        EXPECT_STREQ(e.what(), script_test::ScriptMessage("运行中止").c_str()) << c.script;
      }
    }
    EXPECT_TRUE(failed) << c.script;
    EXPECT_EQ(engine.GetPosition(), c.position) << c.script;
    EXPECT_TRUE(script_test::Logged(c.logged, logStart)) << c.script;
  }
}

}  // namespace
