// Where the system information comes from: files of the system, uname,
// sysinfo and SDL. The real source reads the running machine; tests install
// their own. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sdk::device {

class SystemSource {
 public:
  virtual ~SystemSource() = default;

  // The whole text of a file (e.g. "/etc/os-release" or a sysfs attribute);
  // false when it cannot be read.
  virtual bool ReadText(const std::string& path, std::string& text) = 0;
  // The target of a symbolic link; "" when `path` is none.
  virtual std::string ReadLink(const std::string& path) = 0;
  // The names of the entries of a folder, sorted; empty when it cannot be read.
  virtual std::vector<std::string> ListFolder(const std::string& path) = 0;
  // The kernel's name and release (uname); false when unknown.
  virtual bool GetKernel(std::string& name, std::string& release) = 0;
  // Physical memory in bytes (sysinfo); 0 when unknown.
  virtual std::uint64_t GetTotalMemory() = 0;
  // SDL's version ("2.26.5") and its video driver ("x11"; "" while SDL's
  // video is not running).
  virtual std::string GetSdlVersion() = 0;
  virtual std::string GetVideoDriver() = 0;
  // The name of the renderer of the first window that has one ("opengl",
  // "software"); "" when none.
  virtual std::string GetRendererName() = 0;

  // The installed source, else the real one.
  static SystemSource& Instance();
  // Tests: the source Instance returns from now on; null restores the real
  // one. Not owned.
  static void Install(SystemSource* source);
};

}  // namespace sdk::device
