/*
 * Implements the scripted main window. Construction installs it in place of the current window and
 * may take the sound device; destruction undoes both. Each Pump feeds one queued frame into the
 * input, pointer and Ctrl state that the getters report. Close and a confirmed PostClose set a
 * pending quit that the next Pump or PumpIdle consumes once. Present counts frames, passes them
 * through the frame gate and keeps copies.
 */
#include "core/ScriptedWindow.h"

#include "core/Clock.h"
#include "core/Question.h"
#include "data/Config.h"
#include "directx/DSound.h"
#include "graphic/ImageUtil.h"

namespace {
// Each constructor records this as the window to restore, so nested windows unwind correctly only
// when destroyed in reverse order of construction.
cMainWindow* g_current = nullptr;  // the window installed through this class
}

// The sound device plays only while a window holds it; a scripted window takes
// it when no other window does, so that sounds end as in a real game.
cScriptedWindow::cScriptedWindow() : previous_(g_current) {
  g_current = this;
  cMainWindow::Install(this);
  if (!sdk::directx::DSound::IsBound()) {
    sdk::directx::DSound::Bind(reinterpret_cast<sdk::gui::WindowHandle>(this));
    // Records whether the bind took effect, so only a window that actually holds the device
    // unbinds it.
    boundSound_ = sdk::directx::DSound::IsBound();
  }
}

cScriptedWindow::~cScriptedWindow() {
  if (boundSound_) sdk::directx::DSound::Unbind();
  g_current = previous_;
  cMainWindow::Install(previous_);
}

void cScriptedWindow::Add(eKeyCode code, int x, int y, bool ctrl) { Add(frame_t{code, x, y, ctrl}); }

void cScriptedWindow::Add(const frame_t& frame) { script_.push_back(frame); }

void cScriptedWindow::AddIdle(int count) {
  for (int i = 0; i < count; ++i) script_.push_back(frame_t{});
}

void cScriptedWindow::Present(const sdk::graphic::Image& frame) {
  ++presents_;
  if (gate_.Pass(frame)) ++shown_;
  if (!keepFrames_ || !frame.IsValid()) return;
  sdk::graphic::Image copy;
  sdk::graphic::Copy(copy, frame);
  frames_.push_back(copy);
}

bool cScriptedWindow::Pump() {
  ++pumps_;
  // Input lasts one pump: it is cleared before the quit check, so a quit or an empty script leaves
  // KEY_NONE.
  input_ = KEY_NONE;
  SleepMs(1);
  if (TakeQuit()) return false;
  if (script_.empty()) {
    if (quitWhenDone_) return false;
    ctrl_ = false;
    return true;
  }
  const frame_t frame = script_.front();
  script_.pop_front();
  input_ = frame.code;
  // A negative coordinate keeps the previous position; e.g. frame {KEY_ENTER, -1, 40} changes only
  // y, to 40.
  if (frame.x >= 0) x_ = frame.x;
  if (frame.y >= 0) y_ = frame.y;
  ctrl_ = frame.ctrl;
  return true;
}

bool cScriptedWindow::PumpIdle() {
  ++idlePumps_;
  return !TakeQuit();
}

bool cScriptedWindow::TakeQuit() {
  const bool pending = quitPending_;
  quitPending_ = false;
  return pending;
}

void cScriptedWindow::SetMousePos(int x, int y) {
  x_ = x;
  y_ = y;
  moves_.emplace_back(x, y);
}

void cScriptedWindow::Close() {
  ++closes_;
  quitPending_ = true;
}

void cScriptedWindow::PostClose() {
  if (Config.noQuitConfirm || AskYesNo(kQuitQuestion, true)) quitPending_ = true;
}
