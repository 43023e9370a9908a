#pragma once
#include "core/StateBase.h"
// The data-driven system screen state of the word "system".
class cSystemMode {
public:
  // A new state (owned by the caller), or null when none can be built.
  static cStateBase* Create();
};
