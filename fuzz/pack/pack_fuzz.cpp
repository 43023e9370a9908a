// Feeds arbitrary bytes to the archive reader as an archive file: Open, then
// Read of the names that the seed archives use. Bad input may only make Open
// or Read fail or throw std::runtime_error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "pack/PackFile.h"

namespace {

// One temporary file per process, removed at exit.
struct TempArchive {
  TempArchive() {
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir && *dir ? dir : "/tmp") + "/kestra-pack-fuzz-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0) std::abort();
    ::close(fd);
  }
  ~TempArchive() { ::unlink(path.c_str()); }
  void Write(const std::uint8_t* data, std::size_t size) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TempArchive file;
  file.Write(data, size);
  static const char* const names[][2] = {
      {"image", "bg01.png"}, {"image", "bg02.png"}, {"IMAGE", "BG01.PNG"}, {"script", "start.txt"},
      {"d", "a"},            {"d", "b"},            {"d", ""},           {"x", "y"},
  };
  try {
    sdk::pack::PackFile pack;
    if (!pack.Open(file.path.c_str())) return 0;
    for (const auto& n : names) {
      sdk::pack::pack_in in;
      if (!pack.Read(in, n[0], n[1])) continue;
      std::string bytes(static_cast<std::size_t>(in.GetSize()), '\0');
      in.Read(bytes.data(), static_cast<unsigned>(bytes.size()));
      if (in.buffer.size() % 4 != 0 || in.buffer.size() < bytes.size()) std::abort();
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
