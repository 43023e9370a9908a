#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/GameSave.h"
#include "stream/StreamBuffer.h"

// The six blocks of a save file, in file order.
enum eSaveBlock { BLOCK_INFO, BLOCK_PARAM, BLOCK_SCRIPT, BLOCK_IMAGE, BLOCK_SOUND, BLOCK_LOG };
constexpr int kSaveBlocks = 6;
using save_blocks_t = std::array<sdk::stream::buffer_io, kSaveBlocks>;

// The save manager over one save folder. Instance() builds it over "save"
// beside the program; tests build their own over any folder.
class cGameSave::impl : public cGameSave {
public:
  // The save tag that begins and ends every file of the save folder.
  static const char* const kSaveTag;  // "SaveData:KestraKestra"

  // Over "save" beside the program. Touches nothing on disk.
  impl();
  // Over `folder` (no trailing separator needed). Touches nothing on disk.
  explicit impl(const std::string& folder);

  void Snapshot() override;
  void Save(int slot) override;
  void Load(int slot) override;
  void QuickSave() override;
  void QuickLoad(int n) override;
  void SaveData(const char* path) override;
  void LoadData(const char* path) override;
  int GetLatestSlot() override;
  bool GetSaveInfo(int slot, cSaveData& info) override;
  bool GetQuickSaveInfo(int n, cSaveData& info) override;
  void SaveBase() override;
  void LoadBase() override;

  const std::string& Folder() const { return folder_; }
  const std::string& ReadedPath() const { return readedPath_; }
  const std::string& StaticPath() const { return staticPath_; }
  const std::string& ConfigPath() const { return configPath_; }
  std::string DataPath(int slot) const;   // <folder>/data%02d.dat
  std::string QuickPath(int n) const;     // <folder>/qdata%1d.dat

  // The records of the current turn, as Snapshot took them (or a load
  // brought them); the variables record is empty before the first.
  sdk::stream::buffer_io& ParamSnapshot() { return paramSnapshot_; }
  sdk::stream::buffer_io& ScriptSnapshot() { return scriptSnapshot_; }
  sdk::stream::buffer_io& ImageSnapshot() { return imageSnapshot_; }

  // Fills `info` from block 1 of the save file at `path`; false, with `info`
  // cleared, when it is missing or unreadable (nothing is logged). Only the
  // opening tag and block 1 are read.
  static bool GetSaveInfo(const char* path, cSaveData& info);

  // The bytes of a save file of these blocks.
  static std::vector<unsigned char> PackBlocks(const save_blocks_t& blocks);
  // Reads a save file from the stream's position into `blocks`. A wrong tag
  // throws std::runtime_error "cGameSave::impl::LoadData:196" (opening) or
  // ":203" (closing); a block length beyond the bytes left
  // "cGameSave::impl::ReadBlockLength:51", before anything is allocated for
  // it; a file cut short the stream's error.
  // Bytes after the closing tag are not read.
  static void ReadBlocks(sdk::stream::stream_in& in, save_blocks_t& blocks);
  // Decodes the blocks, then applies them; what LoadData does once the file
  // is read. Throws the decoder's error with nothing applied. Block 1 is
  // neither decoded nor applied; a "SoundData" record is checked here (its
  // tag, and names that stay inside the sound folders) and applied by
  // cSoundAction::StopAll and Load, whose failure is only logged (an empty
  // sound block, as a manager without channels writes it, only stops).
  void Restore(save_blocks_t& blocks);

  // Writes a base file: the save tag, what `body` writes, the tag again; built
  // in memory, then written to a temporary file beside `path`, flushed and
  // renamed over it. Any failure throws (std::runtime_error from the file
  // layer, or what `body` throws) and leaves an existing file at `path` as it
  // was.
  static void WriteBaseFile(const std::string& path,
                            const std::function<void(sdk::stream::stream_out&)>& body);
  // Reads a base file written that way, handing the stream to `body` between
  // the tags. A wrong opening tag throws std::runtime_error `openError`, a
  // wrong closing one `closeError` (what `body` read stays applied).
  static void ReadBaseFile(const std::string& path,
                           const std::function<void(sdk::stream::stream_in&)>& body,
                           const char* openError, const char* closeError);

private:
  // Makes the save folder and removes the temporary files a killed save left.
  void PrepareFolder();
  // A file of the save folder by its name: "data??.dat" and "qdata?.dat" with
  // digits, and the three base files.
  static bool IsOwnFile(const std::string& name);
  // Copies "qdata1.dat" over "qdata2.dat", then "qdata0.dat" over
  // "qdata1.dat"; nothing when there is no "qdata0.dat" or "qdata1.dat"
  // holds the same bytes already.
  void MoveQuickSavesDown();
  // The blocks of the running game, the snapshot blocks as last taken (the
  // variables as they are when no snapshot was taken yet).
  void BuildBlocks(save_blocks_t& blocks);
  void WriteSaveFile(const std::string& path, const std::function<void()>& beforeReplace);

  std::string folder_;
  std::string readedPath_;
  std::string staticPath_;
  std::string configPath_;
  sdk::stream::buffer_io paramSnapshot_;
  sdk::stream::buffer_io scriptSnapshot_;
  sdk::stream::buffer_io imageSnapshot_;
};
