// Read-only access to one key of the system's settings. On this platform a
// key is a folder of attribute files (a sysfs device such as
// "/sys/class/drm/card0/device") and a value is one of its files. Values are
// read through SystemSource. Main thread only.
//
// A key is named by a path whose first part names its root: a short or long
// root name ("HKLM", "HKEY_LOCAL_MACHINE", any letter case) followed by "\"
// or ":", or the kernel's form "\REGISTRY\Machine\..." or
// "\REGISTRY\User\...". The rest, levels separated by "\" (or "/"), is the
// sub-key path below the root's folder:
//   "HKLM\sys\class\drm\card0\device"  ->  /sys/class/drm/card0/device
#pragma once

#include <cstdint>
#include <string>

namespace sdk::device {

// The root keys, each standing for a folder of the system:
//   HKEY_LOCAL_MACHINE   "/", the machine's own files (/sys, /etc, /proc)
//   HKEY_CURRENT_CONFIG  "/sys", the running hardware
//   HKEY_CURRENT_USER    the user's settings folder: $XDG_CONFIG_HOME when
//                        it is an absolute path, else $HOME/.config
//   HKEY_USERS           "/home", every user's home
//   HKEY_CLASSES_ROOT    "/usr/share/mime", the file types
// HKEY_NONE is no root: nothing opens under it.
enum HKEY { HKEY_NONE = 0, HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG };

class Registry {
 public:
  virtual ~Registry() = default;

  // Opens the key `path` names (ParseRoot, then OpenKey); false for an
  // unknown root or a key that does not open. Closes first.
  bool Open(const std::string& path);
  // Opens `subkey` below the folder of `root`; true when that folder lists
  // any entry. An empty sub-key opens the root's folder itself; a level "."
  // or ".." opens nothing. Closes first.
  bool OpenKey(HKEY root, const std::string& subkey);
  void Close() { m_path.clear(); }
  bool IsOpen() const { return !m_path.empty(); }

  // Cuts the root part off `path` and returns its root key; `path` keeps
  // the sub-key path. The first token ends at the first "\" or ":"; when it
  // is empty (the path began with a separator) the next one, ending at "\",
  // is read: "REGISTRY" is followed by "Machine" (HKEY_LOCAL_MACHINE),
  // "User" (HKEY_USERS) or another name. Every other name goes through
  // FindRoot. Tokens are trimmed of white space.
  static HKEY ParseRoot(std::string& path);
  // The root key of a short or long root name, ASCII letter case ignored;
  // HKEY_NONE for any other name.
  static HKEY FindRoot(const char* name);
  // The folder a root key stands for; "" for HKEY_NONE, and for
  // HKEY_CURRENT_USER when neither variable gives a folder.
  static std::string RootFolder(HKEY root);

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
  // The folder of the open key; "" while closed.
  const std::string& GetPath() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace sdk::device
