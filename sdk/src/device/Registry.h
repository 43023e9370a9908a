// Read-only access to one key of the system's settings. On this platform a
// key is a folder of attribute files (a sysfs device such as
// "/sys/class/drm/card0/device") and a value is one of its files. Values are
// read through SystemSource. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace sdk::device {

class Registry {
 public:
  // Opens the folder `path`; true when it lists any entry. Closes first.
  bool Open(const std::string& path);
  void Close() { m_path.clear(); }
  bool IsOpen() const { return !m_path.empty(); }

  // The value `name` as a number, decimal or "0x" hexadecimal, saturated at
  // the type's top; 0 when the key is closed or the value is missing or no
  // number.
  std::uint32_t GetDword(const std::string& name) const;
  std::uint64_t GetQword(const std::string& name) const;
  // The value `name` as text: up to its first NUL or line end, trimmed; ""
  // when the key is closed or the value is missing.
  std::string GetString(const std::string& name) const;
  // The last part of the target of the link `name` ("driver" -> "i915"); ""
  // when it is no link.
  std::string GetLinkName(const std::string& name) const;

 private:
  std::string m_path;
};

}  // namespace sdk::device
