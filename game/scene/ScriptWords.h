#pragma once
#include <string>
#include <vector>

#include "strings/Strings.h"

// The blank- or tab-separated words of a script line's parameters, none
// empty.
inline std::vector<std::string> SplitWords(const char* params) {
  std::vector<std::string> words = sdk::strings::Split(params, " \t");
  std::vector<std::string> kept;
  for (auto& w : words)
    if (!w.empty()) kept.push_back(std::move(w));
  return kept;
}
