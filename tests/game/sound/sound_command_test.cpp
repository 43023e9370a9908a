/*
 * Sends sound script lines through the script invoker and checks which sound manager calls each
 * line makes. A recorder takes the sound manager's place and writes every call it receives as
 * text, so each expected string lists the calls in order. cSoundCommand::Instance is called before
 * any line is invoked, and the recorder is removed at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "script/ScriptCommand.h"
#include "sound/SoundAction.h"
#include "sound/SoundCommand.h"
#include "strings/Strings.h"
#include "sound/SilentSound.h"

namespace {

// Writes each call of the sound manager as one text.
class CallRecorder : public cSilentSound {
public:
  void Play(eSoundChannel c, const char* name, bool loop) override {
    // Spells out the loop flag, so a case can tell a looping play from a single one.
    Add(sdk::strings::Format("Play(%d,%s,%s)", c, name, loop ? "loop" : "once"));
  }
  void Stop(eSoundChannel c) override { Add(sdk::strings::Format("Stop(%d)", c)); }
  void StopAll() override { Add("StopAll"); }
  void SetMasterVolume(eSoundChannel, int) override { Add("SetMasterVolume"); }
  void SetVolume(eSoundChannel c, int v) override { Add(sdk::strings::Format("SetVolume(%d,%d)", c, v)); }
  void Fade(eSoundChannel c, int v, int ms) override { Add(sdk::strings::Format("Fade(%d,%d,%d)", c, v, ms)); }
  void Wait(eSoundChannel c) override { Add(sdk::strings::Format("Wait(%d)", c)); }

  std::string calls;

private:
  // Joins calls with single spaces and puts no space before the first, so an empty string means no
  // call was made.
  void Add(const std::string& call) { calls += (calls.empty() ? "" : " ") + call; }
};

TEST(SoundCommand, EachLineMakesItsCalls) {
  cSoundCommand::Instance();
  CallRecorder recorder;
  cSoundAction::Install(&recorder);
  // Each case is a command word, its parameter text and the calls expected. For example, "fade 0
  // 40" gives only SetVolume(0,40), and the too-large "99999999999" comes out as 2147483647.
  const struct {
    const char* word;
    const char* params;
    const char* calls;
  } cases[] = {
      {"bgm", "", "Stop(0)"},
      {"bgm", "m01", "SetVolume(0,100) Play(0,m01,loop)"},
      {"se", "door", "SetVolume(2,100) Play(2,door,once)"},
      {"se", "rain loop 70", "SetVolume(2,70) Play(2,rain,loop)"},
      {"bgm", "m01 once 80", "SetVolume(0,80) Play(0,m01,once)"},
      {"bgm", "fade", "Fade(0,0,4000)"},
      {"bgm", "fade 2000", "Fade(0,0,2000)"},
      {"bgm", "40 fade 1000 wait", "Fade(0,40,1000) Wait(0)"},
      {"bgm", "fade 40", "Fade(0,0,40)"},
      {"bgm", "fade 0 40", "SetVolume(0,40)"},
      {"env", "60", "SetVolume(1,60)"},
      {"env", "5s", "SetVolume(1,5)"},
      {"se", "wait", "Wait(2)"},
      {"bgm", "loop", ""},
      {"bgm", "m01 fade", "SetVolume(0,0) Play(0,m01,loop)"},
      {"BGM", "M01 LOOP", "SetVolume(0,100) Play(0,M01,loop)"},
      {"se", "a -5 b", "SetVolume(2,100) Play(2,b,once)"},
      {"env", "99999999999", "SetVolume(1,2147483647)"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so each expectation sees only the calls made by its own line.
    recorder.calls.clear();
    sdk::script::ScriptInvoker::Instance()->Invoke(c.word, c.params);
    EXPECT_EQ(recorder.calls, c.calls) << c.word << " " << c.params;
  }
  // Removes the recorder before it goes out of scope, so the sound manager is not left holding a
  // destroyed object.
  cSoundAction::Install(nullptr);
}

}  // namespace
