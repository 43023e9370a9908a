#include "screens/SystemMode.h"

#include "core/Unavailable.h"

// Not part of this build yet: the operations do nothing but say so in the log.
cStateBase* cSystemMode::Create() {
  LogUnavailable("system screen state");
  return new cInertState;
}
