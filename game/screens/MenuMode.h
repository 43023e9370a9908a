#pragma once

// The modal system menu.
class cMenuMode {
public:
  static void Open(bool fromMap);
};
