#pragma once
#include <string>
#include <vector>

#include "mode/GameBase.h"

// Values of a keyword's game variable.
enum eKeywordState { KEYWORD_NONE = 0, KEYWORD_HELD = 1, KEYWORD_USED = 2 };

// The keyword list: every keyword of "sys_keywords.txt" (folder "system";
// per line the variable name and a one-word info text) whose variable is 1,
// in table order, as icons in a grid of seven columns. Listed keyword i is
// spot 22 + i; the focused one shows its label, its info text (white,
// outlined, 20 high, wrapped at the width of "INFO") and the cursor. Frame
// sets of the folder "system":
//   "sys_keyword_list.mng"   "BASE" the background over black; "CURSOR" the
//                            cursor at its place on the first cell; "CANCEL"
//                            the close button (spot 16); "INFO" the text's
//                            corner and width; "AREA" the first cell's corner
//                            and the cell pitch; "LABEL" the labels' offset;
//   "sys_keyword_icon.mng"   <name>#<state>, offset by the cell's corner;
//   "sys_keyword_label.mng"  <name>#<state>, offset by "LABEL".
// Esc, Tab, Backspace and the right button close ("sys_se04.ogg"); the arrows
// walk the grid. In the choosing form Enter, Space or a click on a keyword
// picks it. Errors of the table, the variables and the frame sets pass on.
class cKeywordMode : public cGameBase {
public:
  cKeywordMode();
  ~cKeywordMode() override;

  // The list's loop; with choose, a pick keeps its name and ends it.
  void Run(bool choose);

  // Browsing only.
  static void OpenBrowse();
  // The variable name of the picked keyword; empty when the player closes
  // the list or a mode break ends it.
  static std::string OpenSelect();

private:
  std::string chosen;
  sdk::graphic::Image background;
  sdk::graphic::Image cursor;
  int cursorX = 0, cursorY = 0;
  int cellWidth = 0, cellHeight = 0;
  std::vector<std::string> names;
  std::vector<std::string> infos;
  int infoX = 0, infoY = 0, infoWidth = 0;
};

// The notice of a keyword just obtained ("sys_keyword_get.mng",
// "sys_keyword_icon.mng", "sys_keyword_label.mng"; sound "SE_340"), animated
// (see cNotice).
class cKeywordGet {
public:
  static void Open(const char* name);
};
