// kestra-moviegen OUTPUT.ogg: the sample game's opening movie, red, green,
// blue and white blocks of half a second each over a 440 Hz tone.
#include <cstdio>

#include "MovieWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kestra-moviegen OUTPUT.ogg\n");
    return 2;
  }
  moviegen::movie_spec spec;
  spec.colours = {0xC03030, 0x30A040, 0x3050C0, 0xF0F0F0};
  std::string error;
  if (!moviegen::WriteMovie(argv[1], spec, error)) {
    std::fprintf(stderr, "kestra-moviegen: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  return 0;
}
