// File streams over POSIX files.
//
// Each failing call is written to the diagnostic log (the inner error, then
// "\tFILE_PATH: <path>") and then reported as std::runtime_error with the
// stream's own location text. Paths are CP936 and may use "\" or "/".
//
// Copies share one open file (one descriptor and one file position); the last
// copy to go closes it. A file_out is complete on disk once it is destroyed.
// Sizes and positions are signed 32-bit: files of 2 GiB or more are refused.
#pragma once

#include "smart_ptr.h"
#include "stream/Stream.h"

namespace sdk::stream {

class stream_file : public virtual stream_base {
 public:
  class impl;

  // Holds the path; opens nothing.
  explicit stream_file(const char* path);

  // Opens for reading: the file must exist; it is shared for reading only (a
  // file held by a file_out cannot be opened). A file of 2 GiB or more is
  // refused. Failure: "stream_file::OpenRead:55".
  void OpenRead();
  // Creates the file or empties an existing one; shared with nobody while open.
  // Failure: "stream_file::OpenWrite:56".
  void OpenWrite();

  int GetSize() override;    // file size; 0 when it cannot be read
  int GetRemain() override;  // size minus position (negative past the end)
  int GetPos() override;     // position; 0 when it cannot be read
  // A position before the start or past the 32-bit range: "stream_file::Seek:60".
  void Seek(int offset) override;
  // A position before the start: "stream_file::SetPos:61". Past the end is allowed.
  void SetPos(int position) override;

 protected:
  // Out of line, so that the impl is released only where it is complete.
  ~stream_file();
  sdk::smart_ptr<impl> impl_;
};

class file_in : public stream_in, public stream_file {
 public:
  // Opens the file for reading (OpenRead); throws when it cannot.
  explicit file_in(const char* path);
  virtual ~file_in() = default;

  // Reads exactly `count` bytes. Fewer bytes left in the file, or a failed read,
  // is an error "file_in::Read:62"; the position is then left where it was.
  void Read(void* destination, unsigned count) override;
};

class file_out : public stream_out, public stream_file {
 public:
  // Creates or empties the file (OpenWrite); throws when it cannot.
  explicit file_out(const char* path);
  virtual ~file_out() = default;

  // Writes all `count` bytes, unbuffered. Failure, or a file that would pass
  // 2 GiB: "file_out::Write:63".
  void Write(const void* source, unsigned count) override;
};

}  // namespace sdk::stream
