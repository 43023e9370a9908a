/*
 * Registers three script words (se, bgm and env, with ids 2, 0 and 1) on one process-wide command
 * object. Each call to Execute turns its id into a sound channel and splits the parameters on
 * blanks and tabs. It reads the tokens left to right into a file name, loop and wait flags, a
 * volume and a fade time. It then makes one play, fade or set-volume call on the cSoundAction
 * instance, and waits on the channel last when asked.
 */
#include "sound/SoundCommand.h"

#include <cctype>
#include <string>
#include <vector>

#include "script/ScriptCommand.h"
#include "sound/SoundAction.h"
#include "strings/Strings.h"

namespace {

constexpr int kFadeMilliseconds = 4000;
constexpr int kFullVolume = 100;

// The leading decimal digits of token, saturating instead of overflowing.
int LeadingNumber(const std::string& token) {
  // The value is capped at INT32_MAX after each digit, so "99999999999" gives 2147483647, and
  // reading stops at the first non-digit.
  long long value = 0;
  for (char c : token) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) value = INT32_MAX;
  }
  return static_cast<int>(value);
}

}  // namespace

class cSoundCommand::impl final : public cSoundCommand, public sdk::script::ScriptCommand {
public:
  impl() {
    Register("se", 2);
    Register("bgm", 0);
    Register("env", 1);
  }
  ~impl() override = default;

  void Execute(int id, const char* params) override {
    const eSoundChannel channel = static_cast<eSoundChannel>(id);
    cSoundAction* sound = cSoundAction::Instance();
    const std::vector<std::string> tokens = sdk::strings::Split(params, " \t");
    if (tokens.empty()) {
      sound->Stop(channel);
      return;
    }
    std::string name;
    // Only channel 2 (se) starts with looping off.
    bool loop = channel != 2;
    bool wait = false;
    bool hasVolume = false;
    bool fadeNext = false;
    int volume = 0;
    int fadeTime = 0;
    using sdk::strings::EqualsNoCase;
    for (const std::string& token : tokens) {
      // A number right after "fade" is the fade time; any other number is the volume. Either one
      // clears fadeNext, so "fade 2000 50" gives a time of 2000 and a volume of 50.
      if (std::isdigit(static_cast<unsigned char>(token[0]))) {
        if (fadeNext) {
          fadeTime = LeadingNumber(token);
        } else {
          volume = LeadingNumber(token);
          hasVolume = true;
        }
        fadeNext = false;
      } else if (EqualsNoCase(token, "loop")) {
        loop = true;
      } else if (EqualsNoCase(token, "once")) {
        loop = false;
      } else if (EqualsNoCase(token, "wait")) {
        wait = true;
      } else if (EqualsNoCase(token, "fade")) {
        // A bare "fade" gives Fade(channel, 0, 4000), while "50 fade" keeps 50 as the target.
        fadeTime = kFadeMilliseconds;
        if (!hasVolume) {
          volume = 0;
          hasVolume = true;
        }
        fadeNext = true;
      } else {
        // Each new non-keyword token replaces the name, so the last one is used.
        name = token;
      }
    }
    if (!name.empty()) {
      // With a name, the volume is set at once and any fade time is ignored.
      sound->SetVolume(channel, hasVolume ? volume : kFullVolume);
      sound->Play(channel, name.c_str(), loop);
    } else if (hasVolume && fadeTime >= 1) {
      sound->Fade(channel, volume, fadeTime);
    } else if (hasVolume) {
      sound->SetVolume(channel, volume);
    }
    if (wait) sound->Wait(channel);
  }
};

cSoundCommand& cSoundCommand::Instance() {
  // A function-local static, built once on the first call.
  static impl command;
  return command;
}
