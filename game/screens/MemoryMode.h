#pragma once

// The memories list.
class cMemoryMode {
public:
  // Browsing only.
  static void OpenBrowse();
  // Choosing a memory to replay; it ends skip and auto mode.
  static void OpenSelect(bool mustChoose);
};
