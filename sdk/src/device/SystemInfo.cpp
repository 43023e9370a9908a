/*
 * Builds display texts for the operating system, SDL, physical memory and the first DRM video
 * card. Every raw value comes from SystemSource::Instance(), so an installed test source replaces
 * the machine. SystemInfo picks the OS name from os-release text through OsReleaseValue, falls
 * back to the kernel, and formats memory with FormatByteSize. VideoInfo opens the first card's
 * device key through Registry and reads its vendor, device and video-memory values.
 */
#include "device/SystemInfo.h"

#include <cstdio>

#include "device/Registry.h"
#include "device/SystemSource.h"
#include "strings/CodePage.h"
#include "strings/Strings.h"

namespace sdk::device {

namespace {

// Display names of the PCI vendors of common video adapters.
const char* VendorName(const std::string& id) {
  struct vendor_t {
    const char* id;
    const char* name;
  };
  static const vendor_t kVendors[] = {
      {"0x8086", "Intel"}, {"0x1002", "AMD"},    {"0x10de", "NVIDIA"},
      {"0x1af4", "Virtio"}, {"0x1234", "QEMU"},  {"0x15ad", "VMware"},
      {"0x80ee", "VirtualBox"}, {"0x1a03", "ASPEED"}, {"0x102b", "Matrox"},
  };
  // The comparison ignores case, so "0x10DE" matches too; an unknown id gives "", and after Trim
  // the adapter text holds only the driver.
  for (const vendor_t& v : kVendors)
    if (strings::EqualsNoCase(id, v.id)) return v.name;
  return "";
}

std::string WithoutHexPrefix(const std::string& id) {
  // "0x8086" becomes "8086"; a bare "0x" or anything shorter is returned unchanged because the
  // size must exceed 2.
  return id.size() > 2 && id[0] == '0' && (id[1] == 'x' || id[1] == 'X') ? id.substr(2) : id;
}

}  // namespace

SystemInfo::SystemInfo() {
  SystemSource& source = SystemSource::Instance();
  std::string release;
  // The /usr/lib copy is read only when /etc/os-release cannot be read; if neither reads, release
  // stays empty and both lookups give "".
  if (!source.ReadText("/etc/os-release", release)) source.ReadText("/usr/lib/os-release", release);
  std::string name = OsReleaseValue(release, "PRETTY_NAME");
  if (name.empty()) name = OsReleaseValue(release, "NAME");
  std::string kernel, kernelRelease;
  // osVersion is set only when uname succeeds; Trim drops the separating space when the release is
  // empty.
  if (source.GetKernel(kernel, kernelRelease)) {
    if (name.empty()) name = kernel;
    osVersion = strings::FromUtf8(strings::Trim(kernel + " " + kernelRelease));
  }
  osName = strings::FromUtf8(name);

  const std::string version = source.GetSdlVersion();
  const std::string driver = source.GetVideoDriver();
  sdlVersion = driver.empty() ? version : version + " (" + driver + ")";

  memory = FormatByteSize(source.GetTotalMemory());
}

VideoInfo::VideoInfo() {
  SystemSource& source = SystemSource::Instance();
  const std::string root = "/sys/class/drm";
  Registry device;
  // ListFolder sorts by name, so "card0" is tried before "card1", and "card10" before "card2".
  for (const std::string& entry : source.ListFolder(root)) {
    // Cards only: "card0", not the connectors "card0-HDMI-A-1".
    if (entry.size() <= 4 || entry.compare(0, 4, "card") != 0 ||
        entry.find_first_not_of("0123456789", 4) != std::string::npos)
      continue;
    if (device.OpenKey(HKEY_LOCAL_MACHINE, "sys\\class\\drm\\" + entry + "\\device")) break;
  }
  // dacType is read before the early return, so it is filled even when no card key opens.
  dacType = strings::FromUtf8(source.GetRendererName());
  if (!device.IsOpen()) return;

  const std::string vendor = device.GetString("vendor");
  const std::string driver = device.GetLinkName("driver");
  adapter = strings::FromUtf8(strings::Trim(std::string(VendorName(vendor)) + " " + driver));
  const std::string id = device.GetString("device");
  // chipType is set only when both ids are present: "0x8086" and "0x3e9b" give "8086:3e9b".
  if (!vendor.empty() && !id.empty()) chipType = WithoutHexPrefix(vendor) + ":" + WithoutHexPrefix(id);
  // A device that does not tell its video memory reads as 0 MB.
  memory = NumberToString(device.GetQword("mem_info_vram_total") >> 20) + " MB";
}

std::string FormatByteSize(std::uint64_t bytes) {
  static const char kUnits[] = "KMGTPEZY";
  int unit = 0;
  // The value is kept under 1024000 so that value / 1024 prints below 1000. For example,
  // 8000000000 becomes 7812500 and then 7629, which is unit 'G' and prints as "7.45 GB".
  while (bytes >= 1024000) {
    bytes >>= 10;
    ++unit;
  }
  return strings::Format("%.2f %cB", double(bytes) / 1024.0, kUnits[unit]);
}

std::string NumberToString(std::uint64_t value) { return std::to_string(value); }

std::string OsReleaseValue(const std::string& text, const std::string& key) {
  for (const std::string& line : strings::SplitLines(text)) {
    // The key must start the line and be followed directly by '=', so "NAME" does not match
    // "PRETTY_NAME=x" or "NAMES=x".
    if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != '=')
      continue;
    const std::string value = line.substr(key.size() + 1);
    // An unquoted value is returned whole, including any trailing spaces.
    if (value.empty() || (value[0] != '"' && value[0] != '\'')) return value;
    const char quote = value[0];
    std::string out;
    // Copying stops at the matching quote; an unclosed quote takes the rest of the line.
    for (std::size_t i = 1; i < value.size() && value[i] != quote; ++i) {
      // Only inside double quotes does a backslash make the next character literal: "a\"b" gives
      // a"b, while single-quoted text keeps its backslashes.
      if (quote == '"' && value[i] == '\\' && i + 1 < value.size()) ++i;
      out += value[i];
    }
    // Only the first matching line counts; later duplicates are ignored.
    return out;
  }
  return "";
}

}  // namespace sdk::device
