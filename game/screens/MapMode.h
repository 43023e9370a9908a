#pragma once
#include "core/StateBase.h"
// The map-selection state of the word "map".
class cMapMode {
public:
  // A new state (owned by the caller), or null when none can be built.
  static cStateBase* Create();
};
