// The read-line log: which line indexes of each script the player has read.
//
// One program-wide read table maps script names (case-insensitive) to
// merged, inclusive ranges of line indexes. Each running script has one
// ScriptLogger, shared by copies of its frame: it holds a working copy of its
// script's ranges plus an open run (smallest to largest index read since the
// last flush). Flush files the run, merges and stores the ranges into the
// table. IsRead counts flushed ranges only.
//
// Main thread only.
#pragma once

#include "smart_ptr.h"
#include "stream/Stream.h"

namespace sdk::script {

class ScriptLogger {
public:
  class impl;

  ScriptLogger();
  virtual ~ScriptLogger();

  // Flushes and clears the log, then points it at script name and copies
  // the table's ranges for that name.
  void SetScript(const char* name);
  // Widens the open run to take in line.
  void AddLine(int line);
  // Files the open run, merges with the table's ranges for the name and
  // stores the result there (not when the name or the ranges are empty).
  void Flush();
  // Whether a flushed range of this log contains line.
  bool IsRead(int line);

  // Writes the read table as the record "ReadData":
  //   string "ReadData", u32 S, S x (string name, u32 R, R x (i32 first, i32 last)).
  static void Save(sdk::stream::stream_out& out);
  // Replaces the read table with a record read from in. A wrong tag throws
  // std::runtime_error "ScriptLogger::Load:236"; a count larger than the
  // bytes left throws "ScriptLogger::Load:243". On any failure the table
  // keeps its old content.
  static void Load(sdk::stream::stream_in& in);

private:
  sdk::impl_ptr<impl> impl_;
};

}  // namespace sdk::script
