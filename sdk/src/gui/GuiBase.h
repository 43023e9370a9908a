// Holder of one window handle.
#pragma once

#include "gui/Message.h"

namespace sdk::gui {

// The window of an object, null while it has none. Users read it directly.
class GuiBase {
 public:
  WindowHandle m_handle = nullptr;

  WindowHandle GetHandle() const { return m_handle; }
};

}  // namespace sdk::gui
