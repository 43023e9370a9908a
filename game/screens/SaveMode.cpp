/*
 * Runs the save and load screens over one shared layout: BuildPage reads positions and images from
 * the save or load frame set and maps the spots, LoadPage fills the slot infos, and Run draws. An
 * outer loop redraws the page into view whenever the page or mode changes; an inner per-frame loop
 * overlays the focused slot's details and handles one command, and a command that changes the page
 * sets rebuild to return to the outer loop. Saves, loads and file transfers go through CarriedOut,
 * so their failures become messages.
 */
#include "screens/SaveMode.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "core/MainWindow.h"
#include "core/Question.h"
#include "core/SystemCommand.h"
#include "core/Timer.h"
#include "data/Config.h"
#include "data/GameData.h"
#include "data/GameParam.h"
#include "data/GameSave.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "graphic/glyph/GlyphPrint.h"
#include "gui/FileDialog.h"
#include "mode/ScreenFont.h"
#include "mode/ScreenImage.h"
#include "mode/SpotMapper.h"
#include "scene/Saturate.h"
#include "strings/Strings.h"

using sdk::graphic::Image;

namespace {

// Spot numbers of the screen's own items.
constexpr int kFirstSlot = 22;   // 22..31: the boxes of the page
constexpr int kFirstQuick = 33;  // 33..35: the quick slots
constexpr int kFirstPage = 37;   // 37..46: the page buttons
constexpr int kExtSpot = 48;     // export or import

constexpr std::uint32_t kInk = 0x323232;
constexpr int kSlotTextHeight = 13, kDetailTextHeight = 20, kCountTextHeight = 14;
constexpr int kFrameMs = 32;

const char kOverwriteQuestion[] = "覆盖原纪录吗？  ";
const char kFileTitle[] = "进度文件    ";
const char kFileFilter[] = "进度文件    (*.sav)";

// The left keywordCount/29 of a bar, drawn at pos.
void DrawBar(Image& target, const Image& bar, const int pos[2], int keywordCount) {
  // The product is taken in 64 bits before dividing so that a wide bar times a count cannot
  // overflow; if kKeywords is 29, a 290-pixel bar with 10 keywords draws its left 100 pixels.
  const int width = static_cast<int>(static_cast<long long>(bar.Width()) * keywordCount / cSaveData::kKeywords);
  sdk::graphic::BlendBlt(target, bar, pos[0], pos[1], width, bar.Height());
}

// Whether the file name at the end of path has an extension.
bool HasExtension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// Runs a save or load; one that fails is told to the player. True when it
// succeeded.
template <typename Action>
bool CarriedOut(Action action) {
  // Only std::exception is caught; anything else thrown passes on out of the screen.
  try {
    action();
    return true;
  } catch (const std::exception& e) {
    ShowErrorMessage(e.what());
    return false;
  }
}

}  // namespace

cSaveMode::cSaveMode() : pageBackground_(3, 800, 600) {
  for (eKeyCode key : {KEY_RBUTTON_UP, KEY_ESCAPE, KEY_TAB, KEY_BACKSPACE}) BindKey(key, SystemCommand::CANCEL);
  for (eKeyCode key : {KEY_SPACE, KEY_ENTER}) BindKey(key, SystemCommand::ADVANCE);
  for (eKeyCode key : {KEY_PAGE_UP, KEY_WHEEL_UP}) BindKey(key, SystemCommand::BACK);
  for (eKeyCode key : {KEY_PAGE_DOWN, KEY_WHEEL_DOWN}) BindKey(key, SystemCommand::NEXT);
}

cSaveMode::~cSaveMode() = default;

void cSaveMode::OpenSave() {
  cSaveMode mode;
  mode.Run(true);
}

void cSaveMode::OpenLoad() {
  cSaveMode mode;
  mode.Run(false);
}

std::string cSaveMode::MakeCaption(const std::string& chapter) {
  if (chapter.size() <= kCaptionBytes) return chapter;
  return chapter.substr(0, kCaptionBytes) + "...";
}

