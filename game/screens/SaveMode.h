#pragma once
#include <cstddef>
#include <string>

#include "data/SaveData.h"
#include "graphic/Image.h"
#include "mode/GameBase.h"

// The modal save and load screen: 100 numbered slots on ten pages of ten, the
// three quick slots (load only), and export or import of one save as a ".sav"
// file through the desktop's file dialog.
//
// Layout from the frame sets "sys_file_save.mng" and "sys_file_load.mng" of
// the folder "system": "BASE" (the page), "FRAME" (over the slot boxes), the
// slot boxes "DATA0".."DATA9" and "DATAQ0".."DATAQ2" (their "#mask" gives the
// box corner; "DATA#active" is every box's focus highlight), the box's
// "DATA_CHAPTER", "DATA_TIME" and "DATA_PROG" relative to "DATA0#mask", the
// detail's "SAMPLE", "CHAPTER", "TIME", "MEMORY" (first icon; its size is the
// step between icons), "MEMORY0"/"MEMORY1" (icons), "MEM_TOTAL", "PROG", the
// badge "NEW" of the newest slot, and the buttons "PAGE0".."PAGE9", "EXT",
// "SAVE", "LOAD", "CANCEL". "sys_file_base" covers the screen beneath on
// opening; "sys_file_save_anime.mng" / "sys_file_load_anime.mng" is the
// opening animation, one 32 ms frame per layer.
//
// A save or load plays "sys_se13.ogg" once it has succeeded; a failing one is
// told to the player in an error box and the screen stays open. A load ends
// this screen and every screen beneath it.
class cSaveMode : public cGameBase {
public:
  // A slot as shown: the record and the box's short chapter text.
  struct info_t : cSaveData {
    std::string caption;
  };

  static constexpr int kSlotsPerPage = 10;
  static constexpr int kPages = 10;
  static constexpr int kQuickSlots = 3;
  // The longest caption taken whole from a chapter, in bytes.
  static constexpr std::size_t kCaptionBytes = 20;
  // The longest proposed export name before ".sav", in bytes.
  static constexpr std::size_t kExportNameBytes = 160;

  cSaveMode();
  ~cSaveMode() override;

  static void OpenSave();
  static void OpenLoad();

  void Run(bool save);

  // `chapter` when at most kCaptionBytes long, else its first kCaptionBytes
  // bytes and "...".
  static std::string MakeCaption(const std::string& chapter);
  // The file name an export proposes: the chapter with every "/" made "_",
  // cut to kExportNameBytes bytes without splitting a double-byte character,
  // and ".sav".
  static std::string MakeExportName(const std::string& chapter);

private:
  void BuildPage(bool save);
  void LoadPage(bool save, int page);
  void DrawSlot(sdk::graphic::Image& target, const int slot[2], const info_t& info);
  void DrawInfo(sdk::graphic::Image& target, const info_t& info);
  // The save flow of box i; true when the page must be rebuilt.
  bool SaveSlot(int page, int i);
  void ExportOrImport(bool save);

  info_t slots_[kSlotsPerPage];
  info_t quickSlots_[kQuickSlots];
  sdk::graphic::Image backdrop_;
  sdk::graphic::Image pageBackground_;
  int framePos_[2] = {};
  sdk::graphic::Image frame_;
  int slotChapterOffset_[2] = {};
  int slotDateOffset_[2] = {};
  sdk::graphic::Image slotProgress_;
  int slotProgressOffset_[2] = {};
  int slotPos_[kSlotsPerPage][2] = {};
  int quickPos_[kQuickSlots][2] = {};
  sdk::graphic::Image newBadge_;
  int newOffset_[2] = {};
  int chapterPos_[2] = {};
  int timePos_[2] = {};
  int memoryPos_[2] = {};
  int memoryTotalPos_[2] = {};
  int memoryCell_[2] = {};
  sdk::graphic::Image memoryOff_;
  sdk::graphic::Image memoryOn_;
  sdk::graphic::Image progress_;
  int progressPos_[2] = {};
  int samplePos_[2] = {};
};
