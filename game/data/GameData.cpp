#include "data/GameDataImpl.h"

#include <cstring>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "data/GameParam.h"
#include "debug/LogStream.h"
#include "files/Files.h"
#include "graphic/ImageCodec.h"
#include "sound/SoundData.h"

namespace {

struct startup_error_t {
  std::exception_ptr error;
  std::string detail;
};

std::vector<startup_error_t>& StartupErrors() {
  static std::vector<startup_error_t> errors;
  return errors;
}

bool IsArchiveName(const std::string& name) {
  if (name.size() < 4) return false;
  const char* ext = name.c_str() + name.size() - 4;
  return ext[0] == '.' && (ext[1] | 0x20) == 'd' && (ext[2] | 0x20) == 'a' && (ext[3] | 0x20) == 't';
}

}  // namespace

void DeferStartupError(std::exception_ptr error, const std::string& detail) {
  StartupErrors().push_back({std::move(error), detail});
}

std::vector<std::string> ReportStartupErrors() {
  std::vector<startup_error_t> errors;
  errors.swap(StartupErrors());
  std::vector<std::string> summary;
  for (const startup_error_t& kept : errors) {
    std::ostream& log = sdk::debug::log_stream();
    std::string line;
    try {
      std::rethrow_exception(kept.error);
    } catch (const std::exception& e) {
      using sdk::debug::operator<<;
      log << e;
      line = e.what();
    } catch (...) {
      log << "ERROR: UNKNOWN" << std::endl;
      line = "UNKNOWN";
    }
    log << kept.detail << std::endl;
    // The detail's lines, tabs and line ends as single blanks.
    for (char c : kept.detail) {
      const char blank = c == '\t' || c == '\n' ? ' ' : c;
      if (blank != ' ' || (!line.empty() && line.back() != ' ')) line += blank;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    summary.push_back(line);
  }
  return summary;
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
  // "*.dat" in any letter case, as the folder search of the original file
  // system matched it.
  std::vector<std::string> files;
  sdk::files::ListFiles(files, dataFolder, "*");
  for (const std::string& name : files) {
    if (!IsArchiveName(name)) continue;
    const std::string path = sdk::files::Combine(dataFolder, name);
    try {
      storage_.Add(path.c_str());
    } catch (...) {
      // A damaged index is skipped like an archive that cannot be opened.
      DeferStartupError(std::current_exception(), "\tFILE_PATH: " + path + "\n");
    }
  }
}

std::string cGameData::impl::WithExtension(const char* name, const char* extension) {
  std::string result = name;
  if (result.find('.') == std::string::npos) result += extension;
  return result;
}

void cGameData::impl::Open(sdk::pack::pack_in& in, const char* folder, const char* name,
                           const char* extension, bool markSeen) {
  const std::string file = WithExtension(name, extension);
  if (markSeen && file.size() != std::strlen(name)) cGameParam::Instance()->SetFlag(name);
  storage_.Open(in, folder, file.c_str());
}

void cGameData::impl::LoadSound(cSoundData& sound, const char* folder, const char* name) {
  sound.Close();
  sdk::pack::pack_in in;
  Open(in, folder, name, ".ogg", false);
  sound.Load(in);
}

void cGameData::impl::LoadImage(sdk::graphic::Image& image, const char* folder, const char* name) {
  sdk::pack::pack_in in;
  Open(in, folder, name, ".png", true);
  sdk::graphic::Load(image, in);
}

void cGameData::impl::Load(std::vector<sdk::graphic::ImageSet>& frames, const char* folder,
                           const char* name) {
  sdk::pack::pack_in in;
  Open(in, folder, name, ".mng", false);
  // Declared after the stream, so it is released first.
  std::unique_ptr<sdk::graphic::ImageLoader> loader(sdk::graphic::CreateImageLoader(in));
  if (!loader) throw std::logic_error("cGameData::impl::Load:111");
  const int count = loader->LayerCount();
  frames.resize(count > 0 ? static_cast<size_t>(count) : 0);
  for (int i = 0; i < count; ++i) {
    loader->LayerLoad(i, frames[i].image);
    loader->LayerInfo(i, frames[i].info);
  }
}

void cGameData::impl::LoadText(std::string& text, const char* folder, const char* name) {
  sdk::pack::pack_in in;
  Open(in, folder, name, ".txt", true);
  const int size = in.GetSize();
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (!bytes.empty()) in.Read(bytes.data(), static_cast<unsigned>(bytes.size()));
  text = std::move(bytes);
}
