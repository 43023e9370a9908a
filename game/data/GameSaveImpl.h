#pragma once
#include <functional>
#include <string>

#include "data/GameSave.h"
#include "stream/StreamBuffer.h"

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
  void SaveBase() override;
  void LoadBase() override;

  const std::string& Folder() const { return folder_; }
  const std::string& ReadedPath() const { return readedPath_; }
  const std::string& StaticPath() const { return staticPath_; }
  const std::string& ConfigPath() const { return configPath_; }

  // The records of the current turn, as Snapshot took them.
  sdk::stream::buffer_io& ScriptSnapshot() { return scriptSnapshot_; }
  sdk::stream::buffer_io& ImageSnapshot() { return imageSnapshot_; }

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
  std::string folder_;
  std::string readedPath_;
  std::string staticPath_;
  std::string configPath_;
  sdk::stream::buffer_io scriptSnapshot_;
  sdk::stream::buffer_io imageSnapshot_;
};
