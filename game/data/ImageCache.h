#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "graphic/ImageInfo.h"
#include "pack/PackStorage.h"

// Decoded pictures and frame sets of the game data, kept under a key (what
// was asked for: operation, folder and file name) together with the stamp of
// the file they were decoded from. An entry serves only while the file that a
// lookup finds has the same stamp, so a loose file edited, added or removed
// is decoded again, and so is one changed too lately for its stamp to tell
// (file_stamp::settled), at every use until it settles. The kept images are
// read-only (Image::Freeze): a user that draws into one draws into a copy of
// its own.
//
// The bytes kept, each layer's pixels and kLayerBytes for its image record,
// info and names, add up to at most the budget; past it the entries used
// longest ago go first. An entry larger than a quarter of the budget is not
// kept, so that one large picture (a screen's backdrop, shown once) does not
// push out the small ones used every turn.
// Main thread only.
class cImageCache {
public:
  using frames_t = std::vector<sdk::graphic::ImageSet>;
  // What a layer is counted beside its pixels.
  static constexpr std::size_t kLayerBytes = 256;

  // budget: bytes kept at most.
  explicit cImageCache(std::size_t budget);

  // The frames kept under key when they were decoded from the file of
  // `stamp`; null otherwise (and a stale entry is dropped).
  const frames_t* Find(const std::string& key, const sdk::pack::file_stamp& stamp);
  // Keeps frames under key as decoded from the file of `stamp`, replacing an
  // earlier entry; their images become read-only, also in `frames`. Under a
  // stamp that is not settled, or past the budget, nothing is kept.
  void Keep(const std::string& key, const sdk::pack::file_stamp& stamp, frames_t& frames);
  // Drops the entry of key, if any.
  void Forget(const std::string& key);

  // Bytes kept now.
  std::size_t Bytes() const { return bytes_; }
  // Number of entries kept now.
  std::size_t Count() const { return entries_.size(); }
  // Changes the budget; entries past the new one go at once.
  void SetBudget(std::size_t budget);

private:
  struct entry_t {
    sdk::pack::file_stamp stamp;
    frames_t frames;
    std::size_t bytes = 0;
    std::uint64_t used = 0;  // the lookup clock when last found or kept
  };

  // Drops entries, the longest unused first, until the budget holds.
  void Trim();

  std::map<std::string, entry_t> entries_;
  std::size_t budget_;
  std::size_t bytes_ = 0;
  std::uint64_t clock_ = 0;
};
