/*
 * Dispatches system command numbers to their sounds and modal screens, and keeps the process-wide
 * skip, auto and view flags that the rest of the game queries. ExecuteSystemCommand first resets
 * skip and auto as the command requires. It then handles the command itself or passes the save,
 * load, list and map-menu commands to ExecuteGameCommand, which refuses them in view mode. Quick
 * save and load run through CarriedOut, so a failure reaches the player in a question box.
 */
#include "core/SystemCommand.h"

#include <exception>

#include "core/MainWindow.h"
#include "core/Question.h"
#include "data/GameSave.h"
#include "mode/HideMode.h"
#include "mode/ModeBase.h"
#include "screens/ConfigPage.h"
#include "screens/KeywordMode.h"
#include "screens/LogMode.h"
#include "screens/MemoryMode.h"
#include "screens/MenuMode.h"
#include "screens/SaveMode.h"

namespace {

// The three process-wide mode flags; never saved.
bool g_skip = false;
bool g_auto = false;
bool g_view = false;

void Sound(const char* name) { cModeBase::PlaySystemSE(name, true); }

// Runs a save or load; one that fails is told to the player (its message is
// the save manager's text), who stays where they were.
bool CarriedOut(void (*action)()) {
  try {
    action();
    return true;
  } catch (const std::exception& e) {
    // The failure text is shown through AskYesNo and its answer is ignored; only std::exception is
    // caught, so other throws pass to the caller.
    AskYesNo(e.what());
    return false;
  }
}

// Commands that view mode refuses.
void ExecuteGameCommand(int command) {
  if (g_view) {
    cModeBase::PlaySystemSE("sys_se01.ogg", false);
    return;
  }
  switch (command) {
    case SystemCommand::SAVE:
      Sound("sys_se14.ogg");
      cSaveMode::OpenSave();
      break;
    case SystemCommand::LOAD:
      Sound("sys_se14.ogg");
      cSaveMode::OpenLoad();
      break;
    // The sound of a quick save or load tells the player it was carried out,
    // so it only follows one that succeeded.
    case SystemCommand::QSAVE:
      if (CarriedOut([] { cGameSave::Instance()->QuickSave(); })) Sound("sys_se13.ogg");
      break;
    case SystemCommand::QLOAD:
      if (CarriedOut([] { cGameSave::Instance()->QuickLoad(0); })) Sound("sys_se13.ogg");
      break;
    case SystemCommand::KEYWORD:
      Sound("sys_se14.ogg");
      cKeywordMode::OpenBrowse();
      break;
    case SystemCommand::MEMORY:
      Sound("sys_se14.ogg");
      cMemoryMode::OpenBrowse();
      break;
    case SystemCommand::MENU_FROM_MAP:
      Sound("sys_se14.ogg");
      cMenuMode::Open(true);
      break;
  }
}

}  // namespace

void ExecuteSystemCommand(int command) {
  // NONE returns before any flag changes, so an idle input never cancels skip or auto.
  if (command == SystemCommand::NONE) return;
  g_skip = false;
  // ADVANCE keeps auto mode running, so confirming a page by hand does not end it; e.g. command 1
  // clears only skip.
  if (command != SystemCommand::ADVANCE) g_auto = false;
  switch (command) {
    case SystemCommand::CONFIG:
      Sound("sys_se05.ogg");
      cConfigPage::OpenSheet();
      break;
    case SystemCommand::MENU:
      Sound("sys_se14.ogg");
      cMenuMode::Open(false);
      break;
    case SystemCommand::HIDE:
      Sound("sys_se14.ogg");
      cHideMode::Open();
      break;
    case SystemCommand::LOG:
      Sound("sys_se14.ogg");
      cLogMode::Open();
      break;
    case SystemCommand::AUTO:
      Sound("sys_se05.ogg");
      g_auto = true;
      break;
    case SystemCommand::SKIP:
      Sound("sys_se05.ogg");
      g_skip = true;
      break;
    case SystemCommand::QUIT:
      // QUIT plays no sound here; the window's PostClose may ask for confirmation before the quit
      // is posted.
      cMainWindow::Instance()->PostClose();
      break;
    case SystemCommand::HIDE_WITH_MENU:
      Sound("sys_se14.ogg");
      cHideMode::OpenWithMenu();
      break;
    case SystemCommand::MEMORY_REPLAY:
      Sound("sys_se14.ogg");
      cMemoryMode::OpenSelect(false);
      break;
    case SystemCommand::SAVE:
    case SystemCommand::LOAD:
    case SystemCommand::QSAVE:
    case SystemCommand::QLOAD:
    case SystemCommand::KEYWORD:
    case SystemCommand::MEMORY:
    case SystemCommand::MENU_FROM_MAP:
      ExecuteGameCommand(command);
      break;
    default:  // 1, 14, 15, 16, 19 and the screens' own spots
      break;
  }
}

bool IsSkipping() {
  // Holding Ctrl skips and also clears the latch, so releasing Ctrl stops skipping even if SKIP
  // had been chosen before.
  if (cMainWindow::Instance()->IsCtrlDown()) {
    g_skip = false;
    return true;
  }
  return g_skip;
}

bool IsAutoMode() { return g_auto; }
bool IsViewMode() { return g_view; }
void ClearSkipMode() { g_skip = false; }
void ClearAutoMode() { g_auto = false; }
void SetViewMode() { g_view = true; }
void ClearViewMode() { g_view = false; }
