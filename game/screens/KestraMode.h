#pragma once
#include "core/StateBase.h"
// The mini-game state of the word "kestra".
class cKestraMode {
public:
  // A new state (owned by the caller), or null when none can be built.
  static cStateBase* Create();
};
