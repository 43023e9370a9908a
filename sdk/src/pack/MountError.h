// A data folder or archive that cannot be used.
#pragma once

#include <ostream>
#include <string>

#include "debug/ErrorBase.h"

namespace sdk::pack {

// Its message is the reason, for a person (such as "archive not mounted:
// short: 500 bytes, ..."); the path is the archive's or the folder's.
class mount_error : public sdk::debug::error_base {
 public:
  mount_error(const std::string& reason, const std::string& path) : error_base(reason), path_(path) {}
  ~mount_error() override = default;

  const std::string& GetPath() const { return path_; }

  // "\tFILE_PATH: <path>"
  void Dump(std::ostream& os) const override;

 private:
  std::string path_;
};

}  // namespace sdk::pack
