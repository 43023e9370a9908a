/*
 * Keeps the save folder: numbered slots "dataNN.dat", the quick saves "qdata0.dat" to
 * "qdata2.dat", and the base files static.dat, readed.dat and config.dat. A save file is the tag,
 * then each block as a big-endian u32 length and its bytes, then the tag again. Snapshot records
 * the variables, script and image state, and later saves write those bytes in place of the live
 * state. Loading reads every block and decodes or checks each record before any is applied. Every
 * file is written through WriteFileSafely, after PrepareFolder removes leftovers of this class's
 * own file names.
 */
#include "data/GameSaveImpl.h"

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <stdexcept>

#include "data/Config.h"
#include "data/GameParam.h"
#include "data/LogData.h"
#include "data/SafeFile.h"
#include "data/SafeName.h"
#include "data/SaveData.h"
#include "data/ServiceLinks.h"
#include "debug/LogStream.h"
#include "files/Files.h"
#include "script/ScriptLogger.h"
#include "sound/SoundAction.h"
#include "stream/StreamFile.h"
#include "strings/Strings.h"

namespace {

// Writes an error to the diagnostic log, followed by one empty line.
void LogError(const std::exception& e) {
  using sdk::debug::operator<<;
  // The sdk::debug operator formats the exception record; endl then ends the line.
  sdk::debug::log_stream() << e << std::endl;
}

// Rewinds as well as empties, so the next record is written from the start.
void ClearBuffer(sdk::stream::buffer_io& buffer) {
  buffer.bytes.clear();
  buffer.SetPos(0);
}

// The only messages that callers of save and load get; the details go to the log only.
const char* const kSaveFailed = "保存失败  ";
const char* const kLoadFailed = "读取失败  ";

// Set by Install; Instance checks it on every call, so an installed object overrides the built-in
// one.
cGameSave*& Installed() {
  static cGameSave* save = nullptr;
  return save;
}

// A block's length (u32 big-endian), checked against the bytes left in the
// stream before anything is allocated for it.
std::uint32_t ReadBlockLength(sdk::stream::stream_in& in) {
  // Bytes 00 00 01 00 give 256. With only 100 bytes left this throws before the caller resizes
  // anything, so a damaged length cannot cause a huge allocation.
  std::uint32_t length = 0;
  in.Read(&length, 4);
  length = sdk::stream::Swap32(length);
  const int remain = in.GetRemain();
  if (remain < 0 || length > static_cast<std::uint32_t>(remain))
    throw std::runtime_error("cGameSave::impl::ReadBlockLength:51");
  return length;
}

// Reads a "SoundData" record without applying it: the tag, then for channels
// 0 to 2 a file name, which must stay inside the sound folders, and a volume.
void CheckSoundRecord(sdk::stream::stream_in& in) {
  // Reads only: the file names must pass IsSafeDataName, and the volumes are read but not checked.
  // A record cut short throws from the stream.
  if (sdk::stream::ReadString(in) != "SoundData")
    throw std::runtime_error("cGameSave::impl::CheckSoundRecord:59");
  for (int channel = 0; channel < 3; ++channel) {
    if (!IsSafeDataName(sdk::stream::ReadString(in)))
      throw std::runtime_error("cGameSave::impl::CheckSoundRecord:62");
    std::int32_t volume = 0;
    in.Read(&volume, 4);
  }
}

}  // namespace

// Opens and closes every save and base file; both ends are compared on reading.
const char* const cGameSave::impl::kSaveTag = "SaveData:KestraKestra";

// An installed object wins; otherwise the built-in one is built over "save" beside the program on
// first use.
cGameSave* cGameSave::Instance() {
  if (Installed()) return Installed();
  static cGameSave::impl instance;
  return &instance;
}

void cGameSave::Install(cGameSave* save) { Installed() = save; }

cGameSave::impl::impl()
    : impl(sdk::files::Combine(sdk::files::GetModuleFolder(), "save")) {}

// Every path is fixed here, so the folder cannot change later.
cGameSave::impl::impl(const std::string& folder)
    : folder_(folder),
      readedPath_(sdk::files::Combine(folder, "readed.dat")),
      staticPath_(sdk::files::Combine(folder, "static.dat")),
      configPath_(sdk::files::Combine(folder, "config.dat")) {}

// Slot 3 gives "data03.dat"; a three-digit slot gives a ten-character-plus name that IsOwnFile
// does not count as its own.
std::string cGameSave::impl::DataPath(int slot) const {
  return sdk::files::Combine(folder_, sdk::strings::Format("data%02d.dat", slot));
}

std::string cGameSave::impl::QuickPath(int n) const {
  return sdk::files::Combine(folder_, sdk::strings::Format("qdata%1d.dat", n));
}

