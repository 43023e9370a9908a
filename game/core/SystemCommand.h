#pragma once

// The command numbers shared by key bindings, shortcut buttons and screen
// spots. Numbers above 21 are the spots of a screen's own buttons.
struct SystemCommand {
  enum : int {
    NONE = 0,
    ADVANCE = 1,  // advance or confirm
    CONFIG = 2,
    MENU = 3,
    HIDE = 4,
    LOG = 5,
    AUTO = 6,
    SKIP = 7,
    SAVE = 8,
    LOAD = 9,
    QSAVE = 10,
    QLOAD = 11,
    KEYWORD = 12,
    MEMORY = 13,
    NEXT = 14,
    BACK = 15,
    CANCEL = 16,
    QUIT = 17,
    HIDE_WITH_MENU = 18,  // hidden message window whose menu key opens the menu
    MENU_FROM_MAP = 20,   // the system menu opened from the map
    MEMORY_REPLAY = 21,   // the memories list in choosing mode
    FIRST_SPOT = 22,      // a screen's own items start here
  };
};

// Carries out a system command for the screen that read it: any command but
// 0 ends skip mode, any but 0 and 1 ends auto mode; then the command's system
// sound plays and its screen opens as a modal loop (the sound of a quick save
// or load only once it succeeded). Save, load, quick save and load, the
// keyword and memories lists are refused in view mode. Commands 14, 15, 16,
// 19 and above 21 are left to the screen. Errors of the screens pass on.
void ExecuteSystemCommand(int command);

// True while Ctrl is held (which also ends a latched skip mode) or skip mode
// is latched.
bool IsSkipping();
bool IsAutoMode();
bool IsViewMode();
void ClearSkipMode();
void ClearAutoMode();
void SetViewMode();
void ClearViewMode();
