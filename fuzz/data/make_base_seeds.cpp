// Writes the seed corpora of the base-file and actor-table fuzz targets into
// the given folder: <folder>/base (a selector byte, then a read-line log, a
// global variables file or a settings file as the game writes them, and cut
// or retagged copies), <folder>/records (a selector byte, then a save slot's
// variables or backlog record) and <folder>/actors (actor tables in CP936).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "BaseFuzz.h"
#include "data/Config.h"
#include "data/GameParam.h"
#include "data/LogData.h"
#include "script/ScriptLogger.h"
#include "stream/StreamBuffer.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_base_seeds <folder>\n");
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out / "base");
  fs::create_directories(out / "actors");
  fs::create_directories(out / "records");
  fs::create_directories(out / "save");

  // Settings that differ from the defaults, a voice switched off, a font name.
  Config = cConfig(fuzzing::ActorsText());
  Config.voiceMasks[1].enabled = false;
  Config.fontName = "SimHei";
  for (const char* name : {"a", "main"}) {
    sdk::script::ScriptLogger log;
    log.SetScript(name);
    for (int line : {0, 1, 2, 5, 9, 3}) log.AddLine(line);
    log.Flush();
  }
  cGameSave::impl save((out / "save").string());
  save.SaveBase();
  const char* names[] = {"readed", "static", "config"};
  for (int f = 0; f < fuzzing::kBaseFiles; ++f) {
    const std::string body = Read(fuzzing::BaseFilePath(save, f));
    const std::string selector(1, static_cast<char>(f));
    Write(out / "base" / names[f], selector + body);
    Write(out / "base" / (std::string(names[f]) + "_cut"), selector + body.substr(0, body.size() / 2));
    std::string closing = body;
    closing[closing.size() - 1] = 'x';
    Write(out / "base" / (std::string(names[f]) + "_closing_tag"), selector + closing);
  }
  fs::remove_all(out / "save");

  sdk::stream::buffer_io param;
  param.Write("\0", 1);
  cGameParam::Instance()->Save(param);
  const std::string paramBytes(param.bytes.begin(), param.bytes.end());
  Write(out / "records" / "param", paramBytes);
  Write(out / "records" / "param_cut", paramBytes.substr(0, paramBytes.size() - 3));
  cLogData::Instance()->Add({"mei", "MEI", "v01", "first"});
  cLogData::Instance()->Add({"ken", "", "ken02", "second"});
  cLogData::Instance()->Add({"", "", "", "newest"});
  sdk::stream::buffer_io log;
  log.Write("\1", 1);
  cLogData::Instance()->Save(log);
  const std::string logBytes(log.bytes.begin(), log.bytes.end());
  Write(out / "records" / "log", logBytes);
  std::string many = logBytes;
  many.replace(1 + 8, 4, "\xff\xff\xff\x7f");  // the count after the tag "LogData"
  Write(out / "records" / "log_huge_count", many);

  Write(out / "actors" / "sample", "\xc3\xb7 mei\n\xbd\xa1 ken\n\xc6\xe4\xcb\xfb *\n");
  Write(out / "actors" / "blanks", "\t a  b\tc \r\n\nonly\n* *\nx *  y\r\nz\xb0");
  return 0;
}
