// The desktop's own handling of files.
#pragma once

#include <string>

namespace sdk::gui {

// Opens the file `path` (system code page) with the desktop's default
// application for its type; false when none could be started (the reason
// goes to the diagnostic log).
bool OpenWithDesktop(const std::string& path);

}  // namespace sdk::gui
