/*
 * Parses the effect words of the script and forwards them to cEffectAction. Execute checks the
 * word counts for page and wait before anything is shown. Shake and flash go to helpers that read
 * their option words in line order.
 */
#include "scene/EffectCommand.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/GameParam.h"
#include "scene/EffectAction.h"
#include "scene/Saturate.h"
#include "scene/ScriptWords.h"
#include "script/ScriptCommand.h"

namespace {

enum { kPage = 0, kWait = 1, kShake = 2, kFlash = 3 };

}  // namespace

class cEffectCommand::impl final : public cEffectCommand, public sdk::script::ScriptCommand {
public:
  impl() {
    Register("page", kPage);
    Register("wait", kWait);
    Register("shake", kShake);
    Register("flash", kFlash);
  }
  ~impl() override = default;

  void Execute(int id, const char* params) override {
    if (id == kShake) {
      s_SendShake(params);
      return;
    }
    if (id == kFlash) {
      s_SendFlash(params);
      return;
    }
    const std::vector<std::string> words = SplitWords(params);
    if (id == kPage) {
      // Checked before Page, so a bad line shows nothing.
      if (!words.empty()) throw std::runtime_error("無効なパラメータ");
      cEffectAction::Instance().Page();
    } else if (id == kWait) {
      if (words.size() > 1) throw std::runtime_error("無効なパラメータ");
      if (words.empty())
        cEffectAction::Instance().Wait();
      else
        cEffectAction::Instance().WaitTime(ReadSaturatedInt(words[0].c_str()));
    }
  }

private:
  static void s_SendShake(const char* params) {
    int ax = 8, ay = 8, ms = 500;
    bool once = false;
    for (const std::string& w : SplitWords(params)) {
      if (w == "short") {
        // Options compose in order: "long short" gives 1000 then 500 ms, and "small small" gives
        // amplitudes 8, then 4, then 2.
        ms /= 2;
      } else if (w == "long") {
        // Doubled in 64 bits so that SaturateToInt caps the result instead of it wrapping.
        ms = SaturateToInt(std::int64_t{ms} * 2);
      } else if (w == "xonly") {
        ay = 0;
      } else if (w == "yonly") {
        ax = 0;
      } else if (w == "big") {
        ax = SaturateToInt(std::int64_t{ax} * 2);
        ay = SaturateToInt(std::int64_t{ay} * 2);
      } else if (w == "small") {
        ax /= 2;
        ay /= 2;
      } else if (w == "once") {
        once = true;
      }
    }
    // Applied after the loop, so "once" wins wherever it stands.
    if (once) ms = 50;
    cEffectAction::Instance().Shake(ax, ay, ms);
  }

  static void s_SendFlash(const char* params) {
    std::uint32_t colour = 0xFFFFFF;
    int count = 1;
    for (const std::string& w : SplitWords(params)) {
      if (w[0] >= '0' && w[0] <= '9')
        count = ReadSaturatedInt(w.c_str());
      else
        colour = cGameParam::Instance()->GetColour(w.c_str(), colour);
    }
    cEffectAction::Instance().Flash(colour, count);
  }
};

cEffectCommand& cEffectCommand::Instance() {
  static cEffectCommand::impl instance;
  return instance;
}
