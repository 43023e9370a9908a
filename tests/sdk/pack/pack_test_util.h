#pragma once
// Helpers shared by the archive tests: temporary folders, files and content.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pack/PackIn.h"

namespace pack_test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with its content.
class TempDir {
public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "kestra-pack-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  std::string str(const std::string& rel = {}) const { return rel.empty() ? path_.string() : (path_ / rel).string(); }

private:
  fs::path path_;
};

// `n` bytes that differ from file to file and from position to position.
inline std::vector<unsigned char> Bytes(std::size_t n, std::uint32_t salt = 1) {
  std::vector<unsigned char> v(n);
  std::uint32_t x = salt * 2654435761u + 12345;
  for (auto& b : v) {
    x = x * 1103515245u + 12345;
    b = static_cast<unsigned char>(x >> 23);
  }
  return v;
}

inline void WriteFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<unsigned char> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The whole content of the stream, read through its Read from position 0.
inline std::vector<unsigned char> Content(sdk::pack::pack_in& in) {
  std::vector<unsigned char> v(static_cast<std::size_t>(in.GetSize()));
  in.SetPos(0);
  in.Read(v.data(), static_cast<unsigned>(v.size()));
  return v;
}

inline std::vector<unsigned char> Text(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace pack_test
