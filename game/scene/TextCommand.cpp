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

// token equals keyword (lower case), ASCII letters compared without case.
bool IsKeyword(const std::string& token, const char* keyword) {
  size_t i = 0;
  for (; i < token.size() && keyword[i] != '\0'; ++i) {
    char c = token[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != keyword[i]) return false;
  }
  return i == token.size() && keyword[i] == '\0';
}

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
      if (IsKeyword(t, "big"))
        size = std::min<std::int64_t>(size + size / 2, INT32_MAX);
      else if (IsKeyword(t, "small"))
        size -= size / 4;
    }
    cTextView::Instance()->SetFontSize(static_cast<int>(size));
  }
};

cTextCommand& cTextCommand::Instance() {
  static impl command;
  return command;
}
