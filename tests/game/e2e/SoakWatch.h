#pragma once
// What the soak watches while it plays: the live heap and the saves.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#if defined(__SANITIZE_ADDRESS__)
// The AddressSanitizer runtime: its count of the bytes its heap hands out now,
// and hooks it calls on every allocation and release.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#else
#include <malloc.h>
#endif

namespace soak {

// What the program holds on the heap now.
struct heap_t {
  std::int64_t bytes = 0;
  std::int64_t blocks = 0;  // allocations made since CountBlocks less those released; 0 when not counted
};

namespace detail {
inline std::atomic<std::int64_t> g_blocks{0};
inline void OnMalloc(const volatile void*, size_t) { g_blocks.fetch_add(1, std::memory_order_relaxed); }
inline void OnFree(const volatile void*) { g_blocks.fetch_sub(1, std::memory_order_relaxed); }
}  // namespace detail

// Starts counting blocks; false where the heap offers no hooks.
inline bool CountBlocks() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_install_malloc_and_free_hooks(detail::OnMalloc, detail::OnFree) != 0;
#else
  return false;
#endif
}

inline heap_t LiveHeap() {
  heap_t now;
#if defined(__SANITIZE_ADDRESS__)
  now.bytes = static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  now.bytes = static_cast<std::int64_t>(mallinfo2().uordblks);
#endif
  now.blocks = detail::g_blocks.load(std::memory_order_relaxed);
  return now;
}

// The heap's low-water marks in two quarters of the run: the second, after a
// quarter of warm-up, and the last. The heap swells while a screen is open, a
// picture loaded or a sound streams, so only the lowest figure of a long
// stretch says what stays held; a leak lifts it from one stretch to the next.
// The run is counted in played frames, not in time: a loaded machine plays
// fewer frames a second, and quarters of time would then hold other parts
// of the game (a warm-up too short for the screens first opened later).
class HeapWatch {
public:
  // The run's length in frames; samples are numbered by frame from 0.
  explicit HeapWatch(std::uint64_t run) : firstFrom_(run / 4), firstTo_(run / 2), lastFrom_(run - run / 4) {}

  void Sample(std::uint64_t at, const heap_t& now) {
    peak_ = std::max(peak_, now.bytes);
    if (at >= firstFrom_ && at < firstTo_) Lower(first_, now);
    if (at >= lastFrom_) Lower(last_, now);
  }
  bool Measured() const { return first_.bytes != kNone && last_.bytes != kNone; }
  const heap_t& First() const { return first_; }
  const heap_t& Last() const { return last_; }
  heap_t Growth() const { return {last_.bytes - first_.bytes, last_.blocks - first_.blocks}; }
  std::int64_t Peak() const { return peak_; }

private:
  static constexpr std::int64_t kNone = INT64_MAX;
  static void Lower(heap_t& mark, const heap_t& now) {
    mark.bytes = std::min(mark.bytes, now.bytes);
    mark.blocks = std::min(mark.blocks, now.blocks);
  }
  std::uint64_t firstFrom_, firstTo_, lastFrom_;
  heap_t first_{kNone, kNone}, last_{kNone, kNone};
  std::int64_t peak_ = 0;
};

// Keeps a copy of every save file the game writes into `folder` (any "*.dat"
// but the base files) as "<n>.dat" in `keep`, so that each can be loaded at
// the end even after the quick saves have rotated it away. A file is new when
// no file of the folder's last reading had its inode, time and size; the
// folder is read again only when its own time changed. What the watch holds
// does not grow with the saves, so that it does not count as the game's.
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
    std::set<stamp_t> present;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() != ".dat" || name == "static.dat" || name == "readed.dat" || name == "config.dat")
        continue;
      struct stat file{};
      if (::stat(entry.path().c_str(), &file) != 0 || !S_ISREG(file.st_mode)) continue;
      const stamp_t id{file.st_mtim.tv_sec, file.st_mtim.tv_nsec, static_cast<long long>(file.st_ino), file.st_size};
      present.insert(id);
      if (present_.count(id)) continue;
      std::filesystem::create_directories(keep_);
      std::filesystem::copy_file(entry.path(), Kept(kept_), std::filesystem::copy_options::overwrite_existing);
      ++kept_;
    }
    present_.swap(present);
  }
  // The number of copies, and copy n.
  size_t KeptCount() const { return kept_; }
  std::filesystem::path Kept(size_t n) const { return keep_ / (std::to_string(n) + ".dat"); }

private:
  using stamp_t = std::tuple<long long, long long, long long, long long>;
  std::filesystem::path folder_, keep_;
  stamp_t folderStamp_{-1, -1, -1, -1};
  std::set<stamp_t> present_;
  size_t kept_ = 0;
};

}  // namespace soak
