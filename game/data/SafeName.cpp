/*
 * Walks a relative data name level by level, splitting at '/' and '\\' but taking each byte that
 * IsLeadByte accepts together with the next, so a trail byte never splits a level.
 */
#include "data/SafeName.h"

#include "strings/CodePage.h"

bool IsSafeDataName(const std::string& name) {
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  std::string level;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    // A separator stands in past the end so that the last level is checked too: "a/.." fails,
    // "a/..b" passes.
    const unsigned char c = i < name.size() ? static_cast<unsigned char>(name[i]) : '/';
    if (c == '/' || c == '\\') {
      if (level == "..") return false;
      level.clear();
    } else if (sdk::strings::IsLeadByte(c) && i + 1 < name.size()) {
      level += name.substr(i, 2);
      ++i;
    } else {
      level += static_cast<char>(c);
    }
  }
  return true;
}
