#include "screens/MapMode.h"

#include "core/Unavailable.h"

// Not part of this build yet: the operations do nothing but say so in the log.
cStateBase* cMapMode::Create() {
  LogUnavailable("map state");
  return new cInertState;
}