std::string cSaveMode::MakeExportName(const std::string& chapter) {
  std::string name;
  for (std::size_t i = 0; i < chapter.size();) {
    const unsigned char c = static_cast<unsigned char>(chapter[i]);
    // A byte from 0x81 to 0xFE with another byte after it starts a two-byte character, which is
    // kept or dropped whole, so the name never ends inside one.
    const std::size_t length = c >= 0x81 && c <= 0xFE && i + 1 < chapter.size() ? 2 : 1;
    // The limit covers the name alone, and ".sav" is added afterwards, so the result can reach
    // kExportNameBytes + 4 bytes; an empty chapter yields just ".sav".
    if (name.size() + length > kExportNameBytes) break;
    // Only single bytes can match here, since a two-byte character's first byte is never '/' or
    // NUL: "A/B" becomes "A_B.sav".
    if (c == '/' || c == '\0')
      name += '_';
    else
      name.append(chapter, i, length);
    i += length;
  }
  return name + ".sav";
}

void cSaveMode::BuildPage(bool save) {
  cSpotMapper mapper(this);
  mapper.Load(save ? "sys_file_save.mng" : "sys_file_load.mng");

  int origin[2] = {0, 0};
  // Slot-relative offsets are measured from the first box's mask position, so the same offsets
  // serve every box and every quick slot.
  mapper.GetPos("DATA0#mask", origin);
  mapper.GetPos("DATA_CHAPTER", slotChapterOffset_);
  mapper.GetPos("DATA_TIME", slotDateOffset_);
  mapper.GetImagePos("DATA_PROG", slotProgress_, slotProgressOffset_);
  for (int* offset : {slotChapterOffset_, slotDateOffset_, slotProgressOffset_}) {
    offset[0] = SaturatingSub(offset[0], origin[0]);
    offset[1] = SaturatingSub(offset[1], origin[1]);
  }

  // The background is reset before drawing so that switching between save and load does not keep
  // the previous base; without a BASE layer it stays as newly created.
  pageBackground_ = Image(3, 800, 600);
  Image base;
  if (mapper.GetImage("BASE", base)) sdk::graphic::BlendBlt(pageBackground_, base, 0, 0);

  mapper.GetImagePos("FRAME", frame_, framePos_);
  mapper.GetPos("SAMPLE", samplePos_);
  mapper.GetPos("CHAPTER", chapterPos_);
  mapper.GetPos("TIME", timePos_);
  mapper.GetRect("MEMORY", memoryPos_, memoryCell_);
  mapper.GetImage("MEMORY0", memoryOff_);
  mapper.GetImage("MEMORY1", memoryOn_);
  mapper.GetPos("MEM_TOTAL", memoryTotalPos_);
  mapper.GetImagePos("PROG", progress_, progressPos_);

  // Spots from the previous layout are dropped before the new frame set maps its own.
  ClearSpots();
  Image active;
  mapper.GetImage("DATA#active", active);
  for (int i = 0; i < kSlotsPerPage; ++i) {
    const int spot = kFirstSlot + i;
    mapper.SetSpot(sdk::strings::Format("PAGE%d", i).c_str(), kFirstPage + i);
    mapper.SetSpot(sdk::strings::Format("DATA%d", i).c_str(), spot);
    mapper.GetPos(sdk::strings::Format("DATA%d#mask", i).c_str(), slotPos_[i]);
    SetSpotImage(ACTIVE, active, slotPos_[i][0], slotPos_[i][1], spot);
    // The boxes form two columns, 0 to 4 and 5 to 9: left from the first column jumps to the quick
    // slots and from the second to the box beside it (i - 5); right is the mirror image.
    SetFocusLink(spot, KEY_LEFT, i < 5 ? kFirstQuick : kFirstSlot + i - 5);
    SetFocusLink(spot, KEY_RIGHT, i < 5 ? kFirstSlot + i + 5 : kFirstQuick);
    // Up and down run through all ten boxes in a ring: up from box 0 goes to spot 31, and down
    // from box 9 goes to spot 22.
    SetFocusLink(spot, KEY_UP, kFirstSlot + (i + 9) % 10);
    SetFocusLink(spot, KEY_DOWN, kFirstSlot + (i + 1) % 10);
  }
  for (int q = 0; q < kQuickSlots; ++q) {
    const int spot = kFirstQuick + q;
    mapper.SetSpot(sdk::strings::Format("DATAQ%d", q).c_str(), spot);
    mapper.GetPos(sdk::strings::Format("DATAQ%d#mask", q).c_str(), quickPos_[q]);
    SetSpotImage(ACTIVE, active, quickPos_[q][0], quickPos_[q][1], spot);
    SetFocusLink(spot, KEY_LEFT, kFirstSlot + 9);
    SetFocusLink(spot, KEY_RIGHT, kFirstSlot);
    SetFocusLink(spot, KEY_UP, q == 0 ? kExtSpot : spot - 1);
    SetFocusLink(spot, KEY_DOWN, q < 2 ? spot + 1 : kExtSpot);
  }
  mapper.SetSpot("EXT", kExtSpot);
  SetFocusLink(kExtSpot, KEY_UP, kFirstQuick + 2);
  SetFocusLink(kExtSpot, KEY_DOWN, kFirstQuick);
  SetFocusLink(kExtSpot, KEY_LEFT, kFirstSlot + 9);
  SetFocusLink(kExtSpot, KEY_RIGHT, kFirstSlot);
  mapper.SetSpot("CANCEL", SystemCommand::CANCEL);
  mapper.SetSpot("LOAD", SystemCommand::LOAD);
  const char* chapter = cGameParam::Instance()->GetChapter();
  // With no chapter set, SAVE is left unmapped, so the screen cannot be switched into save mode.
  if (chapter && *chapter) mapper.SetSpot("SAVE", SystemCommand::SAVE);

  if (mapper.GetImagePos("NEW", newBadge_, newOffset_)) {
    // The badge's offset is taken relative to box 0, so Run can place it on whichever box holds
    // the latest save.
    newOffset_[0] = SaturatingSub(newOffset_[0], slotPos_[0][0]);
    newOffset_[1] = SaturatingSub(newOffset_[1], slotPos_[0][1]);
  }
}

