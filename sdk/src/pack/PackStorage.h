#pragma once
// The mounted archives plus the loose-file override: the one door through
// which the game reads its data files.
//
// A loose file under the data folder ("data" beside the program) wins over
// every archive; otherwise the archives are searched from the highest version
// to the lowest. Of archives with equal versions only the first added is kept.

#include <cstdint>
#include <string>

#include "pack/PackFile.h"
#include "pack/PackIn.h"
#include "smart_ptr.h"

namespace sdk::pack {

// Which file a lookup finds, and which version of it: equal stamps mean the
// same bytes would be read. A loose file is known by its path and what the
// file system says of it; an archive entry by its archive alone, since a
// mounted archive does not change.
struct file_stamp {
  std::string source;  // as PackStorage::Open's `source`
  // Of a loose file (0 for an archive entry): device and inode numbers, size
  // in bytes, last modification and status change in ns since the epoch.
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modified = 0, changed = 0;
  // False for a loose file changed so lately that a further change might
  // leave its times as they are (see IsSettled in LooseFile.h): such a stamp
  // tells nothing, and nothing is kept under it.
  bool settled = true;
  bool operator==(const file_stamp&) const = default;
};

class PackStorage {
public:
  class impl;

  PackStorage();  // no archives mounted
  PackStorage(const PackStorage& other);
  PackStorage& operator=(const PackStorage& other);
  virtual ~PackStorage();

  // Mounts the archive at `path`. True when its index could be read, also when
  // it is then dropped for a version already mounted. An index whose counts run
  // past its content throws the memory stream's std::runtime_error.
  bool Add(const char* path);

  // Mounts the archive at `path` as Add does, but refuses also an archive
  // cut short (its last entry block runs past its end) and one whose version
  // is mounted already. Returns "" when the archive is mounted, else why not,
  // for a person: "cannot be opened: ...", "cannot be read: ...",
  // "short: ...", "bad header: ...", "bad index: ..." or "version N is
  // mounted already from <path>". Never throws.
  std::string Mount(const char* path);

  // Fills `out` with file `name` of folder `dir` and returns true, or throws
  // std::runtime_error "数据  : <dir> <name>" when neither a loose file nor an
  // archive holds it. A loose file that cannot be read throws the file
  // stream's error. `dir` and `name` are passed to the archives unchanged.
  bool Open(pack_in& out, const char* dir, const char* name);
  // As above; `source` tells where the file came from, for a person: the
  // loose file's path, or "<dir>/<name> in <archive path>".
  bool Open(pack_in& out, const char* dir, const char* name, std::string& source);

  // Fills `stamp` for the file Open would read now, without reading it;
  // false when neither a loose file nor an archive holds it.
  bool Stamp(const char* dir, const char* name, file_stamp& stamp);

  // Replaces the data folder of every storage (normally "data" beside the
  // program); for tests and tools that run outside a game folder. An empty
  // folder restores the default.
  static void SetDataFolder(const std::string& folder);
  // The data folder in use.
  static std::string GetDataFolder();

private:
  sdk::impl_ptr<impl> impl_;
};

}  // namespace sdk::pack
