#include "screens/KestraMode.h"

#include "core/Unavailable.h"

// Not part of this build yet: the operations do nothing but say so in the log.
cStateBase* cKestraMode::Create() {
  LogUnavailable("mini-game state");
  return new cInertState;
}
