// The version texts of a program file.
//
// Programs carry their version block (the published version-resource layout,
// built from the build's version strings) inside the program itself. A file
// without a usable block gives four empty texts; the reason goes to the
// diagnostic log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sdk::files {

class FileVersion {
 public:
  // Loads the texts of `path`; an empty path stands for the running program.
  // Never fails on account of the file: a std::exception from Load is written
  // to the log (the error record and one more line end) and the texts stay empty.
  explicit FileVersion(const std::string& path);

  // Fills the four texts from the file's version block and returns true, or
  // throws (before any text is filled):
  //   no version block                        std::logic_error "FileVersion::Load:58"
  //   the block cannot be read                windows_error    "FileVersion::Load:61"
  //   no translation table                    windows_error    "FileVersion::Load:69"
  //   translation table not exactly 4 bytes   std::logic_error "FileVersion::Load:70"
  bool Load(const std::string& path);

  std::string productName;     // "ProductName"
  std::string companyName;     // "CompanyName"
  std::string productVersion;  // "ProductVersion"
  std::string fileVersion;     // "FileVersion"
};

// The value of `key` in the string table of `translation` (language * 65536 +
// code page) of a version block, without a terminating NUL; empty when the table
// or the key is missing.
std::string QueryVersionString(const std::vector<unsigned char>& block,
                               std::uint32_t translation, const char* key);

}  // namespace sdk::files
