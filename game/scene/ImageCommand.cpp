/*
 * Parses the image words of the script. "anime" sets the step length, "img" clears the view and
 * names a visual, and img0 to img9 read a line of tokens for one layer. Layer tokens go, in order,
 * to cImageView for images and positions and to cImageAction for queued moves and z-order. The
 * in/out and soft/sharp flags affect only the tokens after them. Each animation token becomes one
 * move, with counts clamped so that the pixel amounts fit in int.
 */
#include "scene/ImageCommand.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "scene/ImageAction.h"
#include "scene/ImageView.h"
#include "scene/Saturate.h"
#include "scene/ScriptWords.h"
#include "script/ScriptCommand.h"
#include "strings/Strings.h"

namespace {

enum { kAnime = 0, kImg = 1, kLayer0 = 2, kLayer9 = 11 };
enum eHorizontal { kCentre = 0, kLeft = 1, kRight = 2 };
enum eVertical { kMiddle = 0, kTop = 1, kBottom = 2 };

constexpr int kMovePixels = 50;
constexpr int kWavePixels = 10;
const char* const kAnimeChars = "$<>-+[]^_";

// A count clamped so that count * pixels stays within int.
std::int64_t ClampCount(std::int64_t count, int pixels) {
  // For example, 50 pixels give a limit of 42949672 counts, and 10 give 214748364.
  const std::int64_t limit = 0x7FFFFFFF / pixels;
  return count > limit ? limit : (count < -limit ? -limit : count);
}

}  // namespace

class cImageCommand::impl final : public cImageCommand, public sdk::script::ScriptCommand {
public:
  impl() {
    // Builds the image view before the words are registered.
    cImageView::Instance();
    Register("anime", kAnime);
    Register("img", kImg);
    // Ids 2 to 11 map back to layers 0 to 9 in Execute.
    for (int k = 0; k <= 9; ++k) Register(sdk::strings::Format("img%d", k).c_str(), k + kLayer0);
  }
  ~impl() override = default;

  void Execute(int id, const char* params) override {
    if (id >= kLayer0 && id <= kLayer9) {
      s_SendLayer(id - kLayer0, params);
      return;
    }
    const std::vector<std::string> tokens = SplitWords(params);
    if (id == kAnime) {
      if (tokens.empty()) return;
      const int v = ReadSaturatedInt(tokens[0].c_str());
      // A value of 0 keeps the step; a negative value reaches SetStep, which turns it into 250.
      if (v != 0) cImageAction::Instance()->SetStep(v);
    } else if (id == kImg) {
      cImageView::Instance()->Clear();
      if (!tokens.empty()) cImageView::Instance()->SetVisual(tokens[0].c_str());
      // Checked after Clear and SetVisual, so the view has already changed when this throws.
      if (tokens.size() > 1) throw std::runtime_error("無効なパラメータ");
    }
  }

private:
  static void s_SendLayer(int layer, const char* params) {
    const std::vector<std::string> tokens = SplitWords(params);
    if (tokens.empty()) {
      // A line with no tokens empties the layer.
      cImageView::Instance()->Assign(layer, "");
      return;
    }
    bool out = false;
    bool eased = true;
    for (const std::string& t : tokens) {
      // A token whose first character is an animation symbol is read whole as an animation; a
      // token matching no word is taken as an image name.
      if (std::strchr(kAnimeChars, t[0]) != nullptr) s_SendAnime(layer, t.c_str(), eased);
      else if (t == "left") s_SendAlign(layer, kLeft, out);
      else if (t == "right") s_SendAlign(layer, kRight, out);
      else if (t == "center") s_SendAlign(layer, kCentre, out);
      else if (t == "top") s_SendAlign(layer, kTop, out);
      else if (t == "bottom") s_SendAlign(layer, kBottom, out);
      else if (t == "middle") s_SendAlign(layer, kMiddle, out);
      else if (t == "front") cImageAction::Instance()->AddFront(layer);
      else if (t == "back") cImageAction::Instance()->AddBack(layer);
      else if (t == "in") out = false;
      else if (t == "out") out = true;
      else if (t == "soft") eased = true;
      else if (t == "sharp") eased = false;
      else cImageView::Instance()->Assign(layer, t.c_str());
    }
  }

