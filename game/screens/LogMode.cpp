#include "screens/LogMode.h"

#include "core/Unavailable.h"

// Not part of this build yet: the operations do nothing but say so in the log.
void cLogMode::Open() { LogUnavailable("backlog screen"); }
