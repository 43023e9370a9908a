#include "mode/HideMode.h"

#include "core/Unavailable.h"

// Not part of this build yet: the operations do nothing but say so in the log.
void cHideMode::Open() { LogUnavailable("hidden message window"); }
void cHideMode::OpenWithMenu() { LogUnavailable("hidden message window"); }
