#pragma once

// The screen that hides the message window until a key or click.
class cHideMode {
public:
  static void Open();
  // The same, but its right-button key opens the system menu.
  static void OpenWithMenu();
};