// Taken at a turn start: every save made before the next Snapshot writes these bytes, so it
// restores that turn's start and not the moment of saving.
void cGameSave::impl::Snapshot() {
  cServiceLinks& links = cServiceLinks::Instance();
  ClearBuffer(paramSnapshot_);
  cGameParam::Instance()->Save(paramSnapshot_);
  ClearBuffer(scriptSnapshot_);
  if (links.saveScript) links.saveScript(scriptSnapshot_);
  ClearBuffer(imageSnapshot_);
  if (links.saveImage) links.saveImage(imageSnapshot_);
  cLogData::Instance()->MarkTurnStart();
}

void cGameSave::impl::Save(int slot) { SaveData(DataPath(slot).c_str()); }
void cGameSave::impl::Load(int slot) { LoadData(DataPath(slot).c_str()); }
void cGameSave::impl::QuickLoad(int n) { LoadData(QuickPath(n).c_str()); }

// The folder is prepared outside the try, so its errors pass on unchanged instead of as
// kSaveFailed.
void cGameSave::impl::QuickSave() {
  PrepareFolder();
  try {
    // The new save lands on "qdata0.dat" only once it is complete and the
    // older ones have moved down.
    WriteSaveFile(QuickPath(0), [this] { MoveQuickSavesDown(); });
  } catch (const std::exception& e) {
    LogError(e);
    throw std::runtime_error(kSaveFailed);
  }
}

void cGameSave::impl::MoveQuickSavesDown() {
  // Each step replaces one name by a complete copy in a single rename, so at
  // every moment each quick save but the oldest is found under one of the
  // three names: (A, B, C) -> (A, B, B) -> (A, A, B), then the new one lands
  // on "qdata0.dat".
  std::vector<unsigned char> newest, middle;
  // With no "qdata0.dat" there is nothing to move.
  if (!ReadWholeFile(QuickPath(0), newest)) return;
  const bool hasMiddle = ReadWholeFile(QuickPath(1), middle);
  // A rotation cut short after its second step left (A, A, B): the older ones
  // are in place already. (Two saves with equal bytes lose nothing either.)
  if (hasMiddle && middle == newest) return;
  // "qdata2.dat" is written before "qdata1.dat", so the middle save exists under some name at
  // every step; the old "qdata2.dat" is dropped.
  if (hasMiddle) WriteFileSafely(QuickPath(2), middle.data(), middle.size());
  WriteFileSafely(QuickPath(1), newest.data(), newest.size());
}

void cGameSave::impl::SaveData(const char* path) {
  PrepareFolder();
  try {
    WriteSaveFile(path, {});
  } catch (const std::exception& e) {
    LogError(e);
    throw std::runtime_error(kSaveFailed);
  }
}

// The names this class writes: "data" plus two digits, "qdata" plus one digit, and the three base
// files. Example: "data07.dat" matches, "data7.dat" (nine characters) does not.
// RemoveLeftoverTemporaries takes this as its filter.
bool cGameSave::impl::IsOwnFile(const std::string& name) {
  auto digits = [&](size_t at, size_t n) {
    for (size_t i = at; i < at + n; ++i)
      if (name[i] < '0' || name[i] > '9') return false;
    return true;
  };
  if (name.size() == 10 && name.compare(0, 4, "data") == 0 && digits(4, 2) && name.compare(6, 4, ".dat") == 0)
    return true;
  if (name.size() == 10 && name.compare(0, 5, "qdata") == 0 && digits(5, 1) && name.compare(6, 4, ".dat") == 0)
    return true;
  return name == "static.dat" || name == "readed.dat" || name == "config.dat";
}

// Creates the folder before any write.
void cGameSave::impl::PrepareFolder() {
  sdk::files::MakeDirectories(folder_);
  RemoveLeftoverTemporaries(folder_, &IsOwnFile);
}

// The info block is made fresh. The variables come from the snapshot when there is one, else live.
// Script and image come only from snapshots, so they are empty before the first Snapshot or
// Restore. Sound and log are taken live.
void cGameSave::impl::BuildBlocks(save_blocks_t& blocks) {
  cSaveData info;
  info.Create();
  info.Save(blocks[BLOCK_INFO]);
  // The variables record is never empty once a snapshot was taken.
  if (paramSnapshot_.bytes.empty())
    cGameParam::Instance()->Save(blocks[BLOCK_PARAM]);
  else
    blocks[BLOCK_PARAM].bytes = paramSnapshot_.bytes;
  blocks[BLOCK_SCRIPT].bytes = scriptSnapshot_.bytes;
  blocks[BLOCK_IMAGE].bytes = imageSnapshot_.bytes;
  cSoundAction::Instance()->Save(blocks[BLOCK_SOUND]);
  cLogData::Instance()->Save(blocks[BLOCK_LOG]);
}

