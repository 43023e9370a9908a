#include "debug/WindowsError.h"

#include <cstring>

#include "strings/Strings.h"

namespace sdk::debug {

void windows_error::Dump(std::ostream& os) const {
  os << "\tERROR CODE : " << strings::Format("%d (0x%08X)", static_cast<int>(code_), code_)
     << std::endl;
  os << "\tDESCRIPTION: " << GetErrorDescription(code_) << std::endl;
}

std::string GetErrorDescription(std::uint32_t code) {
  // The C library's own text, independent of the locale; null for an unknown code.
  const char* text = code <= 0x7FFFFFFF ? strerrordesc_np(static_cast<int>(code)) : nullptr;
  if (!text) return "???";
  return std::string(text, std::strcspn(text, "\r\n"));
}

}  // namespace sdk::debug
