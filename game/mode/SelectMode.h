#pragma once
#include "core/StateBase.h"
// The choice state of the word "select": its lines are the choices; the pick goes to "RESULT".
class cSelectMode {
public:
  // A new state (owned by the caller), or null when none can be built.
  static cStateBase* Create();
};
