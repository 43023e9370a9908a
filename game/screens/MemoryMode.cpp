/*
 * Runs the memory list. The constructor reads the table, notes whether any memory is new, and
 * blanks the script and info of locked ones. Run shows one page at a time, at most two rows of
 * seven, with icons, labels, focus links, the scroll bar and the close button. Each page change
 * leaves the inner loop so the outer loop rebuilds the spots from the new top. OpenSelect prepares
 * the scene and runs the choosing form; it then calls the picked script or sets RESULT 1.
 */
#include "screens/MemoryMode.h"

#include <algorithm>
#include <cstdint>

#include "core/GameCore.h"
#include "core/SystemCommand.h"
#include "data/GameParam.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "graphic/glyph/GlyphPrint.h"
#include "mode/ScreenFont.h"
#include "mode/ScreenImage.h"
#include "mode/SpotMapper.h"
#include "scene/ImageScreen.h"
#include "scene/ImageView.h"
#include "scene/Saturate.h"
#include "scene/ScreenView.h"
#include "screens/Notice.h"
#include "screens/TextTable.h"

using sdk::graphic::Image;

namespace {
constexpr int kColumns = 7;
constexpr int kPageSize = 14;  // two rows
// Counted in entries, so top is 0, 7 or 14 and the list can show at most the first 28 entries.
constexpr int kMaxTop = 14;    // the page starts on row 0, 1 or 2
constexpr int kInfoHeight = 20;
constexpr int kFirst = SystemCommand::FIRST_SPOT;
constexpr int kBarSpot = 122;
}  // namespace

cMemoryMode::cMemoryMode() {
  cGameParam* param = cGameParam::Instance();
  for (const std::vector<std::string>& words : LoadTable("sys_memories.txt", 3)) {
    names.push_back(words[0]);
    const int value = param->Evaluate(words[0].c_str());
    if (value == MEMORY_NEW) hasNew = true;
    const bool locked = value == MEMORY_LOCKED;
    // An empty script marks a locked memory from here on: Run neither shows its info nor lets it
    // be picked.
    scripts.push_back(locked ? std::string() : words[1]);
    infos.push_back(locked ? std::string() : words[2]);
  }
  for (eKeyCode key : {KEY_RBUTTON_UP, KEY_ESCAPE, KEY_TAB, KEY_BACKSPACE}) BindKey(key, SystemCommand::CANCEL);
  for (eKeyCode key : {KEY_SPACE, KEY_ENTER}) BindKey(key, SystemCommand::ADVANCE);
  for (eKeyCode key : {KEY_PAGE_UP, KEY_WHEEL_UP}) BindKey(key, SystemCommand::BACK);
  for (eKeyCode key : {KEY_PAGE_DOWN, KEY_WHEEL_DOWN}) BindKey(key, SystemCommand::NEXT);
}

cMemoryMode::~cMemoryMode() = default;

