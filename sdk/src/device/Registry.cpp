/*
 * Maps registry-style key paths onto folders of the file system and reads values from the files
 * and links inside them. Open splits the path with ParseRoot. OpenKey turns the root into a base
 * folder through RootFolder and appends each sub-key level; the key counts as open only when
 * SystemSource lists something in that folder. m_path then holds the folder, and every getter
 * reads names below it. GetQword parses the text from GetString, and GetDword narrows GetQword
 * with saturation.
 */
#include "device/Registry.h"

#include <cstdlib>
#include <limits>

#include "device/SystemSource.h"
#include "strings/Strings.h"

namespace sdk::device {

namespace {

// The root-name table, searched in this order.
struct root_name_t {
  const char* name;
  HKEY root;
};
constexpr root_name_t kRootNames[] = {
    {"HKCR", HKEY_CLASSES_ROOT},
    {"HKCU", HKEY_CURRENT_USER},
    {"HKLM", HKEY_LOCAL_MACHINE},
    {"HKCC", HKEY_CURRENT_CONFIG},
    {"HKU", HKEY_USERS},
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
    {"HKEY_USERS", HKEY_USERS},
};

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

HKEY Registry::FindRoot(const char* name) {
  for (const root_name_t& entry : kRootNames)
    if (strings::EqualsNoCase(name ? name : "", entry.name)) return entry.root;
  return HKEY_NONE;
}

HKEY Registry::ParseRoot(std::string& path) {
  // For "HKLM\sys\class", the token is "HKLM" and the path keeps "sys\class". For
  // "\REGISTRY\Machine\sys", the token is empty and the steps below read further.
  std::string token = strings::CutToken(path, "\\:");
  if (!token.empty()) return FindRoot(token.c_str());
  token = strings::CutToken(path, "\\");
  // A path that starts with a separator but not REGISTRY takes its root from the second token, as
  // in "\HKLM\sys".
  if (!strings::EqualsNoCase(token, "REGISTRY")) return FindRoot(token.c_str());
  token = strings::CutToken(path, "\\");
  if (strings::EqualsNoCase(token, "Machine")) return HKEY_LOCAL_MACHINE;
  if (strings::EqualsNoCase(token, "User")) return HKEY_USERS;
  return FindRoot(token.c_str());
}

std::string Registry::RootFolder(HKEY root) {
  switch (root) {
    case HKEY_LOCAL_MACHINE: return "/";
    case HKEY_CURRENT_CONFIG: return "/sys";
    case HKEY_USERS: return "/home";
    case HKEY_CLASSES_ROOT: return "/usr/share/mime";
    case HKEY_CURRENT_USER: {
      const std::string config = Variable("XDG_CONFIG_HOME");
      // A relative XDG_CONFIG_HOME is ignored. With HOME also unset, the result is "", and OpenKey
      // then fails.
      if (!config.empty() && config[0] == '/') return config;
      const std::string home = Variable("HOME");
      return home.empty() ? "" : home + "/.config";
    }
    default: return "";
  }
}

bool Registry::Open(const std::string& path) {
  std::string rest = path;
  const HKEY root = ParseRoot(rest);
  return OpenKey(root, rest);
}

bool Registry::OpenKey(HKEY root, const std::string& subkey) {
  Close();
  std::string folder = RootFolder(root);
  // HKEY_NONE, or a user root without a folder, opens nothing.
  if (folder.empty()) return false;
  for (const std::string& level : strings::Split(subkey, "\\/")) {
    if (level.empty()) continue;
    // Refusing these keeps the built path to levels below the root's folder only.
    if (level == "." || level == "..") return false;
    // The root "/" already ends in a slash; for example, HKLM with "sys\class" becomes
    // "/sys/class".
    if (folder.back() != '/') folder += '/';
    folder += level;
  }
  // A missing folder and an empty one both leave the key closed, with m_path still cleared from
  // Close.
  if (SystemSource::Instance().ListFolder(folder).empty()) return false;
  m_path = folder;
  return true;
}

std::string Registry::GetString(const std::string& name) const {
  std::string text;
  if (!IsOpen() || !SystemSource::Instance().ReadText(m_path + "/" + name, text)) return "";
  // The length 3 is required because a plain literal would end at its NUL. For example, "i915\n"
  // becomes "i915".
  const std::size_t end = text.find_first_of(std::string("\0\r\n", 3));
  if (end != std::string::npos) text.resize(end);
  return strings::Trim(text);
}

std::uint64_t Registry::GetQword(const std::string& name) const {
  const std::string text = GetString(name);
  std::size_t i = 0;
  unsigned base = 10;
  // "0x" needs at least one more character to switch to hexadecimal. "0x" alone parses as decimal
  // and stops at 'x', giving 0.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  }
  constexpr std::uint64_t kTop = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  bool any = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9') digit = unsigned(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') digit = unsigned(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') digit = unsigned(c - 'A' + 10);
    else break;
    any = true;
    // value > (kTop - digit) / base is exactly the case where value * base + digit would pass
    // kTop. Once saturated, the value stays at kTop; for example, decimal "18446744073709551616"
    // gives kTop.
    value = value > (kTop - digit) / base ? kTop : value * base + digit;
  }
  // Parsing stops at the first non-digit, so "123abc" gives 123 and "abc" gives 0.
  return any ? value : 0;
}

std::uint32_t Registry::GetDword(const std::string& name) const {
  const std::uint64_t value = GetQword(name);
  constexpr std::uint64_t kTop = std::numeric_limits<std::uint32_t>::max();
  // For example, 0x100000000 narrows to 0xFFFFFFFF rather than wrapping to 0.
  return std::uint32_t(value > kTop ? kTop : value);
}

std::string Registry::GetLinkName(const std::string& name) const {
  if (!IsOpen()) return "";
  const std::string target = SystemSource::Instance().ReadLink(m_path + "/" + name);
  const std::size_t slash = target.find_last_of('/');
  // For example, a target "../../../bus/pci/drivers/i915" gives "i915". A target with no slash is
  // returned whole.
  return slash == std::string::npos ? target : target.substr(slash + 1);
}

}  // namespace sdk::device