  // One animation token into one queued move. Counts saturate: a count whose
  // pixels would leave the range of int stays at the largest that fits.
  static void s_SendAnime(int layer, const char* token, bool eased) {
    std::int64_t count[5] = {};  // move x, move y, bump x, bump y, wave
    int last = -1;
    int lastDelta = 0;
    for (const char* p = token; *p != '\0';) {
      int which = -1;
      int delta = 0;
      switch (*p) {
        case '>': which = 0; delta = 1; break;
        case '<': which = 0; delta = -1; break;
        case '-': which = 1; delta = 1; break;
        case '+': which = 1; delta = -1; break;
        case ']': which = 2; delta = 1; break;
        case '[': which = 2; delta = -1; break;
        case '_': which = 3; delta = 1; break;
        case '^': which = 3; delta = -1; break;
        case '$': which = 4; delta = 1; break;
        default: break;
      }
      if (which >= 0) {
        count[which] = Clamp(which, count[which] + delta);
        last = which;
        lastDelta = delta;
        ++p;
        continue;
      }
      // Any other character throws before the move is queued.
      if (*p < '0' || *p > '9') throw std::runtime_error("动画指定文字不正确          ");
      std::int64_t n = 0;
      while (*p >= '0' && *p <= '9') {
        // Digits past the bound are skipped, so n stays small enough for int64 arithmetic.
        if (n < 0x7FFFFFFF) n = n * 10 + (*p - '0');
        ++p;
      }
      // A number repeats the last symbol n times in all: ">3" gives count 3 and dx 150; "<0"
      // cancels its "<"; digits before any symbol are ignored.
      if (last >= 0) count[last] = Clamp(last, count[last] + lastDelta * (n - 1));
    }
    cImageAction::Instance()->AddMove(
        layer, static_cast<int>(kMovePixels * count[0]), static_cast<int>(kMovePixels * count[1]),
        static_cast<int>(kMovePixels * count[2]), static_cast<int>(kMovePixels * count[3]),
        static_cast<int>(kWavePixels * count[4]), eased);
  }

  static std::int64_t Clamp(int which, std::int64_t count) {
    return ClampCount(count, which == 4 ? kWavePixels : kMovePixels);
  }

  static void s_SendAlign(int layer, eHorizontal align, bool out) {
    // Called only from s_SendLayer, which passes layers 0 to 9.
    if (layer < 0 || layer > 9) throw std::logic_error("cImageCommand::impl::s_SendAlign:200");
    cImageView* view = cImageView::Instance();
    switch (align) {
      // center and middle are both 0, but each picks the horizontal or vertical overload by its
      // enum type.
      case kCentre: view->SetPosX(layer, 0, 400); break;
      case kLeft:
        // out takes precedence over the layer 0 case.
        if (out) view->SetPosX(layer, 2, 0);
        else if (layer == 0) view->SetPosX(0, 1, 0);
        else view->SetPosX(layer, 0, 200);
        break;
      case kRight:
        if (out) view->SetPosX(layer, 1, 800);
        else if (layer == 0) view->SetPosX(0, 2, 800);
        else view->SetPosX(layer, 0, 600);
        break;
    }
  }

  static void s_SendAlign(int layer, eVertical align, bool out) {
    if (layer < 0 || layer > 9) throw std::logic_error("cImageCommand::impl::s_SendAlign:226");
    cImageView* view = cImageView::Instance();
    switch (align) {
      case kMiddle: view->SetPosY(layer, 0, 300); break;
      // out swaps the second argument between top and bottom.
      case kTop: view->SetPosY(layer, out ? 2 : 1, 0); break;
      case kBottom: view->SetPosY(layer, out ? 1 : 2, 600); break;
    }
  }
};

cImageCommand& cImageCommand::Instance() {
  static cImageCommand::impl instance;
  return instance;
}
