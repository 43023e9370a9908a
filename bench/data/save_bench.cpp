// Saving and loading one slot, beside writing the same bytes with write and
// fsync alone. A slot as the sample game writes it: the scene shrunk into the
// thumbnail, the variables, a call stack, a scene record of three layers, the
// sound record and a backlog of 100 messages.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "data/GameParam.h"
#include "data/GameSaveImpl.h"
#include "data/LogData.h"
#include "data/ServiceLinks.h"
#include "pack/PackStorage.h"
#include "scene/ImageScreen.h"
#include "stream/StreamBuffer.h"

namespace fs = std::filesystem;

namespace {

// A save folder and a data folder with the two tables, for the whole run.
struct Fixture {
  fs::path root;
  std::optional<cGameSave::impl> save;

  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "kestra_savebench_XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    fs::create_directories(root / "data" / "system");
    std::ofstream(root / "data" / "system" / "sys_memories.txt") << "RESULT a b\n";
    std::ofstream(root / "data" / "system" / "sys_keywords.txt") << "RESULT a\n";
    sdk::pack::PackStorage::SetDataFolder((root / "data").string());

    sdk::graphic::Image& scene = cImageScreen::Instance()->GetCurrent();
    for (int i = 0; i < scene.Size(); ++i) scene.Data()[i] = static_cast<unsigned char>((i * 7) ^ (i >> 11));
    for (int i = 0; i < cLogData::kMaxEntries; ++i)
      cLogData::Instance()->Add({"梅", "MEI", "mei_0001", "这里是我的房间。窗外的天气很好……我们出去走走吧？"});
    cGameParam::Instance()->Set("RESULT", 1);
    cServiceLinks& links = cServiceLinks::Instance();
    links.saveScript = [](sdk::stream::stream_out& out) {
      sdk::stream::WriteString(out, "ScriptData");
      out.Write("\x02\0\0\0", 4);
      sdk::stream::WriteString(out, "story01 [37]");
      sdk::stream::WriteString(out, "lakeside [12]");
    };
    links.saveImage = [](sdk::stream::stream_out& out) {
      sdk::stream::WriteString(out, "ImageData");
      sdk::stream::WriteString(out, "");
      for (int i = 0; i < 20; ++i) {
        sdk::stream::WriteString(out, i == 0 ? "bg_park" : i == 1 ? "mei1b" : i == 2 ? "ken1b" : "");
        out.Write("\x90\x01\0\0\x58\x02\0\0", 8);
      }
    };
    save.emplace((root / "save").string());
    save->Snapshot();
  }
  ~Fixture() {
    save.reset();
    sdk::pack::PackStorage::SetDataFolder("");
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_SaveSlot(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) f.save->Save(0);
  state.counters["bytes"] = static_cast<double>(fs::file_size(f.root / "save" / "data00.dat"));
}
BENCHMARK(BM_SaveSlot)->Unit(benchmark::kMillisecond);

void BM_LoadSlot(benchmark::State& state) {
  Fixture& f = Shared();
  f.save->Save(0);
  for (auto _ : state) f.save->Load(0);
}
BENCHMARK(BM_LoadSlot)->Unit(benchmark::kMillisecond);

// The peer: the same bytes written with write and fsync into one file.
void BM_WriteFsyncSameBytes(benchmark::State& state) {
  Fixture& f = Shared();
  f.save->Save(0);
  std::ifstream in(f.root / "save" / "data00.dat", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const std::string path = (f.root / "save" / "peer.dat").string();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
      state.SkipWithError("write failed");
    if (fd >= 0) ::close(fd);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_WriteFsyncSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
