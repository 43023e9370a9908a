/*
 * Turns the five transition words into calls on the single cTransitAction. Each word registers
 * under its own id. Execute first completes the queued layer moves, then splits the parameters
 * into words and passes a duration, plus a rule name for the four rule words, to the matching
 * setter.
 */
#include "scene/TransitCommand.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "scene/ImageAction.h"
#include "scene/Saturate.h"
#include "scene/ScriptWords.h"
#include "scene/TransitAction.h"
#include "script/ScriptCommand.h"

namespace {

// Ids that Register stores and the command table hands back to Execute.
enum { kFade = 0, kWipe = 1, kWipe2 = 2, kCrush = 3, kCrush2 = 4 };

constexpr int kDefaultDuration = 500;

}  // namespace

class cTransitCommand::impl final : public cTransitCommand, public sdk::script::ScriptCommand {
public:
  impl() {
    Register("fade", kFade);
    Register("wipe", kWipe);
    Register("wipe2", kWipe2);
    Register("crush", kCrush);
    Register("crush2", kCrush2);
  }
  ~impl() override = default;

  void Execute(int id, const char* params) override {
    // The transition starts from the finished layout of the moves before it.
    cImageAction::Instance()->Finish();
    const std::vector<std::string> words = SplitWords(params);
    if (words.empty()) throw std::runtime_error("パラメータが必要");
    cTransitAction& transit = cTransitAction::Instance();
    if (id == kFade) {
      if (words.size() > 1) throw std::runtime_error("パラメータが無効");
      transit.SetFade(ReadSaturatedInt(words[0].c_str()));
      return;
    }
    if (words.size() > 2) throw std::runtime_error("パラメータが無効");
    const char* rule = words[0].c_str();
    // A second word is the duration, else 500: "wipe r 800" gives 800 ms, "wipe r" gives 500 ms.
    const int ms = words.size() > 1 ? ReadSaturatedInt(words[1].c_str()) : kDefaultDuration;
    switch (id) {
      case kWipe: transit.SetWipe(rule, ms); break;
      case kWipe2: transit.SetWipe2(rule, ms); break;
      case kCrush: transit.SetCrush(rule, ms); break;
      case kCrush2: transit.SetCrush2(rule, ms); break;
      default: break;
    }
  }
};

cTransitCommand& cTransitCommand::Instance() {
  static cTransitCommand::impl instance;
  return instance;
}