void cSaveMode::LoadPage(bool save, int page) {
  cGameSave* saves = cGameSave::Instance();
  for (int i = 0; i < kSlotsPerPage; ++i) {
    info_t& info = slots_[i];
    info.caption.clear();
    const bool ok = saves->GetSaveInfo(page * kSlotsPerPage + i, info);
    if (ok) info.caption = MakeCaption(info.chapter);
    // Saving may target any box, loading only a filled one; quick slots are enabled only when
    // loading and filled, so they cannot be saved to here.
    EnableSpot(kFirstSlot + i, save || ok);
  }
  for (int q = 0; q < kQuickSlots; ++q) {
    info_t& info = quickSlots_[q];
    info.caption.clear();
    const bool ok = saves->GetQuickSaveInfo(q, info);
    if (ok) info.caption = MakeCaption(info.chapter);
    EnableSpot(kFirstQuick + q, !save && ok);
  }
}

void cSaveMode::DrawSlot(Image& target, const int slot[2], const info_t& info) {
  sdk::graphic::GlyphPrint printer(&target);
  printer.SetHeight(kSlotTextHeight);
  printer.SetFace(kScreenFace);
  printer.SetColor(kInk);
  printer.Print(SaturatingAdd(slot[0], slotDateOffset_[0]), SaturatingAdd(slot[1], slotDateOffset_[1]),
                info.date.c_str());
  printer.Print(SaturatingAdd(slot[0], slotChapterOffset_[0]), SaturatingAdd(slot[1], slotChapterOffset_[1]),
                info.caption.c_str());
  const int at[2] = {SaturatingAdd(slot[0], slotProgressOffset_[0]), SaturatingAdd(slot[1], slotProgressOffset_[1])};
  DrawBar(target, slotProgress_, at, info.keywordCount);
}

