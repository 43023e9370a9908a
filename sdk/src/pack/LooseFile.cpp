#include "pack/LooseFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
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

// One entry of a folder as the file system lists it.
struct entry_t {
  std::string name;  // as on disk
  unsigned char type;
};

// The entries of a folder, kept while the folder is unchanged: the same inode
// and modification and status change times, which every entry added, removed
// or renamed changes. A folder whose change is not settled (IsSettled) when
// it is listed is listed again at every use.
struct listing_t {
  dev_t device;
  ino_t inode;
  std::int64_t modified, changed;  // ns since the epoch
  std::vector<entry_t> entries;
};

constexpr std::size_t kMaxListings = 256;

// The kept listings by the folder's path on disk, and their lock. Built on
// first use: the settings record reads data files before main.
struct listings_t {
  std::mutex lock;
  std::map<std::string, listing_t> folders;
};
listings_t& Listings() {
  static listings_t listings;
  return listings;
}

bool ReadEntries(const std::string& native, std::vector<entry_t>& entries) {
  const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  alignas(8) char buffer[16384];
  for (;;) {
    const ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
      at += e->d_reclen;
      entries.push_back({e->d_name, e->d_type});
    }
  }
  ::close(fd);
  return true;
}

// Calls visit(entry) for each entry of the folder at `native`.
template <class Visit>
void ForEachEntry(const std::string& native, Visit visit) {
  struct stat st;
  const bool known = ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  listings_t& listings = Listings();
  const std::lock_guard<std::mutex> lock(listings.lock);
  const auto kept = listings.folders.find(native);
  if (kept != listings.folders.end()) {
    const listing_t& listing = kept->second;
    if (known && listing.device == st.st_dev && listing.inode == st.st_ino && listing.modified == TimeNs(st.st_mtim) &&
        listing.changed == TimeNs(st.st_ctim)) {
      for (const entry_t& e : listing.entries) visit(e);
      return;
    }
    listings.folders.erase(kept);
  }
  // Listed after the folder's stat: a change meanwhile shows as another time
  // at the next use.
  std::vector<entry_t> entries;
  if (!ReadEntries(native, entries)) return;
  for (const entry_t& e : entries) visit(e);
  if (!known || !IsSettled(std::max(TimeNs(st.st_mtim), TimeNs(st.st_ctim)))) return;
  if (listings.folders.size() >= kMaxListings) listings.folders.clear();
  listings.folders[native] = listing_t{st.st_dev, st.st_ino, TimeNs(st.st_mtim), TimeNs(st.st_ctim), std::move(entries)};
}

// The entries of `folder` that equal `level` but for ASCII letter case: the
// exact spelling first, the others in byte order.
std::vector<Match> Matches(const std::string& folder, const std::string& level) {
  std::vector<Match> found;
  const std::string wanted = FoldAscii(sdk::strings::ToFileSystemPath(level));
  ForEachEntry(sdk::strings::ToFileSystemPath(folder), [&](const entry_t& e) {
    if (e.name.size() == wanted.size() && FoldAscii(e.name) == wanted)
      found.push_back({sdk::strings::FromFileSystem(e.name), e.type});
  });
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

namespace {
std::atomic<std::int64_t> g_settlingAge{2000000000};
}  // namespace

std::int64_t TimeNs(const timespec& time) { return std::int64_t{time.tv_sec} * 1000000000 + time.tv_nsec; }

bool IsSettled(std::int64_t timeNs) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec - timeNs >= g_settlingAge.load();
}

std::int64_t SetSettlingAge(std::int64_t ns) { return g_settlingAge.exchange(ns); }

std::string FindLooseFile(const std::string& dataFolder, const std::string& dir,
                          const std::string& name) {
  const std::string exact = sdk::files::Combine(sdk::files::Combine(dataFolder, dir), name);
  if (sdk::files::IsFile(exact)) return exact;
  const std::vector<std::string> levels = SplitLevels(sdk::files::Combine(dir, name));
  if (levels.empty()) return {};
  return Resolve(dataFolder, levels, 0);
}

}  // namespace sdk::pack