void cMemoryMode::Run(bool choose, bool mustChoose) {
  cSpotMapper list(this), labels(this), icons(this);
  list.Load("sys_memory_list.mng");
  labels.Load("sys_memory_label.mng");
  icons.Load("sys_memory_icon.mng");

  Image base, cursor;
  list.GetImage("BASE", base);
  sdk::graphic::BlendBlt(ScreenImage, base, 0, 0);
  int cursorPos[2] = {0, 0}, infoPos[2] = {0, 0}, infoSize[2] = {0, 0};
  int area[2] = {0, 0}, cell[2] = {0, 0}, label[2] = {0, 0}, barPos[2] = {0, 0};
  int maskPos[2] = {0, 0}, maskSize[2] = {0, 0};
  list.GetImagePos("CURSOR", cursor, cursorPos);
  list.GetRect("INFO", infoPos, infoSize);
  infoX = infoPos[0], infoY = infoPos[1], infoWidth = infoSize[0];
  list.GetRect("AREA", area, cell);
  list.GetPos("LABEL", label);
  list.GetImagePos("BAR", bar, barPos);
  barX = barPos[0], barY = barPos[1];
  list.GetRect("BAR#mask", maskPos, maskSize);
  const int64_t trackLength = maskSize[1];
  Image plateNew, plateEmpty;
  icons.GetImage("NEW", plateNew);
  icons.GetImage("EMPTY", plateEmpty);

  Image page;
  sdk::graphic::Copy(page, ScreenImage);
  sdk::graphic::GlyphPrint printer(&ScreenImage);
  printer.lineWidth = infoWidth;
  printer.SetHeight(kInfoHeight);
  printer.SetFace(kScreenFace);
  printer.SetBold(false);
  printer.outline = true;

  cGameParam* param = cGameParam::Instance();
  const int n = static_cast<int>(names.size());
  const int last = kFirst - 1 + n;
  // When a memory is new and the choosing form must choose, the close button is left out and
  // CANCEL is ignored, so the player has to pick.
  const bool locked = hasNew && mustChoose;
  int top = 0;
  for (;;) {
    // A new page: one input step whose command is dropped, then its spots.
    if (!Update()) return;
    // top is clamped here, so any row set by the bar or by paging lands on a legal page start.
    const int t = std::clamp(top, 0, kMaxTop);
    // e is one past the last entry shown: with 20 memories and t 14, the page shows entries 14 to
    // 19.
    const int e = std::min(t + kPageSize, n);
    // NEXT is offered whenever the page starts before row 2, whatever the number of memories.
    const bool canBack = t > 0, canNext = t < kMaxTop;
    ClearSpots();
    for (int k = t; k < e; ++k) {
      const int spot = kFirst + k;
      const int x = SaturateToInt(int64_t{(k - t) % kColumns} * cell[0] + area[0]);
      const int y = SaturateToInt(int64_t{(k - t) / kColumns} * cell[1] + area[1]);
      const char* name = names[k].c_str();
      labels.SetSpotAt(name, spot, label[0], label[1]);
      // States are read anew for each page, unlike the scripts, which are fixed in the
      // constructor.
      const int value = param->Evaluate(name);
      if (value == MEMORY_LOCKED) {
        // A locked memory shows the EMPTY plate in its mask and disabled states, and its spot is
        // disabled.
        SetSpotImage(MASK, plateEmpty, x, y, spot);
        SetSpotImage(DISABLE, plateEmpty, x, y, spot);
        EnableSpot(spot, false);
      } else if (value == MEMORY_NEW) {
        SetSpotImage(NORMAL, plateNew, x, y, spot);
      } else {
        icons.SetSpotAt(name, spot, x, y);
      }
      // Links may cross the page edge, but only inside the list. Where a move up or down would
      // leave the page and a page exists that way, the arrow is also given the BACK or NEXT
      // command.
      if (spot - 1 >= kFirst) SetFocusLink(spot, KEY_LEFT, spot - 1);
      if (spot - kColumns >= kFirst) SetFocusLink(spot, KEY_UP, spot - kColumns);
      if (spot + 1 <= last) SetFocusLink(spot, KEY_RIGHT, spot + 1);
      if (spot + kColumns <= last) SetFocusLink(spot, KEY_DOWN, spot + kColumns);
      if (canBack && spot - kColumns < kFirst + t) SetFocusCommand(spot, KEY_UP, SystemCommand::BACK);
      if (canNext && spot + kColumns > kFirst - 1 + e) SetFocusCommand(spot, KEY_DOWN, SystemCommand::NEXT);
    }
    if (!locked) {
      list.SetSpot("CANCEL", SystemCommand::CANCEL);
      // Both arrows from the close button go to the last entry on the page.
      SetFocusLink(SystemCommand::CANCEL, KEY_UP, kFirst - 1 + e);
      SetFocusLink(SystemCommand::CANCEL, KEY_DOWN, kFirst - 1 + e);
    }
    if (canNext) list.SetSpot("NEXT", SystemCommand::NEXT);
    if (canBack) list.SetSpot("BACK", SystemCommand::BACK);
    list.SetSpot("BAR", kBarSpot);

    bool rebuild = false;
    while (!rebuild) {
      if (!Update()) return;
      sdk::graphic::Copy(ScreenImage, page);
      DrawSpots(ScreenImage);
      const int focus = GetFocus() - kFirst;
      if (focus >= 0 && focus < n && !scripts[focus].empty()) {
        printer.Print(infoX, infoY, infos[focus].c_str());
        sdk::graphic::BlendBlt(ScreenImage, cursor, SaturateToInt(int64_t{(focus - t) % kColumns} * cell[0] + cursorPos[0]),
                               SaturateToInt(int64_t{(focus - t) / kColumns} * cell[1] + cursorPos[1]));
      }
      sdk::graphic::BlendBlt(ScreenImage, bar, barX,
                             SaturateToInt(barY + (trackLength - bar.Height()) * t / kMaxTop));
      Present(ScreenImage, false);
      const int command = GetCommand();
      const int k = command - kFirst;
      if (command == SystemCommand::CANCEL && !locked) {
        PlaySystemSE("sys_se04.ogg", false);
        return;
      } else if (command == kBarSpot) {
        // Without a track length a press has no third to fall in.
        if (trackLength > 0) {
          // The track is split into thirds, one per page start. With a 300-pixel track, a press
          // 250 below the bar's place gives row 2 and page start 14.
          const int64_t row = (int64_t{GetMouseY()} - barY) * 3 / trackLength;
          const int64_t wanted = row * kColumns;
          if (wanted != t) {
            PlaySystemSE("sys_se05.ogg", false);
            // The clamp keeps a press above or below the track on the first or last page.
            top = static_cast<int>(std::clamp<int64_t>(wanted, 0, kMaxTop));
            rebuild = true;
          }
        }
      } else if (command == SystemCommand::NEXT && canNext) {
        PlaySystemSE("sys_se05.ogg", false);
        top = t + kColumns;
        rebuild = true;
      } else if (command == SystemCommand::BACK && canBack) {
        PlaySystemSE("sys_se05.ogg", false);
        top = t - kColumns;
        rebuild = true;
      } else if (choose && k >= 0 && k < n && !scripts[k].empty()) {
        PlaySystemSE("sys_se11.ogg", false);
        chosen = scripts[k];
        return;
      }
      // After a page change the wait is skipped so the page is rebuilt at once.
      if (!rebuild) Wait();
    }
  }
}

