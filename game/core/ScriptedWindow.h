#pragma once
#include <cstddef>
#include <deque>
#include <vector>

#include "core/FrameGate.h"
#include "core/MainWindow.h"

// A main window for tests and headless runs: each Pump takes the next
// scripted frame (input code, pointer, Ctrl) and every presented frame is
// kept. Built, it installs itself as cMainWindow::Instance(); destroyed, it
// puts back the window that was installed before.
//
//   cScriptedWindow window;
//   window.Add(KEY_ENTER);               // one frame with Enter
//   window.Add(KEY_LBUTTON_DOWN, 120, 40);  // a click at (120, 40)
//   ... run a screen loop ...
//   window.Frames().back()              // the last presented frame
//
// When the script is used up, Pump reports the quit message (QuitWhenDone,
// the default) or goes on with empty frames. PostClose asks the yes/no
// question (AskYesNo) unless Config noQuitConfirm is set; yes makes the next
// Pump or PumpIdle report the quit message, as does Close. PumpIdle takes
// no scripted frame. While no other window holds the sound
// device, the scripted window holds it, so sounds play and end.
class cScriptedWindow : public cMainWindow {
public:
  struct frame_t {
    eKeyCode code = KEY_NONE;
    int x = -1, y = -1;  // pointer; -1 keeps the last position
    bool ctrl = false;
  };

  cScriptedWindow();
  ~cScriptedWindow();

  void Add(eKeyCode code, int x = -1, int y = -1, bool ctrl = false);
  void Add(const frame_t& frame);
  // Adds count frames without input.
  void AddIdle(int count);
  void QuitWhenDone(bool quit) { quitWhenDone_ = quit; }
  // Keep copies of presented frames (default true).
  void KeepFrames(bool keep) { keepFrames_ = keep; }

  // Copies of the presented frames, oldest first.
  const std::vector<sdk::graphic::Image>& Frames() const { return frames_; }
  size_t PresentCount() const { return presents_; }
  // Presented frames that the real window would show: those whose picture
  // differs from the frame shown before (cFrameGate).
  size_t ShownCount() const { return shown_; }
  size_t PumpCount() const { return pumps_; }
  size_t IdlePumpCount() const { return idlePumps_; }
  size_t Remaining() const { return script_.size(); }
  int CloseCount() const { return closes_; }
  int ScreenModeCount() const { return screenModes_; }
  // Every pointer move asked for by SetMousePos.
  const std::vector<std::pair<int, int>>& PointerMoves() const { return moves_; }

  void Present(const sdk::graphic::Image& frame) override;
  bool Pump() override;
  bool PumpIdle() override;
  eKeyCode GetInput() override { return input_; }
  int GetMouseX() override { return x_; }
  int GetMouseY() override { return y_; }
  void SetMousePos(int x, int y) override;
  bool IsCtrlDown() override { return ctrl_; }
  void Close() override;
  void ApplyScreenMode() override { ++screenModes_; }
  void PostClose() override;

private:
  // True once, after Close or a confirmed PostClose.
  bool TakeQuit();

  cMainWindow* previous_;
  std::deque<frame_t> script_;
  std::vector<sdk::graphic::Image> frames_;
  std::vector<std::pair<int, int>> moves_;
  bool quitWhenDone_ = true;
  bool keepFrames_ = true;
  bool quitPending_ = false;
  eKeyCode input_ = KEY_NONE;
  int x_ = 0, y_ = 0;
  bool ctrl_ = false;
  size_t presents_ = 0;
  size_t shown_ = 0;
  cFrameGate gate_;
  size_t pumps_ = 0;
  size_t idlePumps_ = 0;
  int closes_ = 0;
  int screenModes_ = 0;
  bool boundSound_ = false;  // this window took the sound device
};
