#pragma once
#include <string>

#include "data/GameData.h"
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

private:
  // The context label that names the data file of a decoding error.
  static constexpr const char* kDataFile = "DATA_FILE";

  // Mounts every "*.dat" of the folder that is no folder, a dangling link
  // included (its mount fails and is named). A missing folder, a folder without
  // archives and files, and each archive not mounted are kept as start-up
  // errors (DeferStartupError) that name the path and the reason.
  void Mount(const std::string& dataFolder);
  // Opens folder/name with the default extension; marks the name seen first
  // when `markSeen` and the extension was added. Returns where the file came
  // from: "<folder>/<file> in <archive path>", or the loose file's path.
  std::string Open(sdk::pack::pack_in& in, const char* folder, const char* name, const char* extension,
                   bool markSeen);

  sdk::pack::PackStorage storage_;
};
