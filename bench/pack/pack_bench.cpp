// Archive reads through PackStorage::Open against the same bytes as loose
// files, mounting a large archive, and the cipher's raw speed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PackWriter.h"
#include "pack/PackCrypt.h"
#include "pack/PackStorage.h"

namespace {

namespace fs = std::filesystem;

std::vector<unsigned char> Bytes(std::size_t n, std::uint32_t salt) {
  std::vector<unsigned char> v(n);
  std::uint32_t x = salt;
  for (auto& b : v) b = static_cast<unsigned char>((x = x * 1103515245u + 12345) >> 23);
  return v;
}

// Writes `bytes` to `path` in one write.
void WriteWhole(const fs::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A game folder with "data/arc.dat" (folder "arc") and the same entries as
// loose files in "data/loose", plus an archive of 50,000 entries beside it.
// The archive is packed aside and then written in one write like the loose
// files, so that both reach the page cache the same way: the cache that the
// packer's series of 1 MiB writes leaves is slower to copy out of, even for
// plain reads of the same size.
struct Fixture {
  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "kestra-pack-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root = pattern;
    const fs::path data = root / "data";
    fs::create_directories(data / "loose");
    packer::Directory arc{"arc", {}};
    for (std::size_t mib : {1, 16}) {
      char name[16];
      std::snprintf(name, sizeof name, "e%zu.bin", mib);
      auto bytes = Bytes(mib << 20, static_cast<std::uint32_t>(mib));
      WriteWhole(data / "loose" / name, bytes);
      arc.entries.push_back(packer::MakeEntry(name, std::move(bytes)));
    }
    packer::WriteArchive(root / "arc.packed", {arc}, 1);
    {
      std::ifstream packed(root / "arc.packed", std::ios::binary);
      WriteWhole(data / "arc.dat", std::vector<unsigned char>(std::istreambuf_iterator<char>(packed), {}));
    }
    fs::remove(root / "arc.packed");

    std::vector<packer::Directory> dirs;
    for (int d = 0; d < 50; ++d) {
      char dir[32];
      std::snprintf(dir, sizeof dir, "image/set%02d", d);
      dirs.push_back({dir, {}});
      for (int e = 0; e < 1000; ++e) {
        char name[32];
        std::snprintf(name, sizeof name, "cg%02d_%04d.png", d, e);
        dirs.back().entries.push_back(packer::MakeEntry(name, {1, 2, 3}));
      }
    }
    packer::WriteArchive(root / "many.dat", dirs, 2);

    sdk::pack::PackStorage::SetDataFolder(data.string());
    storage.Add((data / "arc.dat").c_str());
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root;
  sdk::pack::PackStorage storage;
};

Fixture& Get() {
  static Fixture f;
  return f;
}

// The name of the entry of `mib` MiB, in the archive and as a loose file.
std::string EntryName(std::int64_t mib) {
  char name[24];
  std::snprintf(name, sizeof name, "e%lld.bin", static_cast<long long>(mib));
  return name;
}

// One game read: entry `name` of folder `dir` through the storage into a
// fresh stream.
void OpenOnce(Fixture& f, const char* dir, const std::string& name) {
  sdk::pack::pack_in in;
  f.storage.Open(in, dir, name.c_str());
  benchmark::DoNotOptimize(in.buffer.data());
}

void Read(benchmark::State& state, const char* dir) {
  Fixture& f = Get();
  const std::string name = EntryName(state.range(0));
  for (auto _ : state) OpenOnce(f, dir, name);
  state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}

void BM_ArchiveRead(benchmark::State& state) { Read(state, "arc"); }
void BM_LooseRead(benchmark::State& state) { Read(state, "loose"); }
// The fastest repetition is the steadiest figure on a shared machine.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
BENCHMARK(BM_ArchiveRead)->Arg(1)->Arg(16)->ArgName("MiB")->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_LooseRead)->Arg(1)->Arg(16)->ArgName("MiB")->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// The archive read and the loose read of the same bytes, alternated (and
// taking turns at going first) so that both meet the same load and cache
// state. Counters: median time of each in microseconds, and "ratio", the
// archive's median over the loose file's.
void BM_ArchiveOverLoose(benchmark::State& state) {
  Fixture& f = Get();
  const std::string name = EntryName(state.range(0));
  std::vector<double> archive, loose;
  auto timed = [&](const char* dir, std::vector<double>& into) {
    timespec start, end;
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    OpenOnce(f, dir, name);
    ::clock_gettime(CLOCK_MONOTONIC, &end);
    into.push_back(double(end.tv_sec - start.tv_sec) * 1e6 + double(end.tv_nsec - start.tv_nsec) / 1e3);
  };
  for (auto _ : state) {
    if (archive.size() % 2 == 0) {
      timed("arc", archive);
      timed("loose", loose);
    } else {
      timed("loose", loose);
      timed("arc", archive);
    }
  }
  const double a = Median(archive), l = Median(loose);
  state.counters["archive_us"] = a;
  state.counters["loose_us"] = l;
  state.counters["ratio"] = a / l;
}
BENCHMARK(BM_ArchiveOverLoose)->Arg(1)->Arg(16)->ArgName("MiB")->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

void BM_Mount50000(benchmark::State& state) {
  const std::string path = (Get().root / "many.dat").string();
  for (auto _ : state) {
    sdk::pack::PackStorage storage;
    if (!storage.Add(path.c_str())) state.SkipWithError("mount failed");
  }
}
BENCHMARK(BM_Mount50000)->Unit(benchmark::kMillisecond);

void BM_Decipher(benchmark::State& state) {
  std::vector<unsigned char> table = Bytes(sdk::pack::kTableSize, 7);
  std::vector<unsigned char> data = Bytes(static_cast<std::size_t>(state.range(0)) << 10, 9);
  for (auto _ : state) {
    sdk::pack::CryptCore(0, data.data(), data.size(), 1234, table.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_Decipher)->Arg(256)->Arg(16384)->ArgName("KiB");

}  // namespace

BENCHMARK_MAIN();
