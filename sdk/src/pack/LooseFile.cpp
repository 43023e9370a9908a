#include "pack/LooseFile.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "files/Files.h"
#include "strings/CodePage.h"

namespace sdk::pack {
namespace {

// The levels of a relative CP936 path; a separator is a "/" or "\" that is a
// character of its own. Empty levels are dropped.
std::vector<std::string> SplitLevels(const std::string& path) {
  std::vector<std::string> levels(1);
  for (std::size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (sdk::strings::IsLeadByte(c) && i + 1 < path.size()) {
      levels.back() += path.substr(i, 2);
      ++i;
    } else if (c == '/' || c == '\\') {
      if (!levels.back().empty()) levels.emplace_back();
    } else {
      levels.back() += static_cast<char>(c);
    }
  }
  if (levels.back().empty()) levels.pop_back();
  return levels;
}

std::string FoldAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool IsKind(const std::string& path, bool wantFile) {
  struct stat st;
  if (::stat(sdk::strings::ToFileSystemPath(path).c_str(), &st) != 0) return false;
  return wantFile ? !S_ISDIR(st.st_mode) : S_ISDIR(st.st_mode);
}

struct Match {
  std::string name;   // CP936
  unsigned char type;  // DT_* of the listing
};

// The entries of `folder` that equal `level` but for ASCII letter case: the
// exact spelling first, the others in byte order.
std::vector<Match> Matches(const std::string& folder, const std::string& level) {
  std::vector<Match> found;
  const int fd = ::open(sdk::strings::ToFileSystemPath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return found;
  const std::string exact = sdk::strings::ToFileSystemPath(level);
  const std::string wanted = FoldAscii(exact);
  alignas(8) char buffer[16384];
  for (;;) {
    const ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
      at += e->d_reclen;
      const std::string onDisk = e->d_name;
      if (onDisk.size() == wanted.size() && FoldAscii(onDisk) == wanted)
        found.push_back({sdk::strings::FromFileSystem(onDisk), e->d_type});
    }
  }
  ::close(fd);
  std::sort(found.begin(), found.end(), [&](const Match& a, const Match& b) {
    if ((a.name == level) != (b.name == level)) return a.name == level;
    return a.name < b.name;
  });
  return found;
}

std::string Resolve(const std::string& folder, const std::vector<std::string>& levels, std::size_t k) {
  const bool last = k + 1 == levels.size();
  const std::string& level = levels[k];
  std::vector<Match> candidates;
  if (level == "." || level == "..")
    candidates.push_back({level, DT_UNKNOWN});
  else
    candidates = Matches(folder, level);
  for (const Match& c : candidates) {
    const std::string path = sdk::files::Combine(folder, c.name);
    const bool known = c.type == DT_DIR || c.type == DT_REG;
    if (known ? (c.type == DT_DIR) == last : !IsKind(path, last)) continue;
    if (last) return path;
    std::string found = Resolve(path, levels, k + 1);
    if (!found.empty()) return found;
  }
  return {};
}

}  // namespace

std::string FindLooseFile(const std::string& dataFolder, const std::string& dir,
                          const std::string& name) {
  const std::string exact = sdk::files::Combine(sdk::files::Combine(dataFolder, dir), name);
  if (sdk::files::IsFile(exact)) return exact;
  const std::vector<std::string> levels = SplitLevels(sdk::files::Combine(dir, name));
  if (levels.empty()) return {};
  return Resolve(dataFolder, levels, 0);
}

}  // namespace sdk::pack
