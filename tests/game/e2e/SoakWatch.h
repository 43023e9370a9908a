#pragma once
// What the soak watches while it plays: the live heap and the saves.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The AddressSanitizer runtime's count of the bytes its heap hands out now.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace soak {

// Bytes the program holds on the heap now.
inline std::uint64_t LiveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// The heap's low-water mark in two windows of the run: the first after the
// warm-up and the last. The heap swells while a screen is open or an image is
// loaded, so only the lowest figure of a window says what stays held; a leak
// lifts it from window to window.
class HeapWatch {
public:
  // Times in milliseconds from the start of the run.
  HeapWatch(std::uint64_t warmUp, std::uint64_t window, std::uint64_t end)
      : firstFrom_(warmUp), firstTo_(warmUp + window), lastFrom_(end > window ? end - window : 0) {}

  void Sample(std::uint64_t at, std::uint64_t bytes) {
    peak_ = std::max(peak_, bytes);
    if (at >= firstFrom_ && at < firstTo_) first_ = std::min(first_, bytes);
    if (at >= lastFrom_ && at >= firstTo_) last_ = std::min(last_, bytes);
  }
  bool Measured() const { return first_ != kNone && last_ != kNone; }
  std::uint64_t First() const { return first_; }
  std::uint64_t Last() const { return last_; }
  std::uint64_t Peak() const { return peak_; }
  std::int64_t Growth() const { return static_cast<std::int64_t>(last_) - static_cast<std::int64_t>(first_); }

private:
  static constexpr std::uint64_t kNone = ~std::uint64_t(0);
  std::uint64_t firstFrom_, firstTo_, lastFrom_;
  std::uint64_t first_ = kNone, last_ = kNone, peak_ = 0;
};

// Keeps a copy of every save file the game writes into `folder` (any "*.dat"
// but the base files), so that each can be loaded at the end even after the
// quick saves have rotated it away. A file is new when its inode, time or size
// is; the folder is read again only when its own time changed.
class SaveWatch {
public:
  SaveWatch(std::filesystem::path folder, std::filesystem::path keep)
      : folder_(std::move(folder)), keep_(std::move(keep)) {}

  void Poll() {
    struct stat folderStat{};
    if (::stat(folder_.c_str(), &folderStat) != 0) return;
    const stamp_t stamp{folderStat.st_mtim.tv_sec, folderStat.st_mtim.tv_nsec, 0, 0};
    if (stamp == folderStamp_) return;
    folderStamp_ = stamp;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() != ".dat" || name == "static.dat" || name == "readed.dat" || name == "config.dat")
        continue;
      struct stat file{};
      if (::stat(entry.path().c_str(), &file) != 0 || !S_ISREG(file.st_mode)) continue;
      const stamp_t id{file.st_mtim.tv_sec, file.st_mtim.tv_nsec, static_cast<long long>(file.st_ino), file.st_size};
      if (!seen_.insert(id).second) continue;
      std::filesystem::create_directories(keep_);
      const auto copy = keep_ / (std::to_string(kept_.size()) + "_" + name);
      std::filesystem::copy_file(entry.path(), copy, std::filesystem::copy_options::overwrite_existing);
      kept_.push_back(copy);
    }
  }
  const std::vector<std::filesystem::path>& Kept() const { return kept_; }

private:
  using stamp_t = std::tuple<long long, long long, long long, long long>;
  std::filesystem::path folder_, keep_;
  stamp_t folderStamp_{-1, -1, -1, -1};
  std::set<stamp_t> seen_;
  std::vector<std::filesystem::path> kept_;
};

}  // namespace soak
