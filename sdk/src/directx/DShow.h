// The process's movie player: one movie at a time, decoded by GStreamer.
#pragma once

#include <cstdint>

#include "directx/MovieFrame.h"
#include "gui/Message.h"

namespace sdk::directx {

// Operations act on one process-wide player built on first use; program
// exit closes what is open. Each operation does nothing while no movie is
// open. Main thread only (decoding runs on GStreamer's own threads).
//
// The picture is scaled to kMovieWidth x kMovieHeight (aspect kept, black
// borders) and handed out frame by frame through TakeFrame; the owner shows
// it in the game window. The sound goes to the system's audio output at the
// volume set, or is played silently when there is none (or when
// SDL_AUDIODRIVER names "dummy" or "disk", as for the game's own sound).
class DShow {
 public:
  struct impl;

  static constexpr int kMovieWidth = 800;
  static constexpr int kMovieHeight = 600;

  // How the movies opened from now on hand out their frames.
  // Clock (the default): each frame when its time comes, with the sound; a
  // frame not taken before the next one is due is dropped, as a player
  // keeps pace. EveryFrame: no clock and no sound, every frame in order,
  // TakeFrame waiting for the next one (at most kFrameWaitSeconds, then the
  // movie ends with a log line): the pictures a slow or loaded caller sees
  // do not depend on its speed (tests, recordings).
  enum class Pacing { Clock, EveryFrame };
  static constexpr int kFrameWaitSeconds = 20;
  static void SetPacing(Pacing pacing);
  static Pacing GetPacing();

  // Closes what is open, then prepares file (a CP936 path on disk, "\" read
  // as "/", like every path of the SDK) paused on its first frame. False when it cannot be played: a missing file, a missing
  // decoder, a damaged stream; the failure is written to the diagnostic log
  // as an sdk::debug::directx_error "DShow::impl::Open:76" and everything
  // built is released. owner is the window the movie is shown in.
  static bool Open(gui::WindowHandle owner, const char* file);
  // Stop, then releases the movie.
  static void Close();
  static void Play();
  static void Stop();
  // The sound level volume / maximum as a linear gain: 1 for a maximum of 0
  // or less, 0 for a volume of 0 or less, at most 1.
  static void SetVolume(std::int32_t volume, std::int32_t maximum);
  // True from Play until the movie has played to its end, failed while
  // playing (logged), or was stopped.
  static bool IsPlaying();
  // Hands the newest decoded frame (kMovieWidth x kMovieHeight, converted
  // to the screen's 32-bit layout on GStreamer's threads), when one arrived
  // since the last call, to frame and returns true; otherwise leaves frame
  // alone and returns false. Paced EveryFrame: the next frame, waiting for
  // it; false at the end of the movie.
  static bool TakeFrame(MovieFrame& frame);

  // The gain SetVolume applies, 0..1.
  static double VolumeToGain(std::int32_t volume, std::int32_t maximum);
};

}  // namespace sdk::directx
