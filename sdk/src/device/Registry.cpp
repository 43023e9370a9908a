#include "device/Registry.h"

#include <limits>

#include "device/SystemSource.h"
#include "strings/Strings.h"

namespace sdk::device {

bool Registry::Open(const std::string& path) {
  Close();
  if (path.empty() || SystemSource::Instance().ListFolder(path).empty()) return false;
  m_path = path;
  return true;
}

std::string Registry::GetString(const std::string& name) const {
  std::string text;
  if (!IsOpen() || !SystemSource::Instance().ReadText(m_path + "/" + name, text)) return "";
  const std::size_t end = text.find_first_of(std::string("\0\r\n", 3));
  if (end != std::string::npos) text.resize(end);
  return strings::Trim(text);
}

std::uint64_t Registry::GetQword(const std::string& name) const {
  const std::string text = GetString(name);
  std::size_t i = 0;
  unsigned base = 10;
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
    value = value > (kTop - digit) / base ? kTop : value * base + digit;
  }
  return any ? value : 0;
}

std::uint32_t Registry::GetDword(const std::string& name) const {
  const std::uint64_t value = GetQword(name);
  constexpr std::uint64_t kTop = std::numeric_limits<std::uint32_t>::max();
  return std::uint32_t(value > kTop ? kTop : value);
}

std::string Registry::GetLinkName(const std::string& name) const {
  if (!IsOpen()) return "";
  const std::string target = SystemSource::Instance().ReadLink(m_path + "/" + name);
  const std::size_t slash = target.find_last_of('/');
  return slash == std::string::npos ? target : target.substr(slash + 1);
}

}  // namespace sdk::device
