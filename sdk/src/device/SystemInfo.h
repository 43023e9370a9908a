// The machine in display texts (system code page), read through SystemSource
// each time an object is built. A text that is not found stays empty. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>

namespace sdk::device {

class SystemInfo {
 public:
  SystemInfo();

  std::string osName;     // PRETTY_NAME of os-release ("Debian GNU/Linux 12 (bookworm)"), else NAME, else the kernel's name
  std::string osVersion;  // kernel name and release ("Linux 6.1.0-18-amd64")
  std::string sdlVersion; // SDL's version and video driver ("2.26.5 (x11)"; no brackets without a driver)
  std::string memory;     // physical memory, FormatByteSize
};

class VideoInfo {
 public:
  // The first DRM card under "/sys/class/drm" ("card0", "card1", ...) whose
  // device key (HKEY_LOCAL_MACHINE "sys\class\drm\cardN\device") opens;
  // without one, every field but dacType stays empty.
  VideoInfo();

  std::string adapter;   // vendor and kernel driver ("Intel i915")
  std::string chipType;  // PCI vendor and device ids ("8086:3e9b")
  std::string dacType;   // SDL's renderer of the game window ("opengl")
  std::string memory;    // video memory in whole MB ("8192 MB"); "0 MB" where the driver does not tell it
};

// A byte count with two decimals and a unit: while the value is at least
// 1024000 it is shifted right by 10 bits and the unit steps through
// K, M, G, T, P, E; then value / 1024 with "%.2f". 512 -> "0.50 KB",
// 2147483648 -> "2.00 GB".
std::string FormatByteSize(std::uint64_t bytes);

// The decimal digits of `value`.
std::string NumberToString(std::uint64_t value);

// The value of `key` in the text of an os-release file (KEY=VALUE lines,
// values bare or in single or double quotes with backslash escapes); "" when
// absent.
std::string OsReleaseValue(const std::string& text, const std::string& key);

}  // namespace sdk::device