void cSaveMode::DrawInfo(Image& target, const info_t& info) {
  if (info.chapter.empty()) return;
  sdk::graphic::BlendBlt(target, info.thumbnail, samplePos_[0], samplePos_[1]);
  sdk::graphic::GlyphPrint printer(&target);
  printer.SetHeight(kDetailTextHeight);
  printer.SetFace(kScreenFace);
  printer.SetColor(kInk);
  printer.Print(chapterPos_[0], chapterPos_[1], info.chapter.c_str());
  printer.Print(timePos_[0], timePos_[1], (info.date + "  " + info.time).c_str());
  int seen = 0;
  for (int i = 0; i < cSaveData::kMemories; ++i) {
    if (info.memoriesSeen[i]) ++seen;
    // Memories fill a two-row grid column by column: memory 5 sits in column 2, row 1.
    sdk::graphic::BlendBlt(target, info.memoriesSeen[i] ? memoryOn_ : memoryOff_,
                           SaturateToInt(memoryPos_[0] + std::int64_t{i / 2} * memoryCell_[0]),
                           SaturateToInt(memoryPos_[1] + std::int64_t{i % 2} * memoryCell_[1]));
  }
  printer.SetHeight(kCountTextHeight);
  printer.Print(memoryTotalPos_[0], memoryTotalPos_[1], sdk::strings::Format("%2d/26", seen).c_str());
  DrawBar(target, progress_, progressPos_, info.keywordCount);
}

// Returns true only when the save went through, which Run takes as the signal to redraw the page
// with the new slot info.
bool cSaveMode::SaveSlot(int page, int i) {
  const bool used = !slots_[i].chapter.empty();
  // An occupied box asks before overwriting unless the settings turn the question off; a no
  // returns false and the page stays as drawn.
  if (used && !Config.noOverwriteConfirm && !AskYesNo(kOverwriteQuestion)) return false;
  if (!CarriedOut([&] { cGameSave::Instance()->Save(page * kSlotsPerPage + i); })) return false;
  PlaySystemSE("sys_se13.ogg", false);
  return true;
}

void cSaveMode::ExportOrImport(bool save) {
  PlaySystemSE("sys_se05.ogg", false);
  sdk::gui::FileDialog dialog;
  dialog.title = kFileTitle;
  dialog.defaultExtension = "sav";
  dialog.filterNames = {kFileFilter};
  dialog.filterPatterns = {"*.sav"};
  std::string path;
  if (save) {
    // The suggested file name comes from the current chapter, or is just ".sav" when none is set.
    path = MakeExportName(cGameParam::Instance()->GetChapter() ? cGameParam::Instance()->GetChapter() : "");
    if (!dialog.Save(cMainWindow::GetHandle(), path)) return;
    // The extension is added only when the chosen name has none, so "backup" becomes "backup.sav"
    // while "backup.dat" is kept as typed.
    if (!HasExtension(path)) path += ".sav";
    if (CarriedOut([&] { cGameSave::Instance()->SaveData(path.c_str()); })) PlaySystemSE("sys_se13.ogg", false);
  } else {
    if (!dialog.Open(cMainWindow::GetHandle(), path)) return;
    if (CarriedOut([&] { cGameSave::Instance()->LoadData(path.c_str()); })) PlaySystemSE("sys_se13.ogg", false);
  }
}

