/*
 * Builds and runs the keyword list. The constructor keeps only held keywords from the table and
 * lays their icons and labels out in a seven-column grid, with spot numbers from kFirst. It also
 * prepares the background and the layout values that Run reads. Run redraws the background, the
 * spots, the focused keyword's info text and the cursor each frame. It stops on a cancel, on a
 * pick in the choosing form, or when Update ends. OpenBrowse and OpenSelect each build a fresh
 * list, so the table and the variables are read anew at every opening.
 */
#include "screens/KeywordMode.h"

#include <algorithm>

#include "core/SystemCommand.h"
#include "data/GameParam.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "graphic/glyph/GlyphPrint.h"
#include "mode/ScreenFont.h"
#include "mode/ScreenImage.h"
#include "mode/SpotMapper.h"
#include "screens/Notice.h"
#include "screens/TextTable.h"

using sdk::graphic::Image;

namespace {
constexpr int kColumns = 7;
constexpr int kInfoHeight = 20;
constexpr int kFirst = SystemCommand::FIRST_SPOT;
}  // namespace

cKeywordMode::cKeywordMode() : background(3, kScreenWidth, kScreenHeight) {
  cGameParam* param = cGameParam::Instance();
  for (const std::vector<std::string>& words : LoadTable("sys_keywords.txt", 2)) {
    // A row is kept or dropped as a whole, so names and infos stay parallel and index i of both is
    // listed keyword i.
    if (param->Evaluate(words[0].c_str()) != KEYWORD_HELD) continue;
    names.push_back(words[0]);
    infos.push_back(words[1]);
  }

  cSpotMapper list(this), icons(this), labels(this);
  list.Load("sys_keyword_list.mng");
  icons.Load("sys_keyword_icon.mng");
  labels.Load("sys_keyword_label.mng");

  Image base;
  list.GetImage("BASE", base);
  sdk::graphic::BlendBlt(background, base, 0, 0);
  int pos[2] = {0, 0}, size[2] = {0, 0};
  if (list.GetImagePos("CURSOR", cursor, pos)) cursorX = pos[0], cursorY = pos[1];
  list.SetSpot("CANCEL", SystemCommand::CANCEL);
  // Zeroed again so INFO starts from zeros rather than from the cursor's place, which was read
  // into the same arrays.
  pos[0] = pos[1] = size[0] = size[1] = 0;
  list.GetRect("INFO", pos, size);
  infoX = pos[0], infoY = pos[1], infoWidth = size[0];
  int area[2] = {0, 0}, cell[2] = {0, 0};
  list.GetRect("AREA", area, cell);
  cellWidth = cell[0], cellHeight = cell[1];
  int label[2] = {0, 0};
  list.GetPos("LABEL", label);

  const int count = static_cast<int>(names.size());
  const int last = kFirst - 1 + count;
  for (int i = 0; i < count; ++i) {
    const int spot = kFirst + i;
    const char* name = names[i].c_str();
    labels.SetSpotAt(name, spot, label[0], label[1]);
    // Cell i sits at column i % 7, row i / 7: with a 100 by 80 pitch, i = 9 lands 200, 80 past the
    // first cell's corner.
    icons.SetSpotAt(name, spot, (i % kColumns) * cellWidth + area[0], (i / kColumns) * cellHeight + area[1]);
    // Links are clamped to the list, so left from the first keyword stays on it. With 10 keywords,
    // down from spot kFirst + 5 goes to kFirst + 9, the last.
    SetFocusLink(spot, KEY_LEFT, std::max(spot - 1, kFirst));
    SetFocusLink(spot, KEY_UP, std::max(spot - kColumns, kFirst));
    SetFocusLink(spot, KEY_RIGHT, std::min(spot + 1, last));
    SetFocusLink(spot, KEY_DOWN, std::min(spot + kColumns, last));
  }

  for (eKeyCode key : {KEY_RBUTTON_UP, KEY_ESCAPE, KEY_TAB, KEY_BACKSPACE}) BindKey(key, SystemCommand::CANCEL);
  for (eKeyCode key : {KEY_SPACE, KEY_ENTER}) BindKey(key, SystemCommand::ADVANCE);
}

cKeywordMode::~cKeywordMode() = default;

void cKeywordMode::Run(bool choose) {
  sdk::graphic::GlyphPrint printer(&ScreenImage);
  printer.lineWidth = infoWidth;
  printer.SetHeight(kInfoHeight);
  printer.SetFace(kScreenFace);
  printer.SetBold(false);
  printer.outline = true;
  const int count = static_cast<int>(names.size());
  while (Update()) {
    sdk::graphic::Copy(ScreenImage, background);
    DrawSpots(ScreenImage);
    // Only a focus on a listed keyword has an info text and a cursor place.
    const int k = GetFocus() - kFirst;
    if (k >= 0 && k < count) {
      printer.Print(infoX, infoY, infos[k].c_str());
      sdk::graphic::BlendBlt(ScreenImage, cursor, (k % kColumns) * cellWidth + cursorX,
                             (k / kColumns) * cellHeight + cursorY);
    }
    Present(ScreenImage, false);
    const int command = GetCommand();
    if (command == SystemCommand::CANCEL) {
      PlaySystemSE("sys_se04.ogg", false);
      return;
    }
    // A command outside the list's spot range gives a picked value outside 0..count-1 and is
    // ignored; in the browsing form every pick is ignored.
    const int picked = command - kFirst;
    if (choose && picked >= 0 && picked < count) {
      chosen = names[picked];
      return;
    }
    Wait();
  }
}

void cKeywordMode::OpenBrowse() {
  cKeywordMode mode;
  mode.Run(false);
}

std::string cKeywordMode::OpenSelect() {
  cKeywordMode mode;
  mode.Run(true);
  // Empty when the loop ended by CANCEL or by Update failing, since chosen is set only on a pick.
  return mode.chosen;
}

void cKeywordGet::Open(const char* name) {
  static const cNotice::kind_t kKind = {"sys_keyword_get.mng", "sys_keyword_icon.mng", "sys_keyword_label.mng",
                                        "SE_340"};
  cNotice notice(kKind, name, true);
  notice.Run();
}
