#include "mode/SelectMode.h"

#include "core/Unavailable.h"

// Not part of this build yet: the operations do nothing but say so in the log.
cStateBase* cSelectMode::Create() {
  LogUnavailable("choice state");
  return new cInertState;
}
