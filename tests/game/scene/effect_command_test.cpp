// The effect words run through the interpreter against a recording effects
// object.
#include <gtest/gtest.h>

#include <string>

#include "data/GameParam.h"
#include "scene/EffectAction.h"
#include "scene/EffectCommand.h"
#include "script/ScriptCommand.h"
#include "script/ScriptExecution.h"
#include "strings/Strings.h"

namespace {

// Stands in for the effects object and turns each effect call into text such as "Shake(8,8,500)",
// so a test can compare the whole sequence that one line produced with a single string.
class EffectRecorder : public cEffectAction {
public:
  void Page() override { Add("Page()"); }
  void Wait() override { Add("Wait()"); }
  void WaitTime(int ms) override { Add(sdk::strings::Format("WaitTime(%d)", ms)); }
  void Shake(int ax, int ay, int ms) override { Add(sdk::strings::Format("Shake(%d,%d,%d)", ax, ay, ms)); }
  // The colour is written as six lowercase hex digits, so the declared red reads "ff0000" and the
  // default white "ffffff".
  void Flash(std::uint32_t colour, int count) override {
    Add(sdk::strings::Format("Flash(%06x,%d)", static_cast<unsigned>(colour), count));
  }
  std::string calls;

private:
  // Joins calls with single spaces and puts none before the first, so a lone call reads exactly as
  // its case's expected text.
  void Add(const std::string& call) { calls += (calls.empty() ? "" : " ") + call; }
};

// Runs one script line as a script of its own.
class LineRunner : public sdk::script::ScriptExecution {
public:
  ~LineRunner() = default;
  // Ignores the requested name and hands back the stored line, so Load in Run parses only that
  // line.
  void LoadScript(const char*, std::string& text) override { text = line_; }
  int Evaluate(const char*) override { return 0; }
  // False when the step failed.
  bool Run(const std::string& line) {
    // The line gets a leading dot and two newlines before Load fetches it through LoadScript, so
    // the cases hold only the word and its parameters.
    line_ = "." + line + "\n\n";
    Load("line");
    try {
      ScriptExecution::Run();
      return true;
    } catch (const sdk::script::script_error&) {
      return false;
    }
  }

private:
  std::string line_;
};

// The message of what the word throws when invoked directly, or "".
std::string ErrorOf(const std::string& line) {
  // The first token, split at spaces or tabs, names the word and the rest goes on unchanged as
  // parameter text; calling the invoker directly keeps the word's own exception message, which Run
  // reduces to false.
  std::string params = line;
  const std::string word = sdk::strings::CutToken(params, " \t");
  try {
    sdk::script::ScriptInvoker::Instance()->Invoke(word.c_str(), params.c_str());
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

class EffectCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Instance() is called first so the object behind the effect words exists before any line
    // runs.
    cEffectCommand::Instance();
    // Colours cannot be taken back; this name is declared once per process
    // and used by no other test.
    if (cGameParam::Instance()->GetColour("effectred", 1) == 1)
      sdk::script::ScriptInvoker::Instance()->Invoke("color", "effectred 0xFF0000");
    // From here every effect call the words make reaches recorder_; TearDown installs null so no
    // later test calls into this recorder after the fixture is destroyed.
    cEffectAction::Install(&recorder_);
  }
  void TearDown() override { cEffectAction::Install(nullptr); }
  EffectRecorder recorder_;
};

TEST_F(EffectCommandTest, EachLineMakesItsCall) {
  // Thirty "big" words each double the amplitude, so 8 would pass the int range long before the
  // end; the expected call shows it held at 2147483647, and one more "small" halves that to
  // 1073741823.
  const std::string bigs = "shake big big big big big big big big big big big big big big big big big big big big"
                           " big big big big big big big big big big";
  // Twenty-four "long" words double 500 ms past the int range; the time saturates at 2147483647,
  // and a trailing "short" halves it to 1073741823.
  const std::string longs = "shake long long long long long long long long long long long long long long long long"
                            " long long long long long long long long";
  // The cases show how parameters combine: "short big" halves the time and doubles the amplitude
  // to 16,16,250, four "small" take 8 to 0, "xonly" or "yonly" zero an axis, "Short" changes
  // nothing, and for flash the later number wins, "5x" reads as 5, an unknown colour is skipped,
  // -2 becomes 1 and a huge count saturates.
  const struct {
    std::string line;
    const char* calls;  // "" when the line fails
    const char* error;
  } cases[] = {
      {"shake", "Shake(8,8,500)", ""},
      {"shake short big", "Shake(16,16,250)", ""},
      {"shake long long", "Shake(8,8,2000)", ""},
      {"shake xonly", "Shake(8,0,500)", ""},
      {"shake xonly yonly", "Shake(0,0,500)", ""},
      {"shake small small small small", "Shake(0,0,500)", ""},
      {"shake once long", "Shake(8,8,50)", ""},
      {"shake Short", "Shake(8,8,500)", ""},
      {"shake\tbig  \t small", "Shake(8,8,500)", ""},
      {bigs, "Shake(2147483647,2147483647,500)", ""},
      {bigs + " small", "Shake(1073741823,1073741823,500)", ""},
      {longs, "Shake(8,8,2147483647)", ""},
      {longs + " short", "Shake(8,8,1073741823)", ""},
      {"flash", "Flash(ffffff,1)", ""},
      {"flash 3", "Flash(ffffff,3)", ""},
      {"flash effectred 2", "Flash(ff0000,2)", ""},
      {"FLASH EFFECTRED", "Flash(ff0000,1)", ""},
      {"flash 2 effectred 5x nosuchcolour", "Flash(ff0000,5)", ""},
      {"flash nosuchcolour", "Flash(ffffff,1)", ""},
      {"flash 0", "Flash(ffffff,0)", ""},
      {"flash -2", "Flash(ffffff,1)", ""},
      {"flash 99999999999", "Flash(ffffff,2147483647)", ""},
      {"page", "Page()", ""},
      {"wait", "Wait()", ""},
      {"wait 1500", "WaitTime(1500)", ""},
      {"wait -1500", "WaitTime(-1500)", ""},
      {"wait 1 2", "", "無効なパラメータ"},
      {"page x", "", "無効なパラメータ"},
  };
  LineRunner runner;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Cleared each case because ErrorOf, run last, also lands its call in the recorder.
    recorder_.calls.clear();
    EXPECT_EQ(runner.Run(c.line), *c.error == '\0');
    EXPECT_EQ(recorder_.calls, c.calls);
    // Run is expected to fail exactly when this message is non-empty, so the two ways of running a
    // line must agree on every case.
    EXPECT_EQ(ErrorOf(c.line), c.error);
  }
}

}  // namespace
