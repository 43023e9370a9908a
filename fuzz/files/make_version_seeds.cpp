// Writes the seed corpus of the version-block fuzz target into the given
// folder: this program's own version block as a file of its own, the block
// behind other bytes, and cut or damaged copies.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/FileVersion.h"
#include "files/Files.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_version_seeds <folder>\n");
    return 2;
  }
  // Links the reader, and with it the block it keeps in the program.
  auto* volatile reader = &sdk::files::QueryVersionString;
  (void)reader;
  std::ifstream in(sdk::files::GetModulePath(), std::ios::binary);
  const std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The key "VS_VERSION_INFO" in UTF-16 follows the block's length, value
  // length and type words.
  std::string key;
  for (char c : std::string("VS_VERSION_INFO")) key += std::string{c, '\0'};
  std::size_t at = program.find(key);
  while (at != std::string::npos && (at < 6 || (at - 6) % 4 != 0)) at = program.find(key, at + 1);
  if (at == std::string::npos) {
    std::fprintf(stderr, "make_version_seeds: no version block in this program\n");
    return 1;
  }
  const std::size_t start = at - 6;
  const std::size_t length = static_cast<unsigned char>(program[start]) | static_cast<unsigned char>(program[start + 1]) << 8;
  const std::string block = program.substr(start, length);

  const fs::path out = argv[1];
  fs::create_directories(out);
  Write(out / "block", block);
  Write(out / "behind", std::string(8, 'x') + block + "tail");
  Write(out / "cut", block.substr(0, block.size() - 20));
  std::string translation = block;
  translation.replace(translation.size() - 4, 4, "\x09\x04\xe4\x04");
  Write(out / "other_translation", translation);
  return 0;
}
