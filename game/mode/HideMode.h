#pragma once
#include "mode/GameBase.h"

// The hidden message window: the scene as last composed (no message window,
// no shortcut buttons, nothing stepped) until Esc, Tab, Backspace, Space,
// Enter, a left click or the right button closes it with "sys_se14.ogg". In
// the form of OpenWithMenu the right button opens the system menu instead,
// and the hidden window closes when the menu does. Every other command is
// ignored. A mode break or quit closes it without a sound.
class cHideMode : public cGameBase {
public:
  explicit cHideMode(bool menuKey);
  ~cHideMode() override;

  static void Open();
  // The same, but its right-button key opens the system menu.
  static void OpenWithMenu();

  void Run();
};
