#pragma once
#include <functional>

#include "data/Message.h"
#include "stream/Stream.h"

// The backlog: the last 100 messages the message window has shown, oldest
// first, for the backlog screen and the record "LogData" of a save file.
//
// Record: tag "LogData" (length byte + bytes), i32 LE count n, then n entries
// of four strings (name, code, voice, text; length byte + at most 255 bytes).
// The newest entry is left out when it was added after the turn's snapshot
// (MarkTurnStart): a loaded game runs that turn again, shows the message again
// and adds it once more. An older newest entry (the question before a choice,
// the last page before the map) is written, as nothing shows it again.
//
// Main thread only.
class cLogData {
public:
  class impl;

  static constexpr int kMaxEntries = 100;

  // The process-wide store, built empty on first use.
  static cLogData* Instance();

  virtual void Clear() = 0;
  // Appends a copy; a message with empty text is ignored. An empty code
  // becomes the first three bytes of the voice name; a code beginning with
  // "X" becomes "XXX". Beyond 100 entries the oldest is dropped.
  virtual void Add(const message_t& message) = 0;
  // Entry index (0 = oldest); four empty strings when out of range.
  virtual void Get(int index, message_t& out) = 0;
  virtual int Count() = 0;
  // The run loop's turn has begun (its snapshot was just taken): the entries
  // so far are older than it.
  virtual void MarkTurnStart() = 0;
  // Writes the record: every entry, less the newest when it was added since
  // the last MarkTurnStart.
  virtual void Save(sdk::stream::stream_out& out) = 0;
  // Replaces the entries with a record (all of them older than the turn). A
  // wrong tag throws std::runtime_error "cLogData::impl::Load:101", a record
  // cut short the stream's error; either way nothing changes. An entry with
  // empty text ends the record; of more than 100 entries the last 100 are
  // kept.
  virtual void Load(sdk::stream::stream_in& in) = 0;
  // Reads the record as Load does but changes nothing: the function returned
  // applies it (Load is Decode(in)()) and does not throw.
  virtual std::function<void()> Decode(sdk::stream::stream_in& in) = 0;

protected:
  ~cLogData() = default;
};
