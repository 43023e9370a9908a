/*
 * Supplies the process-wide debug window as an object whose report methods all do nothing.
 */
#include "screens/DebugWindow.h"

namespace {

class cDebugOff final : public cDebugWindow {
public:
  void SetPosition(const char*) override {}
  void AddMessage(const message_t&) override {}
  void AddVariable(const char*) override {}
  void SetVariable(const char*, uint32_t) override {}
  void Show() override {}
};

}  // namespace

// A static local: built on the first call, the same pointer every time.
cDebugWindow* cDebugWindow::Instance() {
  static cDebugOff instance;
  return &instance;
}
