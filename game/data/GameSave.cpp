#include "data/GameSaveImpl.h"

#include <ostream>
#include <stdexcept>

#include "data/Config.h"
#include "data/GameParam.h"
#include "data/SafeFile.h"
#include "data/ServiceLinks.h"
#include "debug/LogStream.h"
#include "files/Files.h"
#include "script/ScriptLogger.h"
#include "stream/StreamFile.h"

namespace {

// Writes an error to the diagnostic log, followed by one empty line.
void LogError(const std::exception& e) {
  using sdk::debug::operator<<;
  sdk::debug::log_stream() << e << std::endl;
}

void ClearBuffer(sdk::stream::buffer_io& buffer) {
  buffer.bytes.clear();
  buffer.SetPos(0);
}

}  // namespace

const char* const cGameSave::impl::kSaveTag = "SaveData:KestraKestra";

cGameSave* cGameSave::Instance() {
  static cGameSave::impl instance;
  return &instance;
}

cGameSave::impl::impl()
    : impl(sdk::files::Combine(sdk::files::GetModuleFolder(), "save")) {}

cGameSave::impl::impl(const std::string& folder)
    : folder_(folder),
      readedPath_(sdk::files::Combine(folder, "readed.dat")),
      staticPath_(sdk::files::Combine(folder, "static.dat")),
      configPath_(sdk::files::Combine(folder, "config.dat")) {}

void cGameSave::impl::Snapshot() {
  cServiceLinks& links = cServiceLinks::Instance();
  ClearBuffer(scriptSnapshot_);
  if (links.saveScript) links.saveScript(scriptSnapshot_);
  ClearBuffer(imageSnapshot_);
  if (links.saveImage) links.saveImage(imageSnapshot_);
}

void cGameSave::impl::WriteBaseFile(const std::string& path,
                                    const std::function<void(sdk::stream::stream_out&)>& body) {
  sdk::stream::buffer_io content;
  sdk::stream::WriteString(content, kSaveTag);
  body(content);
  sdk::stream::WriteString(content, kSaveTag);
  WriteFileSafely(path, content.bytes.data(), content.bytes.size());
}

void cGameSave::impl::ReadBaseFile(const std::string& path,
                                   const std::function<void(sdk::stream::stream_in&)>& body,
                                   const char* openError, const char* closeError) {
  sdk::stream::file_in in(path.c_str());
  if (sdk::stream::ReadString(in) != kSaveTag) throw std::runtime_error(openError);
  body(in);
  if (sdk::stream::ReadString(in) != kSaveTag) throw std::runtime_error(closeError);
}

void cGameSave::impl::SaveBase() {
  sdk::files::MakeDirectories(folder_);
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

void cGameSave::impl::LoadBase() {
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