void cMemoryMode::OpenBrowse() {
  cMemoryMode mode;
  mode.Run(false, false);
}

void cMemoryMode::OpenSelect(bool mustChoose) {
  ClearSkipMode();
  ClearAutoMode();
  cImageView::Instance()->Clear();
  cScreenView::Instance()->Finish();
  sdk::graphic::BlendFill(cImageScreen::Instance()->GetCurrent(), 0);
  cGameParam::Instance()->Set("RESULT", 0);
  std::string chosen;
  {
    cMemoryMode mode;
    mode.Run(true, mustChoose);
    chosen = mode.chosen;
  }
  // RESULT stays 0 when a script is called and becomes 1 when nothing was picked.
  if (chosen.empty())
    cGameParam::Instance()->Set("RESULT", 1);
  else
    cGameCore::Instance()->Call(chosen.c_str());
}

namespace {
const cNotice::kind_t kMemoryNotice = {"sys_memory_get.mng", "sys_memory_icon.mng", "sys_memory_label.mng",
                                       "SE_040"};
}

void cMemoryGet::Open(const char* name) {
  // Open and OpenAnimated differ only in the third argument they pass to cNotice.
  cNotice notice(kMemoryNotice, name, false);
  notice.Run();
}

void cMemoryGet::OpenAnimated(const char* name) {
  cNotice notice(kMemoryNotice, name, true);
  notice.Run();
}
