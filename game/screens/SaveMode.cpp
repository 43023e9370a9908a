#include "screens/SaveMode.h"

#include "core/Unavailable.h"

// Not part of this build yet: the operations do nothing but say so in the log.
void cSaveMode::OpenSave() { LogUnavailable("save screen"); }
void cSaveMode::OpenLoad() { LogUnavailable("load screen"); }
