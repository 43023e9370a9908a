#pragma once
#include "smart_ptr.h"
#include "stream/Stream.h"

// The player behind one sound channel: a whole-file player (the sound decoded
// into one buffer on Load) or, after MakeStream, a streaming player that
// decodes on a worker thread of its own through a 1 MiB buffer of four
// 256 KiB segments.
//
// Volume: master volume x volume (each 0..100 in use; any int accepted), half
// of it while ducked, clamped to 0..10000 and given to the sound buffer as a
// fraction of 10000. A streaming player ramps its volume on Fade; a
// whole-file player takes the target at once.
//
// Copies share one player. Every operation belongs to the main thread.
class cSoundData {
public:
  class impl;

  // A whole-file player.
  cSoundData();
  virtual ~cSoundData();

  // Closes what was loaded and loads the Ogg Vorbis sound `in` holds.
  // Decoder errors (cSoundLoader) and buffer errors pass on; the player holds
  // nothing playable then. A whole-file sound over 256 MiB of PCM, a rate
  // above 65535 Hz or more than two channels is refused with
  // std::runtime_error "cSoundData::impl::Load:<line>".
  void Load(sdk::stream::stream_in& in);
  // Stops and releases everything loaded (a streaming worker is joined first).
  void Close();
  // Plays what was loaded from its start, once or looping. A stream played
  // once plays silence after its data until it is stopped.
  void Play(bool loop);
  bool IsPlaying();
  void SetMasterVolume(int volume);
  // Also ends a fade under way.
  void SetVolume(int volume);
  void SetDuck(bool ducked);
  // Moves the volume to target over `milliseconds` (at once when 0 or less).
  void Fade(int target, int milliseconds);
  // Replaces the player by a new, empty streaming player.
  void MakeStream();

  // The player (tests reach the streaming player's own operations).
  impl& Impl() { return *impl_; }

private:
  sdk::smart_ptr<impl> impl_;
};
