/*
 * Builds the "system" screen from its block and then runs it. AddLine is called for each line
 * before Run: it loads frame sets, draws BASE layers and PROG digits straight into ScreenImage,
 * and registers buttons, labels, animations and gallery entries, so an OPEN line must come before
 * the lines that use its set. Run snapshots ScreenImage as the backdrop and restores it each frame
 * under the animations and the music list. It turns each input step's command into a gallery
 * action, the settings, a cancel or a pick stored in "RESULT".
 */
#include "screens/SystemMode.h"

#include <cstdint>
#include <string>

#include "core/SystemCommand.h"
#include "data/GameParam.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "mode/ScreenImage.h"
#include "scene/ImageScreen.h"
#include "scene/ImageView.h"
#include "scene/Saturate.h"
#include "scene/ScreenView.h"
#include "sound/SoundAction.h"
#include "strings/Strings.h"

using sdk::graphic::Image;

namespace {

// An empty condition is true; otherwise the expression's value is not 0.
bool Holds(const std::string& condition) {
  return condition.empty() || cGameParam::Instance()->Evaluate(condition.c_str()) != 0;
}

int Number(const std::string& field) { return ReadSaturatedInt(field.c_str()); }

// value x 100 / total in 64 bits, truncated towards zero.
std::int64_t Percent(int value, int total) { return static_cast<std::int64_t>(value) * 100 / total; }

}  // namespace

cStateBase* cSystemMode::Create() { return new cSystemMode; }

cSystemMode::cSystemMode() {
  cImageView::Instance()->Clear();
  cScreenView::Instance()->Finish();
  cScreenView::Instance()->End();
  BindKey(KEY_SPACE, SystemCommand::ADVANCE);
  BindKey(KEY_ENTER, SystemCommand::ADVANCE);
  BindKey(KEY_LBUTTON_DOWN, SystemCommand::ADVANCE);
  BindKey(KEY_ESCAPE, SystemCommand::CANCEL);
  BindKey(KEY_BACKSPACE, SystemCommand::CANCEL);
  BindKey(KEY_RBUTTON_UP, SystemCommand::CANCEL);
  BindKey(KEY_PAGE_UP, SystemCommand::BACK);
  BindKey(KEY_WHEEL_UP, SystemCommand::BACK);
  BindKey(KEY_PAGE_DOWN, SystemCommand::NEXT);
  BindKey(KEY_WHEEL_DOWN, SystemCommand::NEXT);
}

cSystemMode::~cSystemMode() = default;

void cSystemMode::AddLine(const char* line) {
  const std::string text = line ? line : "";
  if (text.find(':') == std::string::npos) return;
  const std::vector<std::string> fields = sdk::strings::Split(text, ":");
  std::string a[6];
  // At most six fields are kept and missing ones stay empty, so "BASE:LOGO" has an empty condition
  // and is always drawn.
  for (size_t i = 0; i < fields.size() && i < 6; ++i) a[i] = sdk::strings::Trim(fields[i]);
  const std::string& key = a[0];
  auto is = [&](const char* name) { return sdk::strings::EqualsNoCase(key, name); };

  if (is("OPEN")) {
    open.Load(a[1].c_str());
  } else if (is("OPEN2")) {
    open2.Load(a[1].c_str());
  } else if (is("OPEN3")) {
    open3.Load(a[1].c_str());
  } else if (is("BASE")) {
    if (!Holds(a[2])) return;
    Image image;
    int pos[2] = {0, 0};
    // Drawn into ScreenImage, the layer becomes part of the backdrop Run copies; a layer the set
    // lacks draws nothing.
    if (open.GetImagePos(a[1].c_str(), image, pos)) sdk::graphic::BlendBlt(ScreenImage, image, pos[0], pos[1]);
  } else if (is("SPOT")) {
    if (sdk::strings::EqualsNoCase(a[1], "CANCEL")) {
      open.SetSpot(a[2].c_str(), SystemCommand::CANCEL);
      cancelSpot = true;
      return;
    }
    if (!Holds(a[3])) return;
    // The saturating add keeps a huge n from overflowing, and "SPOT:3:..." gives spot 25. A false
    // exist condition skips the button; a false enable condition keeps it but disabled.
    const int spot = SaturatingAdd(Number(a[1]), SystemCommand::FIRST_SPOT);
    open.SetSpot(a[2].c_str(), spot);
    if (!Holds(a[4])) EnableSpot(spot, false);
  } else if (is("ANIME")) {
    int pos[2] = {0, 0};
    open.GetPos(a[2].c_str(), pos);
    animes.emplace_back(a[1].c_str(), pos[0], pos[1]);
  } else if (is("KEYMAP")) {
    KeyMap(a[1], a[2], a[3], a[4], a[5]);
  } else if (is("PROG")) {
    Prog(a[1], a[2]);
  } else if (is("CGPROG")) {
    CgProg(a[1], a[2], a[3], a[4]);
  } else if (is("CGSPOT")) {
    AddCgSpot(a[1], a[2]);
  } else if (is("BGMSPOT")) {
    AddBgmSpot(a[1], a[2]);
  }
}