void cGameSave::impl::WriteSaveFile(const std::string& path,
                                    const std::function<void()>& beforeReplace) {
  save_blocks_t blocks;
  BuildBlocks(blocks);
  const std::vector<unsigned char> bytes = PackBlocks(blocks);
  WriteFileSafely(path, bytes.data(), bytes.size(), beforeReplace);
}

// Blocks of 3 and 0 bytes give: tag, 00 00 00 03, the 3 bytes, 00 00 00 00, tag. Blocks are
// written in array order, which ReadBlocks expects.
std::vector<unsigned char> cGameSave::impl::PackBlocks(const save_blocks_t& blocks) {
  sdk::stream::buffer_io file;
  sdk::stream::WriteString(file, kSaveTag);
  for (const sdk::stream::buffer_io& block : blocks) {
    const std::uint32_t length = sdk::stream::Swap32(static_cast<std::uint32_t>(block.bytes.size()));
    file.Write(&length, 4);
    if (!block.bytes.empty()) file.Write(block.bytes.data(), static_cast<unsigned>(block.bytes.size()));
  }
  sdk::stream::WriteString(file, kSaveTag);
  return std::move(file.bytes);
}

// Each block is rewound so that its record is read from the start.
void cGameSave::impl::ReadBlocks(sdk::stream::stream_in& in, save_blocks_t& blocks) {
  if (sdk::stream::ReadString(in) != kSaveTag) throw std::runtime_error("cGameSave::impl::LoadData:196");
  for (sdk::stream::buffer_io& block : blocks) {
    const std::uint32_t length = ReadBlockLength(in);
    block.bytes.resize(length);
    if (length > 0) in.Read(block.bytes.data(), length);
    block.SetPos(0);
  }
  if (sdk::stream::ReadString(in) != kSaveTag) throw std::runtime_error("cGameSave::impl::LoadData:203");
}

void cGameSave::impl::LoadData(const char* path) {
  try {
    if (!sdk::files::IsFile(path)) throw std::runtime_error("cGameSave::impl::LoadData:177");
    save_blocks_t blocks;
    {
      // Scoped so that the file is closed before Restore applies anything.
      sdk::stream::file_in in(path);
      ReadBlocks(in, blocks);
    }
    Restore(blocks);
  } catch (const std::exception& e) {
    LogError(e);
    throw std::runtime_error(kLoadFailed);
  }
}

void cGameSave::impl::Restore(save_blocks_t& blocks) {
  cServiceLinks& links = cServiceLinks::Instance();
  // Rewound because the decoders read from the current position.
  for (sdk::stream::buffer_io& block : blocks) block.SetPos(0);
  // Every record is decoded before anything changes.
  const std::function<void()> applyParam = cGameParam::Instance()->Decode(blocks[BLOCK_PARAM]);
  std::function<void()> applyImage;
  if (links.decodeImage) applyImage = links.decodeImage(blocks[BLOCK_IMAGE]);
  // A sound manager without channels writes an empty record.
  const bool sounds = !blocks[BLOCK_SOUND].bytes.empty();
  if (sounds) CheckSoundRecord(blocks[BLOCK_SOUND]);
  const std::function<void()> applyLog = cLogData::Instance()->Decode(blocks[BLOCK_LOG]);
  // The interpreter reads its record and loads its scripts as one step that
  // changes nothing when it fails, so it goes first; what follows cannot fail.
  if (links.loadScript) links.loadScript(blocks[BLOCK_SCRIPT]);
  applyParam();
  if (applyImage) applyImage();
  // The loaded records become the new snapshots, so a save right after loading writes what was
  // loaded.
  paramSnapshot_.bytes.swap(blocks[BLOCK_PARAM].bytes);
  scriptSnapshot_.bytes.swap(blocks[BLOCK_SCRIPT].bytes);
  imageSnapshot_.bytes.swap(blocks[BLOCK_IMAGE].bytes);
  paramSnapshot_.SetPos(0);
  scriptSnapshot_.SetPos(0);
  imageSnapshot_.SetPos(0);
  // A sound that cannot be restarted leaves its channel silent.
  try {
    cSoundAction* sound = cSoundAction::Instance();
    sound->StopAll();
    // Rewound again, since CheckSoundRecord already read this block.
    blocks[BLOCK_SOUND].SetPos(0);
    if (sounds) sound->Load(blocks[BLOCK_SOUND]);
  } catch (const std::exception& e) {
    LogError(e);
  }
  // The log is applied last, after every step that can fail.
  applyLog();
}

