#pragma once
#include "mode/ModeBase.h"

class cSpotMapper;

// Base of every mode, screen and mode-loop participant: the screen framework
// with the default key bindings Enter 1, Esc 3 MENU, Tab 4 HIDE, Backspace
// 5 LOG, Insert 8 SAVE, Delete 9 LOAD, Home 6 AUTO, End 7 SKIP. Screens bind
// further keys or replace these after construction.
class cGameBase : public cModeBase {
public:
  cGameBase();
  virtual ~cGameBase() = default;

  // Maps the shortcut buttons of a frame set of the folder "system" onto the
  // spots of their command numbers. Loading errors pass on.
  void MapShortcuts(const char* frameSet);
  // Maps the layers titled CANCEL, NEXT, BACK, CONFIG, MENU, HIDE, LOG, AUTO,
  // SKIP, SAVE, LOAD, QSAVE, QLOAD, KEYWORD, MEMORY and QUIT (each with its
  // state suffixes) onto the spots of those commands.
  void MapSystemSpots(cSpotMapper& mapper);
};