void cSystemMode::KeyMap(const std::string& a1, const std::string& a2, const std::string& a3, const std::string& a4,
                         const std::string& a5) {
  // Set even when the grid is rejected below, so Run then builds no default focus chain.
  keyMap = true;
  const std::int64_t columns = Number(a2), rows = Number(a3);
  // A grid that is empty, absurdly large or off the spot numbers links nothing.
  if (columns <= 0 || rows <= 0 || columns * rows > kMaxGridSpots) return;
  // Worked in 64 bits so that first, last and s ± c cannot overflow. With n 0, 3 columns and 2
  // rows the spots are 22..27: 24's right is 25, 27's right and down go to after, and 22's left
  // and up go to before.
  const std::int64_t first = static_cast<std::int64_t>(Number(a1)) + SystemCommand::FIRST_SPOT;
  const std::int64_t last = first + columns * rows - 1;
  if (first < 1 || last > INT32_MAX) return;
  const int before = a4.empty() ? SystemCommand::CANCEL : SaturatingAdd(Number(a4), SystemCommand::FIRST_SPOT);
  const int after = a5.empty() ? SystemCommand::CANCEL : SaturatingAdd(Number(a5), SystemCommand::FIRST_SPOT);
  const int c = static_cast<int>(columns);
  for (std::int64_t s64 = first; s64 <= last; ++s64) {
    const int s = static_cast<int>(s64);
    SetFocusLink(s, KEY_LEFT, s64 - 1 >= first ? s - 1 : before);
    SetFocusLink(s, KEY_UP, s64 - c >= first ? s - c : before);
    SetFocusLink(s, KEY_RIGHT, s64 + 1 <= last ? s + 1 : after);
    SetFocusLink(s, KEY_DOWN, s64 + c <= last ? s + c : after);
  }
}

void cSystemMode::Prog(const std::string& valueText, const std::string& totalText) {
  cGameParam* param = cGameParam::Instance();
  const int value = param->Evaluate(valueText.c_str());
  const int total = param->Evaluate(totalText.c_str());
  if (total == 0) return;
  std::int64_t p = Percent(value, total);
  std::int64_t x = 0;
  // Digits are drawn right to left, each at its own layer's x less the widths already drawn: 2 of
  // 3 gives 66, with the second 6 one digit-width left of its layer. The do-while draws "0" for
  // 0%, and a digit without a layer is skipped and shifts nothing.
  do {
    Image digit;
    int pos[2] = {0, 0};
    if (open.GetImagePos(std::to_string(p % 10).c_str(), digit, pos)) {
      sdk::graphic::BlendBlt(ScreenImage, digit, SaturateToInt(pos[0] - x), pos[1]);
      x += digit.Width();
    }
    p /= 10;
  } while (p > 0);
}

