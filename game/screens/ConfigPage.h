#pragma once

// The configuration property sheet; it edits Config and applies it when it closes.
class cConfigPage {
public:
  static void OpenSheet();
};
