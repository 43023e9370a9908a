// Writes the seed corpus of the archive fuzz target into the given folder:
// small valid archives and cut-off copies of them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "PackWriter.h"

namespace fs = std::filesystem;
using packer::MakeEntry;

// Copies the characters without the terminating zero, so Text("A") is one byte.
static std::vector<unsigned char> Text(const char* s) { return {s, s + std::char_traits<char>::length(s)}; }

// Keeps at most size bytes of the file; a file already shorter is copied whole.
static void Cut(const fs::path& from, const fs::path& to, std::size_t size) {
  std::ifstream in(from, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bytes.resize(std::min(size, bytes.size()));
  std::ofstream(to, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_pack_seeds <folder>\n");
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out);
  packer::WriteArchive(out / "valid.dat",
                       {{"d", {MakeEntry("a", Text("A")), MakeEntry("b", Text("12345"))}},
                        {"image", {MakeEntry("bg01.png", Text("png one")), MakeEntry("bg02.png", Text("png two"))}},
                        {"script", {MakeEntry("start.txt", Text("; the first script\nlabel:\n"))}}},
                       1);
  // Holds folders "d" and "D", names listed out of order, and names that differ only in case.
  packer::WriteArchive(out / "odd.dat",
                       {{"d", {MakeEntry("b", Text("b")), MakeEntry("a", Text("a"))}},
                        {"D", {MakeEntry("a", Text("later listing"))}},
                        {"image", {MakeEntry("BG01.png", Text("x")), MakeEntry("bg01.PNG", Text("y"))}}},
                       0xFFFFFFFF);
  // Must run after valid.dat is written, since each cut is a prefix of it: 1040, 1070 and 1140
  // bytes.
  Cut(out / "valid.dat", out / "header.dat", 1040);
  Cut(out / "valid.dat", out / "index_cut.dat", 1070);
  Cut(out / "valid.dat", out / "entry_cut.dat", 1140);
  // Opening the stream alone creates a zero-byte file.
  std::ofstream(out / "empty.dat", std::ios::binary);
  return 0;
}
