/*
 * Shows a copy of the last composed scene until a closing key arrives. Open and OpenWithMenu build
 * a mode on the stack that differs only in what the right button yields, then Run it.
 */
#include "mode/HideMode.h"

#include "core/SystemCommand.h"
#include "graphic/ImageUtil.h"
#include "mode/ScreenImage.h"
#include "scene/ImageScreen.h"
#include "screens/MenuMode.h"

cHideMode::cHideMode(bool menuKey) {
  for (eKeyCode key : {KEY_ESCAPE, KEY_TAB, KEY_BACKSPACE, KEY_SPACE, KEY_ENTER, KEY_LBUTTON_DOWN})
    BindKey(key, SystemCommand::CANCEL);
  BindKey(KEY_RBUTTON_UP, menuKey ? SystemCommand::MENU : SystemCommand::CANCEL);
}

cHideMode::~cHideMode() = default;

void cHideMode::Open() {
  cHideMode mode(false);
  mode.Run();
}

void cHideMode::OpenWithMenu() {
  cHideMode mode(true);
  mode.Run();
}

void cHideMode::Run() {
  // The scene is copied once; every frame then presents only this copy.
  sdk::graphic::Copy(ScreenImage, cImageScreen::Instance()->GetCurrent());
  while (Update()) {
    Present(ScreenImage, true);
    switch (GetCommand()) {
      case SystemCommand::CANCEL:
        PlaySystemSE("sys_se14.ogg", false);
        return;
      case SystemCommand::MENU:
        PlaySystemSE("sys_se14.ogg", false);
        // The menu runs inside this loop, and returning once it closes closes the hidden window
        // with it.
        cMenuMode::Open(false);
        return;
    }
    Wait();
  }
}
