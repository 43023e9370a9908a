#pragma once
#include <string>
#include <vector>

#include "mode/GameBase.h"

// Values of a memory's game variable; any value above 1 counts as opened.
enum eMemoryState { MEMORY_LOCKED = 0, MEMORY_NEW = 1, MEMORY_OPENED = 2 };

// The memories list: the memories of "sys_memories.txt" (folder "system"; per
// line the variable name, the replay script and a one-word info text) in a
// grid of seven columns, two rows a page; the page starts on row 0, 1 or 2
// (so at most 28 memories show). Memory k is spot 22 + k. A locked memory
// (value 0) shows the plate "EMPTY" and is disabled, a new one (1) the plate
// "NEW", an opened one its own icon; the focused unlocked memory shows its
// info text and the cursor. Frame sets of the folder "system":
//   "sys_memory_list.mng"   "BASE" drawn over the last frame; "CURSOR",
//                           "INFO", "AREA", "LABEL" as in the keyword list;
//                           "BAR" the thumb at the top of the track, and its
//                           state layers the track (spot 122), as long as
//                           "BAR#mask" is high; "CANCEL", "NEXT", "BACK"
//                           (spots 16, 14, 15);
//   "sys_memory_icon.mng"   the plates "NEW" and "EMPTY", and per memory
//                           <name>#<state>, offset by the cell's corner;
//   "sys_memory_label.mng"  <name>#<state>, offset by "LABEL".
// Esc, Tab, Backspace, the right button close ("sys_se04.ogg"); Page Up and
// the wheel up go back a row, Page Down and the wheel down on
// ("sys_se05.ogg"); a press on the track's upper, middle or lower third shows
// the page from row 0, 1 or 2 (a track without a mask ignores presses). In
// the replay form a pick plays "sys_se11.ogg". Errors of the table and the
// variables pass out of the constructor, those of the frame sets out of Run.
class cMemoryMode : public cGameBase {
public:
  cMemoryMode();
  ~cMemoryMode() override;

  // With choose, picking an unlocked memory keeps its script and ends the
  // list; with mustChoose while a memory is new, the list cannot be closed.
  void Run(bool choose, bool mustChoose);

  // Browsing only.
  static void OpenBrowse();
  // The replay form: ends skip and auto mode, empties the scene to black,
  // sets "RESULT" 0 and lets the player pick; a pick calls its script
  // (cGameCore::Call), a close sets "RESULT" 1.
  static void OpenSelect(bool mustChoose);

private:
  std::string chosen;
  std::vector<std::string> names;
  std::vector<std::string> scripts;  // empty for a locked memory
  std::vector<std::string> infos;
  int infoX = 0, infoY = 0, infoWidth = 0;
  sdk::graphic::Image bar;
  int barX = 0, barY = 0;
  bool hasNew = false;
};

// The notice of a memory obtained ("sys_memory_get.mng",
// "sys_memory_icon.mng", "sys_memory_label.mng"; sound "SE_040"): still
// (frame 0 throughout) for a memory obtained, animated for one opened.
class cMemoryGet {
public:
  static void Open(const char* name);
  static void OpenAnimated(const char* name);
};
