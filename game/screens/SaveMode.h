#pragma once

// The modal save and load screens.
class cSaveMode {
public:
  static void OpenSave();
  static void OpenLoad();
};
