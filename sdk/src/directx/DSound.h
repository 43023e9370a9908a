// The process's one sound device: an SDL audio device at 44.1 kHz, signed
// 16-bit stereo, fed by the software mixer.
#pragma once

#include <memory>

#include "gui/Message.h"

namespace sdk::directx {

class SoundMixer;

// Operations act on one process-wide device built on first use and closed at
// exit. Without an audio device GetDevice answers null and sound does
// nothing; that is not an error. The device is silent (paused) while unbound:
// the game window binds it on creation and unbinds it on destruction.
// Main thread only.
class DSound {
 public:
  struct impl;

  // Starts the device's output for window. Nothing without a device or while
  // bound (to any window).
  static void Bind(gui::WindowHandle window);
  // Pauses the output, releases every live SoundBuffer (SoundBuffer::ReleaseAll)
  // without their fade-outs and leaves the device unbound. Runs whether bound
  // or not.
  static void Unbind();
  // True while bound.
  static bool IsBound();
  // The device's mixer, null when no audio device could be opened.
  static SoundMixer* GetDevice();
  // The same mixer, shared: sound buffers keep it alive past the device's exit.
  static std::shared_ptr<SoundMixer> ShareDevice();
};

}  // namespace sdk::directx