void cSaveMode::Run(bool save) {
  // sys_file_base is drawn over the current screen and the result is copied back into backdrop_,
  // which then backs the animation and the mode switches.
  cGameData::Instance()->LoadImage(backdrop_, "system", "sys_file_base");
  sdk::graphic::BlendBlt(ScreenImage, backdrop_, 0, 0);
  Present(ScreenImage, false);
  sdk::graphic::Copy(backdrop_, ScreenImage);
  BuildPage(save);

  if (!Config.noSystemScriptStaging) {
    std::vector<sdk::graphic::ImageSet> frames;
    cGameData::Instance()->Load(frames, "system", save ? "sys_file_save_anime.mng" : "sys_file_load_anime.mng");
    SetActive(false);
    cTimer timer;
    while (Update()) {
      // Frame k shows from 32 k ms; with 5 frames the animation ends at 160 ms, when k first
      // reaches the count.
      const int k = timer.Elapsed() / kFrameMs;
      if (k < 0 || k >= static_cast<int>(frames.size())) break;
      sdk::graphic::Copy(ScreenImage, backdrop_);
      sdk::graphic::BlendBlt(ScreenImage, frames[k].image, frames[k].info.x, frames[k].info.y);
      Present(ScreenImage, true);
    }
  }

  cGameSave* saves = cGameSave::Instance();
  int latest = saves->GetLatestSlot();
  // The opening page is the one holding the latest save: with ten boxes a page, slot 23 opens page
  // 2, and a latest of 0 or below opens page 0.
  int page = latest > 0 ? latest / kSlotsPerPage : 0;
  Present(pageBackground_, false);
  SetActive(true);

  Image view;
  while (Update()) {
    // Adding kPages before the modulo wraps both ways: BACK from page 0 gives kPages - 1, and NEXT
    // from the last page gives 0.
    page = (page + kPages) % kPages;
    for (int i = 0; i < kPages; ++i) EnableSpot(kFirstPage + i, i != page);
    LoadPage(save, page);
    // The latest slot is read again on every rebuild because a save just made changes which slot
    // is latest.
    latest = saves->GetLatestSlot();

    sdk::graphic::Copy(view, pageBackground_);
    for (int i = 0; i < kSlotsPerPage; ++i) DrawSlot(view, slotPos_[i], slots_[i]);
    for (int q = 0; q < kQuickSlots; ++q) DrawSlot(view, quickPos_[q], quickSlots_[q]);
    sdk::graphic::BlendBlt(view, frame_, framePos_[0], framePos_[1]);
    // k is the latest slot's box on this page; the badge is drawn only when k falls within 0 to
    // kSlotsPerPage - 1.
    const int k = latest - page * kSlotsPerPage;
    if (latest >= 0 && k >= 0 && k < kSlotsPerPage)
      sdk::graphic::BlendBlt(view, newBadge_, SaturatingAdd(slotPos_[k][0], newOffset_[0]),
                             SaturatingAdd(slotPos_[k][1], newOffset_[1]));

    bool rebuild = false;
    // The page is drawn once into view; each frame only copies it and adds the focused slot's
    // details, until a command sets rebuild.
    while (!rebuild && Update()) {
      sdk::graphic::Copy(ScreenImage, view);
      const int focus = GetFocus();
      if (focus >= kFirstSlot && focus < kFirstSlot + kSlotsPerPage)
        DrawInfo(ScreenImage, slots_[focus - kFirstSlot]);
      else if (focus >= kFirstQuick && focus < kFirstQuick + kQuickSlots)
        DrawInfo(ScreenImage, quickSlots_[focus - kFirstQuick]);
      Present(ScreenImage, true);

      const int command = GetCommand();
      if (command == SystemCommand::CANCEL) {
        PlaySystemSE("sys_se04.ogg", false);
        return;
      }
      if (command == SystemCommand::SAVE || command == SystemCommand::LOAD) {
        PlaySystemSE("sys_se14.ogg", false);
        sdk::graphic::Copy(ScreenImage, backdrop_);
        Present(ScreenImage, false);
        save = command == SystemCommand::SAVE;
        BuildPage(save);
        rebuild = true;
      } else if (command == SystemCommand::NEXT || command == SystemCommand::BACK) {
        PlaySystemSE("sys_se05.ogg", false);
        page += command == SystemCommand::NEXT ? 1 : -1;
        rebuild = true;
      } else if (command >= kFirstPage && command < kFirstPage + kPages) {
        PlaySystemSE("sys_se05.ogg", false);
        page = command - kFirstPage;
        rebuild = true;
      } else if (command >= kFirstSlot && command < kFirstSlot + kSlotsPerPage) {
        if (save) {
          // Only a completed save redraws the page; loading a box does not set rebuild.
          rebuild = SaveSlot(page, command - kFirstSlot);
        } else {
          const int slot = page * kSlotsPerPage + command - kFirstSlot;
          if (CarriedOut([&] { saves->Load(slot); })) PlaySystemSE("sys_se13.ogg", false);
        }
      } else if (command >= kFirstQuick && command < kFirstQuick + kQuickSlots) {
        if (!save && CarriedOut([&] { saves->QuickLoad(command - kFirstQuick); }))
          PlaySystemSE("sys_se13.ogg", false);
      } else if (command == kExtSpot) {
        ExportOrImport(save);
      }
      Wait();
    }
  }
}
