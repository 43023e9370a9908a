#pragma once
#include <string>

#include "data/GameData.h"
#include "data/ImageCache.h"
#include "pack/PackStorage.h"

// The game-data service over one data folder. Instance() builds it over
// "data" beside the program; tests and tools build their own over any folder.
class cGameData::impl : public cGameData {
public:
  // Over "data" beside the program.
  impl();
  // Over `dataFolder` (no trailing separator needed). This also points the
  // loose-file lookup of the archive layer, which is process-wide, there.
  explicit impl(const std::string& dataFolder);

  void LoadSound(cSoundData& sound, const char* folder, const char* name) override;
  void LoadImage(sdk::graphic::Image& image, const char* folder, const char* name) override;
  void Load(std::vector<sdk::graphic::ImageSet>& frames, const char* folder,
            const char* name) override;
  void LoadText(std::string& text, const char* folder, const char* name) override;

  // The name the operations open: `name` unchanged when it holds a ".",
  // else `name` + `extension`.
  static std::string WithExtension(const char* name, const char* extension);

  // Bytes of decoded pictures that LoadImage and Load keep at most, so that a
  // picture asked for again is not decoded again (see cImageCache): the
  // frame sets and pictures of the reading screen and the small ones of the
  // other screens, a few per cent of the game's memory.
  static constexpr std::size_t kCacheBudget = 2u << 20;
  // The cache of decoded pictures, e.g. for tests that give it another budget.
  cImageCache& Cache() { return cache_; }

private:
  // The context label that names the data file of a decoding error.
  static constexpr const char* kDataFile = "DATA_FILE";

  // Mounts every "*.dat" of the folder that is no folder, a dangling link
  // included (its mount fails and is named). A missing folder, a folder without
  // archives and files, and each archive not mounted are kept as start-up
  // errors (DeferStartupError) that name the path and the reason.
  void Mount(const std::string& dataFolder);
  // The file name with the default extension; marks the name seen first
  // when `markSeen` and the extension was added.
  static std::string FileName(const char* name, const char* extension, bool markSeen);
  // Opens folder/file. Returns where the file came from: "<folder>/<file> in
  // <archive path>", or the loose file's path.
  std::string Open(sdk::pack::pack_in& in, const char* folder, const std::string& file);
  // Decodes folder/file into `frames` with decode(stream), or gives the
  // frames kept from an earlier decoding of the same file unchanged. What
  // fails is not kept, so it fails again at the next use.
  template <class Decode>
  void Decoded(cImageCache::frames_t& frames, char kind, const char* folder, const std::string& file,
               Decode decode);

  sdk::pack::PackStorage storage_;
  cImageCache cache_{kCacheBudget};
};
