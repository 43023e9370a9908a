#pragma once

// The keyword list.
class cKeywordMode {
public:
  // Browsing only.
  static void OpenBrowse();
};
