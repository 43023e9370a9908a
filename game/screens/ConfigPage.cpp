#include "screens/ConfigPage.h"

#include "core/Unavailable.h"

// Not part of this build yet: the operations do nothing but say so in the log.
void cConfigPage::OpenSheet() { LogUnavailable("configuration sheet"); }
