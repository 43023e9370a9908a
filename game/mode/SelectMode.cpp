/*
 * Runs the choice screen. Run sets "RESULT" to 0 and composes the frozen scene plus the "BOX<n>"
 * layer into ScreenImage. For each choice it prints the text on the reused "SEL1" canvas twice,
 * first in the normal and then in the active colour, keeping a copy after each print. It then
 * fills the canvas opaque as the hit mask, and all three images become spot FIRST_SPOT + k at
 * "SEL<k>". The loop redraws the saved background each turn until a spot command picks a choice;
 * any other command goes to ExecuteSystemCommand.
 */
#include "mode/SelectMode.h"

#include <algorithm>
#include <cstdint>

#include "core/SystemCommand.h"
#include "data/GameParam.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "graphic/glyph/GlyphPrint.h"
#include "mode/ScreenFont.h"
#include "mode/ScreenImage.h"
#include "mode/SpotMapper.h"
#include "scene/ImageScreen.h"
#include "scene/ScreenView.h"
#include "strings/Strings.h"

using sdk::graphic::Image;

namespace {
constexpr int kTextHeight = 22;
constexpr int kByteWidth = 11;  // estimated width of one text byte, for centring
constexpr uint32_t kNormalColour = 0xFFFFFF;
constexpr uint32_t kActiveColour = 0xFFCCCC;

// The left edge of a text of `bytes` centred in `width`, kept within int.
int Centred(int width, size_t bytes) {
  // Bytes are capped at INT32_MAX so the product fits in int64; e.g. width 400 and 10 bytes give
  // (400 - 110) / 2 = 145, and a text wider than the canvas gives a negative edge.
  const int64_t x = (width - kByteWidth * static_cast<int64_t>(std::min<size_t>(bytes, INT32_MAX))) / 2;
  return static_cast<int>(std::max<int64_t>(x, INT32_MIN));
}
}  // namespace

cStateBase* cSelectMode::Create() { return new cSelectMode; }

cSelectMode::cSelectMode() {
  BindKey(KEY_ENTER, SystemCommand::ADVANCE);
  BindKey(KEY_LBUTTON_DOWN, SystemCommand::ADVANCE);
}

cSelectMode::~cSelectMode() = default;

void cSelectMode::AddLine(const char* line) { choices.emplace_back(line); }

void cSelectMode::Run() {
  ClearSpots();
  cScreenView::Instance()->Finish();
  cGameParam* param = cGameParam::Instance();
  param->Set("RESULT", 0);

  cSpotMapper mapper(this);
  mapper.Load("sys_select.mng");
  const int count = static_cast<int>(choices.size());
  Image box;
  int boxPos[2] = {0, 0};
  mapper.GetImagePos(sdk::strings::Format("BOX%d", count).c_str(), box, boxPos);
  sdk::graphic::BlendBlt(ScreenImage, cImageScreen::Instance()->GetCurrent(), 0, 0);
  sdk::graphic::BlendBlt(ScreenImage, box, boxPos[0], boxPos[1]);
  Present(ScreenImage, true);

  Image canvas;
  mapper.GetImage("SEL1", canvas);
  sdk::graphic::GlyphPrint printer(&canvas);
  printer.SetHeight(kTextHeight);
  printer.SetFace(kScreenFace);
  printer.SetBold(false);
  printer.outline = true;
  for (int k = 1; k <= count; ++k) {
    const std::string& text = choices[k - 1];
    const int x = Centred(canvas.Width(), text.size());
    // The canvas is shared by all choices, so the previous choice's text is wiped first.
    canvas.Clear();
    printer.SetColor(kNormalColour);
    printer.Print(x, 1, text.c_str());
    Image normal;
    sdk::graphic::Copy(normal, canvas);
    // The active print lands over the normal one on the same canvas, so the active image is the
    // text reprinted in the new colour.
    printer.SetColor(kActiveColour);
    printer.Print(x, 1, text.c_str());
    Image active;
    sdk::graphic::Copy(active, canvas);
    int pos[2] = {0, 0};
    mapper.GetPos(sdk::strings::Format("SEL%d", k).c_str(), pos);
    // The canvas, filled opaque, is the hit area of every choice.
    sdk::graphic::BlendFill(canvas, 0);
    const int spot = SystemCommand::FIRST_SPOT + k;
    SetSpotImage(NORMAL, normal, pos[0], pos[1], spot);
    SetSpotImage(ACTIVE, active, pos[0], pos[1], spot);
    // The mask goes in last, after the fill.
    SetSpotImage(MASK, canvas, pos[0], pos[1], spot);
  }
  BuildFocusChain();
  FocusFirstSpot();

  Image background;
  // The frame with box but without spots; Present draws the spots into ScreenImage, so each turn
  // restores it first, or the focus images would pile up.
  sdk::graphic::Copy(background, ScreenImage);
  while (Update()) {
    sdk::graphic::Copy(ScreenImage, background);
    Present(ScreenImage, true);
    const int command = GetCommand();
    // Only spot numbers above FIRST_SPOT are choices; the screen leaves without Wait.
    if (command > SystemCommand::FIRST_SPOT) {
      // The pick is kept before its sound, which may fail.
      param->Set("RESULT", command - SystemCommand::FIRST_SPOT);
      PlaySystemSE("sys_se02.ogg", false);
      return;
    }
    ExecuteSystemCommand(command);
    Wait();
  }
}
