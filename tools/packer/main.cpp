// kestra-pack <folder> <out.dat> <version>
// Packs the files below <folder> into the archive <out.dat> of the given
// version (a decimal number, 0 to 4294967295).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "PackWriter.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: kestra-pack <folder> <out.dat> <version>\n");
    return 2;
  }
  const char* text = argv[3];
  char* end = nullptr;
  errno = 0;
  const unsigned long long version = std::strtoull(text, &end, 10);
  if (*text < '0' || *text > '9' || *end != '\0' || errno != 0 || version > 0xFFFFFFFFull) {
    std::fprintf(stderr, "kestra-pack: the version must be a number from 0 to 4294967295: %s\n", text);
    return 2;
  }
  try {
    packer::PackFolder(argv[1], argv[2], static_cast<std::uint32_t>(version));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestra-pack: %s\n", e.what());
    return 1;
  }
  return 0;
}
