/*
 * Registers "font" in the script command table when the singleton is built. Each font line's
 * tokens then turn into a height for cTextView, which grows or shrinks from 22 in token order.
 */
#include "scene/TextCommand.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "scene/TextView.h"
#include "script/ScriptCommand.h"
#include "strings/Strings.h"

namespace {

enum eTextWord { kFont = 0 };

constexpr int kNormalHeight = 22;

}  // namespace

class cTextCommand::impl final : public cTextCommand, public sdk::script::ScriptCommand {
public:
  impl() { Register("font", kFont); }
  ~impl() override = default;

  void Execute(int id, const char* params) override {
    const std::vector<std::string> tokens = sdk::strings::Split(params, " \t");
    if (id != kFont) return;
    // A long run of "big" stops growing at the largest int instead of
    // overflowing.
    std::int64_t size = kNormalHeight;
    for (const std::string& t : tokens) {
      if (sdk::strings::EqualsNoCase(t, "big"))
        size = std::min<std::int64_t>(size + size / 2, INT32_MAX);
      else if (sdk::strings::EqualsNoCase(t, "small"))
        size -= size / 4;
    }
    cTextView::Instance()->SetFontSize(static_cast<int>(size));
  }
};

cTextCommand& cTextCommand::Instance() {
  static impl command;
  return command;
}
