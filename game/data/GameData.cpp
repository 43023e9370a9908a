#include "data/GameDataImpl.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "data/GameParam.h"
#include "debug/ErrorContext.h"
#include "debug/LogStream.h"
#include "files/Files.h"
#include "graphic/ImageCodec.h"
#include "pack/MountError.h"
#include "sound/SoundData.h"
#include "strings/CodePage.h"

namespace {

struct startup_error_t {
  std::exception_ptr error;
  std::string detail;
  // What keeps the game from starting, for a person; "" for other errors.
  std::string cause;
};

std::vector<startup_error_t>& StartupErrors() {
  static std::vector<startup_error_t> errors;
  return errors;
}

// Keeps a problem of the data folder or of one of its archives.
void DeferDataProblem(const std::string& reason, const std::string& path, const std::string& cause) {
  StartupErrors().push_back({std::make_exception_ptr(sdk::pack::mount_error(reason, path)), {}, cause});
}

bool IsArchiveName(const std::string& name) {
  if (name.size() < 4) return false;
  const char* ext = name.c_str() + name.size() - 4;
  return ext[0] == '.' && (ext[1] | 0x20) == 'd' && (ext[2] | 0x20) == 'a' && (ext[3] | 0x20) == 't';
}

// The archive names of the data folder's entries that are no folder, in the
// order the file system lists them. Unlike sdk::files::ListFiles this keeps an
// entry it cannot follow, such as a dangling link, so that its mount names the
// cause.
std::vector<std::string> ArchiveNames(const std::string& dataFolder) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(sdk::strings::ToFileSystemPath(dataFolder), error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = sdk::strings::FromFileSystem(it->path().filename().string());
    if (!IsArchiveName(name)) continue;
    std::error_code unknown;
    if (it->is_directory(unknown)) continue;
    names.push_back(name);
  }
  return names;
}

// Some loose file lies in the data folder or below it: any file but the
// archives beside the sub-folders.
bool HoldsALooseFile(const std::string& dataFolder) {
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(sdk::strings::ToFileSystemPath(dataFolder), error), end;
       !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    if (it.depth() == 0 && IsArchiveName(it->path().filename().string())) continue;
    return true;
  }
  return false;
}

}  // namespace

void DeferStartupError(std::exception_ptr error, const std::string& detail) {
  StartupErrors().push_back({std::move(error), detail, {}});
}

namespace {

// Logs the kept errors that `chosen` picks, in order, and forgets them;
// returns their causes.
template <class Chosen>
std::vector<std::string> Report(Chosen chosen) {
  std::vector<startup_error_t> errors;
  errors.swap(StartupErrors());
  std::vector<std::string> causes;
  for (startup_error_t& kept : errors) {
    if (!chosen(kept)) {
      StartupErrors().push_back(std::move(kept));
      continue;
    }
    std::ostream& log = sdk::debug::log_stream();
    try {
      std::rethrow_exception(kept.error);
    } catch (const std::exception& e) {
      using sdk::debug::operator<<;
      log << e;
    } catch (...) {
      log << "ERROR: UNKNOWN" << std::endl;
    }
    log << kept.detail << std::endl;
    if (!kept.cause.empty()) causes.push_back(kept.cause);
  }
  return causes;
}

}  // namespace

std::vector<std::string> ReportStartupErrors() {
  return Report([](const startup_error_t&) { return true; });
}

std::vector<std::string> ReportDataProblems() {
  return Report([](const startup_error_t& kept) { return !kept.cause.empty(); });
}

cGameData* cGameData::Instance() {
  static cGameData::impl instance;
  return &instance;
}

cGameData::impl::impl() {
  static const std::string dataFolder = sdk::files::Combine(sdk::files::GetModuleFolder(), "data");
  Mount(dataFolder);
}

cGameData::impl::impl(const std::string& dataFolder) {
  sdk::pack::PackStorage::SetDataFolder(dataFolder);
  Mount(dataFolder);
}

