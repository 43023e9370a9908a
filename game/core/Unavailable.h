#pragma once

// Writes to the diagnostic log that a screen or operation is not part of this
// build, so that its command or word does nothing.
void LogUnavailable(const char* what);

#include "core/StateBase.h"

// The state of a word whose screen is not part of this build: it takes its
// block's lines and shows nothing.
class cInertState : public cStateBase {
public:
  void AddLine(const char*) override {}
  void Run() override {}
};
