#pragma once
// The reader of one archive file.
//
// Open takes the archive's version, table and index into memory and keeps the
// file open; every Read reads one block and deciphers it into a pack_in. A Read
// that finds the file deleted or replaced by a rename opens the path again.
// Copies share one state (index and cipher); one PackFile and its copies serve
// one thread at a time. Lookups fold ASCII letters (sdk::strings::str_lessi)
// and binary-search each directory's entries in their stored order.

#include <cstdint>
#include <string>

#include "pack/PackIn.h"
#include "smart_ptr.h"

namespace sdk::pack {

class PackFile {
public:
  class impl;

  PackFile();  // empty; the state is made on first use
  PackFile(const PackFile& other);
  PackFile& operator=(const PackFile& other);
  virtual ~PackFile();

  // Reads the header and the index of the archive at `path` (CP936). True on
  // success. Starts afresh on every call. An index whose counts run past its
  // content throws the memory stream's std::runtime_error. On false, `why`
  // (when given) gets the reason for a person, beginning with one of
  // "cannot be opened", "cannot be read", "short", "bad header", "bad index".
  bool Open(const char* path, std::string* why = nullptr);

  // After a successful Open: true when the entry block that lies last in the
  // file ends within the file, so that the file is not cut short. On false,
  // `why` gets the reason ("short: ..." or "bad index: ...").
  bool CheckDataEnd(std::string& why);

  // Fills `out` with entry `name` of directory `dir`. False when the entry is
  // not listed, or its block cannot be read (content of `out` then undefined).
  bool Read(pack_in& out, const char* dir, const char* name);
  // True when entry `name` of directory `dir` is listed (nothing is read).
  bool Has(const char* dir, const char* name);

  // The version that Open read (0 before).
  unsigned long GetVersion() const;
  // The path given to Open.
  const std::string& GetPath() const;

private:
  sdk::impl_ptr<impl> impl_;
};

}  // namespace sdk::pack
