#pragma once

// The modal backlog screen.
class cLogMode {
public:
  static void Open();
};