void cGameData::impl::Mount(const std::string& dataFolder) {
  if (!sdk::files::IsDirectory(dataFolder)) {
    DeferDataProblem("the data folder is missing", dataFolder, "the data folder " + dataFolder + " is missing");
    return;
  }
  // "*.dat" in any letter case, as the folder search of the original file
  // system matched it.
  bool anyArchive = false;
  for (const std::string& name : ArchiveNames(dataFolder)) {
    anyArchive = true;
    const std::string path = sdk::files::Combine(dataFolder, name);
    const std::string why = storage_.Mount(path.c_str());
    if (!why.empty())
      DeferDataProblem("archive not mounted: " + why, path, "the archive " + path + " is not mounted: " + why);
  }
  if (!anyArchive && !HoldsALooseFile(dataFolder)) {
    const char* const kEmpty = "holds no archive (*.dat) and no loose files";
    DeferDataProblem(std::string("the data folder ") + kEmpty, dataFolder,
                     "the data folder " + dataFolder + " " + kEmpty);
  }
}

std::string cGameData::impl::WithExtension(const char* name, const char* extension) {
  std::string result = name;
  if (result.find('.') == std::string::npos) result += extension;
  return result;
}

std::string cGameData::impl::FileName(const char* name, const char* extension, bool markSeen) {
  std::string file = WithExtension(name, extension);
  if (markSeen && file.size() != std::strlen(name)) cGameParam::Instance()->SetFlag(name);
  return file;
}

std::string cGameData::impl::Open(sdk::pack::pack_in& in, const char* folder, const std::string& file) {
  std::string source;
  storage_.Open(in, folder, file.c_str(), source);
  return source;
}

template <class Decode>
void cGameData::impl::Decoded(cImageCache::frames_t& frames, char kind, const char* folder,
                              const std::string& file, Decode decode) {
  const std::string key = std::string(1, kind) + folder + '\n' + file;
  sdk::pack::file_stamp stamp;
  if (storage_.Stamp(folder, file.c_str(), stamp)) {
    if (const cImageCache::frames_t* kept = cache_.Find(key, stamp)) {
      frames = *kept;
      return;
    }
  }
  cache_.Forget(key);
  sdk::pack::pack_in in;
  const std::string source = Open(in, folder, file);
  sdk::debug::WithContext(kDataFile, source, [&] { decode(in); });
  // Kept under the stamp taken before reading: a file changed meanwhile
  // shows another stamp at the next use and is read again.
  cache_.Keep(key, stamp, frames);
}

void cGameData::impl::LoadSound(cSoundData& sound, const char* folder, const char* name) {
  sound.Close();
  sdk::pack::pack_in in;
  const std::string file = Open(in, folder, FileName(name, ".ogg", false));
  sdk::debug::WithContext(kDataFile, file, [&] { sound.Load(in); });
}

void cGameData::impl::LoadImage(sdk::graphic::Image& image, const char* folder, const char* name) {
  cImageCache::frames_t frames(1);
  // Decoded into `image` itself, which a file that fails leaves as the
  // decoder leaves it.
  Decoded(frames, 'i', folder, FileName(name, ".png", true), [&](sdk::pack::pack_in& in) {
    sdk::graphic::Load(image, in);
    frames[0].image = image;
  });
  image = frames[0].image;
}

void cGameData::impl::Load(std::vector<sdk::graphic::ImageSet>& frames, const char* folder,
                           const char* name) {
  Decoded(frames, 'f', folder, FileName(name, ".mng", false), [&](sdk::pack::pack_in& in) {
    // Declared after the stream, so it is released first.
    std::unique_ptr<sdk::graphic::ImageLoader> loader(sdk::graphic::CreateImageLoader(in));
    if (!loader) throw std::logic_error("cGameData::impl::Load:111");
    const int count = loader->LayerCount();
    frames.resize(count > 0 ? static_cast<size_t>(count) : 0);
    for (int i = 0; i < count; ++i) {
      loader->LayerLoad(i, frames[i].image);
      loader->LayerInfo(i, frames[i].info);
    }
  });
}

void cGameData::impl::LoadText(std::string& text, const char* folder, const char* name) {
  sdk::pack::pack_in in;
  Open(in, folder, FileName(name, ".txt", true));
  const int size = in.GetSize();
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (!bytes.empty()) in.Read(bytes.data(), static_cast<unsigned>(bytes.size()));
  text = std::move(bytes);
}
