/*
 * Caches decoded frame sets in a map by key, each with its file stamp, byte count and a tick from
 * a counter bumped on every hit and every keep. Find drops stale entries, Keep replaces the old
 * entry, and Trim then evicts the lowest tick until the total fits.
 */
#include "data/ImageCache.h"

cImageCache::cImageCache(std::size_t budget) : budget_(budget) {}

const cImageCache::frames_t* cImageCache::Find(const std::string& key, const sdk::pack::file_stamp& stamp) {
  const auto found = entries_.find(key);
  if (found == entries_.end()) return nullptr;
  // An unsettled stamp also drops the entry, so a recently changed file is decoded again on each
  // use.
  if (!stamp.settled || !(found->second.stamp == stamp)) {
    Forget(key);
    return nullptr;
  }
  found->second.used = ++clock_;
  return &found->second.frames;
}

void cImageCache::Keep(const std::string& key, const sdk::pack::file_stamp& stamp, frames_t& frames) {
  Forget(key);
  if (!stamp.settled) return;
  std::size_t bytes = 0;
  for (sdk::graphic::ImageSet& frame : frames) {
    frame.image.Freeze();
    bytes += static_cast<std::size_t>(frame.image.Size()) + kLayerBytes;
  }
  // For example, a 64 MiB budget refuses a set over 16 MiB; the old entry was already forgotten
  // above, so the key ends up with none.
  if (bytes > budget_ / 4) return;
  entries_[key] = entry_t{stamp, frames, bytes, ++clock_};
  bytes_ += bytes;
  Trim();
}

void cImageCache::Forget(const std::string& key) {
  const auto found = entries_.find(key);
  if (found == entries_.end()) return;
  bytes_ -= found->second.bytes;
  entries_.erase(found);
}

void cImageCache::SetBudget(std::size_t budget) {
  budget_ = budget;
  Trim();
}

void cImageCache::Trim() {
  while (bytes_ > budget_ && !entries_.empty()) {
    auto oldest = entries_.begin();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->second.used < oldest->second.used) oldest = it;
    bytes_ -= oldest->second.bytes;
    entries_.erase(oldest);
  }
}
