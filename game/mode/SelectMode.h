#pragma once
#include <string>
#include <vector>

#include "core/StateBase.h"
#include "mode/GameBase.h"

// The choice state of the word "select": each text line of its block is one
// choice, shown over the frozen scene on the frame set "sys_select.mng" of
// the folder "system":
//   "BOX<n>"  box drawn under n choices (missing: none);
//   "SEL1"    the canvas: every choice image takes its size, and its pixels
//             (4 bytes per pixel for a clickable choice) are printed on;
//   "SEL<k>"  top-left corner of choice k (missing: 0, 0).
// Choice k (from 1) is spot 22 + k; its text is centred at 11 pixels a byte
// in the face of the screens, 22 pixels high, outlined, white (0xFFCCCC while
// focused). The arrows move the focus along the choices, Enter or a click
// picks one. "RESULT" is 0 while the choices show and k once choice k is
// picked, before the pick's sound "sys_se02.ogg" plays. Other commands are
// carried out as system commands over the choices (menu, backlog, ...).
//
// Errors of the data (a missing frame set, a missing "SEL1" with choices)
// pass out of Run with "RESULT" 0.
class cSelectMode : public cStateBase, public cGameBase {
public:
  cSelectMode();
  ~cSelectMode() override;

  void AddLine(const char* line) override;
  void Run() override;

  // A new state (owned by the caller).
  static cStateBase* Create();

private:
  std::vector<std::string> choices;
};
