/*
 * Supplies the real SystemSource. MachineSource reads files, links and folders with the standard
 * library, the kernel and memory through uname and sysinfo, and the version, video driver and
 * renderer name from SDL. Instance returns the source stored by Install when there is one, else a
 * function-local MachineSource built on its first call. Install keeps only the pointer, so the
 * caller must keep the object alive while it is installed.
 */
#include "device/SystemSource.h"

#include <SDL.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace sdk::device {

namespace {

class MachineSource : public SystemSource {
 public:
  bool ReadText(const std::string& path, std::string& text) override {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // sysfs and /etc files are small; a bound keeps a strange one from
    // filling memory.
    constexpr std::size_t kLimit = 1 << 16;
    // The buffer starts at the full limit and shrinks to gcount, so only the first 65536 bytes of
    // a longer file are returned.
    std::string read(kLimit, '\0');
    in.read(read.data(), std::streamsize(read.size()));
    read.resize(std::size_t(in.gcount()));
    // Reaching end of file early sets eof and fail but not bad, so a short file still succeeds; on
    // false, text is left untouched.
    if (in.bad()) return false;
    text = std::move(read);
    return true;
  }

  std::string ReadLink(const std::string& path) override {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    // The error_code overload makes a missing path or a non-link give "" instead of throwing.
    return error ? std::string() : target.string();
  }

  std::vector<std::string> ListFolder(const std::string& path) override {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code forms stop the loop at the first error and keep the names read so far;
    // directory_iterator gives no order, hence the sort.
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
      names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  bool GetKernel(std::string& name, std::string& release) override {
    utsname info{};
    if (uname(&info) != 0) return false;
    name = info.sysname;
    release = info.release;
    return true;
  }

  std::uint64_t GetTotalMemory() override {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0;
    // totalram counts units of mem_unit bytes, and a mem_unit of 0 counts as 1. For example,
    // 4194304 units of 4096 give 17179869184.
    return std::uint64_t(info.totalram) * std::max<std::uint64_t>(info.mem_unit, 1);
  }

  std::string GetSdlVersion() override {
    SDL_version version;
    SDL_GetVersion(&version);
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
           std::to_string(version.patch);
  }

  std::string GetVideoDriver() override {
    // The driver name is asked for only once SDL video is initialised; otherwise the result is "".
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver ? driver : "";
  }

  std::string GetRendererName() override {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return "";
    // Window ids count up from 1; the game has one or two windows.
    for (Uint32 id = 1; id <= 16; ++id) {
      SDL_Window* window = SDL_GetWindowFromID(id);
      SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
      SDL_RendererInfo info;
      if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name) return info.name;
    }
    return "";
  }
};

SystemSource* g_installed = nullptr;

}  // namespace

SystemSource& SystemSource::Instance() {
  static MachineSource machine;
  // The choice is made on every call, so Install takes effect at the next Instance; the
  // MachineSource is built on the first call even while a test source is installed.
  return g_installed ? *g_installed : machine;
}

void SystemSource::Install(SystemSource* source) { g_installed = source; }

}  // namespace sdk::device
