#pragma once
#include <cstdint>

#include "data/Message.h"

// Receiver of the engine's progress reports (script position, messages,
// variables). The debug window is inactive in this build: every report is
// dropped and there is no dialog to pump.
class cDebugWindow {
public:
  virtual void SetPosition(const char* position) = 0;
  virtual void AddMessage(const message_t& message) = 0;
  virtual void AddVariable(const char* name) = 0;
  virtual void SetVariable(const char* name, uint32_t value) = 0;
  virtual void Show() = 0;

  // The process-wide debug window, built on first use.
  static cDebugWindow* Instance();
  // The dialog to offer window events to first; always none.
  static void* GetHandle() { return nullptr; }

protected:
  ~cDebugWindow() = default;
};
