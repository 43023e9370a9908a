// Writes short test-card movies: full-frame colour blocks shown one after
// another over a steady tone, Theora video and Vorbis sound in Ogg.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace moviegen {

struct movie_spec {
  int width = 320;  // pixels, even
  int height = 240;
  int fps = 10;                      // frames per second
  int framesPerBlock = 5;            // frames each colour is shown
  std::vector<std::uint32_t> colours;  // 0xRRGGBB, in playing order
  int toneHz = 440;                  // the sound: a sine, 44.1 kHz stereo
};

// Encodes the movie into path (replacing it). False with a reason in error
// when GStreamer or an encoder is missing or writing fails; a failed write
// leaves no file behind.
bool WriteMovie(const std::string& path, const movie_spec& spec, std::string& error);

}  // namespace moviegen
