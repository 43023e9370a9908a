#pragma once
// Finding a loose data file by folder and name, ignoring ASCII letter case.

#include <string>

namespace sdk::pack {

// The path of the file `name` in folder `dir` below `dataFolder` (all CP936;
// "/" or "\" separate levels in `dir` and `name`), or the empty string when
// there is none. The exact path is tried first; otherwise each level below
// `dataFolder` is matched against the folder's listing with ASCII letters
// folded ("." and ".." only exactly). Of several matches the first in byte
// order that leads to a file wins.
std::string FindLooseFile(const std::string& dataFolder, const std::string& dir,
                          const std::string& name);

}  // namespace sdk::pack
