#include "screens/MemoryMode.h"

#include "core/Unavailable.h"

// Not part of this build yet: the operations do nothing but say so in the log.
void cMemoryMode::OpenBrowse() { LogUnavailable("memories list"); }
void cMemoryMode::OpenSelect(bool) { LogUnavailable("memories list"); }
