#pragma once
#include "mode/GameBase.h"

// The modal system menu over the screen beneath, from the frame set
// "sys_menu.mng" of the folder "system": "BASE" is drawn once over the last
// frame of the screen beneath; the buttons SAVE, LOAD, CONFIG, KEYWORD,
// MEMORY and QUIT (and any other shortcut title present) are the spots of
// their system commands, TITLE is spot 22.
//
// Unless the settings turn opening animations off, the seven buttons' normal
// images slide in from the right first: button i (SAVE 0 ... QUIT 6) starts
// 500 - 50 i pixels right of its place and moves left 2 pixels a millisecond,
// so all are home after 250 ms; input is ignored meanwhile.
//
// Up and down move the focus round SAVE, LOAD, CONFIG, KEYWORD, MEMORY,
// TITLE, QUIT. Esc, Tab, Backspace, the right button and MENU close it with
// "sys_se04.ogg". TITLE asks whether to return to the title; yes plays
// "sys_se13.ogg" and restarts the game at the script "_title", which ends
// every open screen. Every other command goes to ExecuteSystemCommand, whose
// screens open over the menu (MEMORY opens the replaying list when the menu
// was opened from the map). Errors of those screens pass on.
class cMenuMode : public cGameBase {
public:
  cMenuMode();
  ~cMenuMode() override;

  static void Open(bool fromMap);

  void Run(bool fromMap);
};