// Takes the digits of the first name listed: "data07.dat" gives 7; -1 when none is found.
int cGameSave::impl::GetLatestSlot() {
  std::vector<std::string> names;
  sdk::files::ListFilesByTime(names, folder_, "data??.dat");
  if (names.empty()) return -1;
  return static_cast<int>(std::atol(names.front().substr(4, 2).c_str()));
}

bool cGameSave::impl::GetSaveInfo(int slot, cSaveData& info) {
  return GetSaveInfo(DataPath(slot).c_str(), info);
}

bool cGameSave::impl::GetQuickSaveInfo(int n, cSaveData& info) {
  return GetSaveInfo(QuickPath(n).c_str(), info);
}

// Reads only the tag and the first block, loaded as cSaveData; any failure leaves `info` cleared
// and gives false.
bool cGameSave::impl::GetSaveInfo(const char* path, cSaveData& info) {
  info.Clear();
  if (!sdk::files::IsFile(path)) return false;
  try {
    sdk::stream::file_in in(path);
    if (sdk::stream::ReadString(in) != kSaveTag)
      throw std::runtime_error("cGameSave::impl::GetSaveInfo:243");
    sdk::stream::buffer_io block;
    block.bytes.resize(ReadBlockLength(in));
    if (!block.bytes.empty()) in.Read(block.bytes.data(), static_cast<unsigned>(block.bytes.size()));
    info.Load(block);
    return true;
  } catch (const std::exception&) {
    info.Clear();
    return false;
  }
}

// Writes the tag, the body and the tag again, in one safe write.
void cGameSave::impl::WriteBaseFile(const std::string& path,
                                    const std::function<void(sdk::stream::stream_out&)>& body) {
  sdk::stream::buffer_io content;
  sdk::stream::WriteString(content, kSaveTag);
  body(content);
  sdk::stream::WriteString(content, kSaveTag);
  WriteFileSafely(path, content.bytes.data(), content.bytes.size());
}

// The opening and closing tags use different error texts, so the log shows which end failed.
void cGameSave::impl::ReadBaseFile(const std::string& path,
                                   const std::function<void(sdk::stream::stream_in&)>& body,
                                   const char* openError, const char* closeError) {
  sdk::stream::file_in in(path.c_str());
  if (sdk::stream::ReadString(in) != kSaveTag) throw std::runtime_error(openError);
  body(in);
  if (sdk::stream::ReadString(in) != kSaveTag) throw std::runtime_error(closeError);
}

// Each file has its own try, so one that fails still lets the others be written; errors are only
// logged.
void cGameSave::impl::SaveBase() {
  PrepareFolder();
  try {
    WriteBaseFile(staticPath_, [](sdk::stream::stream_out& out) {
      cGameParam::Instance()->SaveStatic(out);
    });
  } catch (const std::exception& e) {
    LogError(e);
  }
  try {
    WriteBaseFile(readedPath_, [](sdk::stream::stream_out& out) {
      sdk::script::ScriptLogger::Save(out);
    });
  } catch (const std::exception& e) {
    LogError(e);
  }
  try {
    WriteBaseFile(configPath_, [](sdk::stream::stream_out& out) { Config.Save(out); });
  } catch (const std::exception& e) {
    LogError(e);
  }
}

// Leftovers are removed first. A missing file is skipped without a log entry, and a damaged one is
// logged. Config.Apply runs in every case.
void cGameSave::impl::LoadBase() {
  RemoveLeftoverTemporaries(folder_, &IsOwnFile);
  if (sdk::files::IsFile(readedPath_)) {
    try {
      ReadBaseFile(
          readedPath_, [](sdk::stream::stream_in& in) { sdk::script::ScriptLogger::Load(in); },
          "cGameSave::impl::LoadBase:298", "cGameSave::impl::LoadBase:300");
    } catch (const std::exception& e) {
      LogError(e);
    }
  }
  if (sdk::files::IsFile(staticPath_)) {
    try {
      ReadBaseFile(
          staticPath_, [](sdk::stream::stream_in& in) { cGameParam::Instance()->LoadStatic(in); },
          "cGameSave::impl::LoadBase:306", "cGameSave::impl::LoadBase:308");
    } catch (const std::exception& e) {
      LogError(e);
    }
  }
  if (sdk::files::IsFile(configPath_)) {
    try {
      ReadBaseFile(
          configPath_, [](sdk::stream::stream_in& in) { Config.Load(in); },
          "cGameSave::impl::LoadBase:314", "cGameSave::impl::LoadBase:316");
    } catch (const std::exception& e) {
      LogError(e);
    }
  }
  Config.Apply();
}