void cSystemMode::CgProg(const std::string& number, const std::string& prefix, const std::string& valueText,
                         const std::string& totalText) {
  cGameParam* param = cGameParam::Instance();
  const int spot = SaturatingAdd(Number(number), SystemCommand::FIRST_SPOT);
  const int value = param->Evaluate(valueText.c_str());
  const int total = param->Evaluate(totalText.c_str());
  if (total == 0) return;
  std::int64_t p = Percent(value, total);
  Image base;
  int basePos[2] = {0, 0};
  open2.GetImagePos(prefix.c_str(), base, basePos);
  std::int64_t x = 0;
  do {
    Image digit;
    int pos[2] = {0, 0};
    if (open2.GetImagePos(sdk::strings::Format("%s%d", prefix.c_str(), static_cast<int>(p % 10)).c_str(), digit,
                          pos)) {
      sdk::graphic::BlendBlt(base, digit, SaturateToInt(pos[0] - std::int64_t{basePos[0]} - x),
                             SaturateToInt(std::int64_t{pos[1]} - basePos[1]));
      x += digit.Width();
    }
    p /= 10;
  } while (p > 0);
  Image bar;
  int barPos[2] = {0, 0};
  if (open2.GetImagePos(sdk::strings::Format("%s_", prefix.c_str()).c_str(), bar, barPos)) {
    // The bar is scaled by value/total directly, not by the percentage, and clamped to the bar's
    // width: a 200-pixel bar at 3 of 4 is drawn 150 wide, and a negative ratio 0 wide.
    std::int64_t width = static_cast<std::int64_t>(bar.Width()) * value / total;
    if (width < 0) width = 0;
    if (width > bar.Width()) width = bar.Width();
    sdk::graphic::BlendBlt(base, bar, SaturateToInt(std::int64_t{barPos[0]} - basePos[0]),
                           SaturateToInt(std::int64_t{barPos[1]} - basePos[1]), static_cast<int>(width),
                           bar.Height());
  }
  SetSpotImage(LABEL, base, basePos[0], basePos[1], spot);
}

void cSystemMode::Run() {
  cGameParam* param = cGameParam::Instance();
  param->Set("RESULT", -1);
  if (!keyMap) BuildFocusChain();
  FocusFirstSpot();
  Image background;
  // The snapshot includes everything AddLine drew; restoring it each frame keeps animation frames
  // from piling up.
  sdk::graphic::Copy(background, ScreenImage);
  PrepareGalleries();

  while (Update()) {
    SetActive(true);
    sdk::graphic::Copy(ScreenImage, background);
    for (cAnime& anime : animes) anime.Draw(ScreenImage);
    DrawBgm();
    Present(ScreenImage, true);
    const int command = GetCommand();
    if (command == SystemCommand::CANCEL) {
      if (cancelSpot) {
        cSoundAction::Instance()->Stop(0);
        PlaySystemSE("sys_se04.ogg", false);
        return;
      }
      ExecuteSystemCommand(SystemCommand::CONFIG);
    } else if (command == SystemCommand::CONFIG) {
      ExecuteSystemCommand(SystemCommand::CONFIG);
    } else if (CgCommand(command) || BgmCommand(command)) {
      // Gallery handlers take their commands first, and the loop skips Wait to go straight to the
      // next frame.
      continue;
    } else if (command >= SystemCommand::FIRST_SPOT) {
      // The picked spot's button number: spot 25 gives 3.
      param->Set("RESULT", command - SystemCommand::FIRST_SPOT);
      PlaySystemSE("sys_se02.ogg", false);
      return;
    }
    if (animes.empty()) Wait();
  }
  // Reached only when Update ends the loop; the last frame becomes the image screen's current
  // picture.
  sdk::graphic::Copy(cImageScreen::Instance()->GetCurrent(), ScreenImage);
}
