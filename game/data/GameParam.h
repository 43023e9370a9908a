#pragma once
#include <cstdint>
#include <functional>

#include "stream/Stream.h"

// The game variables: three banks of 1000 unsigned 32-bit values.
// - L, per play-through, saved with every save slot; slot 0 is "RESULT".
// - G, global; a name declared there is stored (and read in expressions) as
//   "$" + name.
// - F, global, the seen flags; stored as "@" + name.
// G and F are kept in "static.dat". Names are declared by the script word
// "data" (bank letter, slot 1..999, name) and compared byte by byte; values
// are stored as u32 and read as signed 32-bit.
//
// It also keeps named colours (names without case), the chapter text and the
// version and date texts of the word "info", and it is the script command of
// the words "?", "data", "color", "reset", "view", "chapter" and "info".
//
// Main thread only.
class cGameParam {
public:
  class impl;

  // The process-wide variables, built on first use; building them registers
  // their seven script words.
  static cGameParam* Instance();

  // Writes a declared variable (as an expression assignment does).
  // Undeclared: std::runtime_error "未定义的识别子「<name>」".
  virtual void Set(const char* name, int value) = 0;
  // Evaluate, with `fallback` for any exception.
  virtual int TryEvaluate(const char* expression, int fallback) = 0;
  // The value of an integer expression over these variables (a bare name
  // gives its value); the calculator's and the lookup's errors pass on.
  virtual int Evaluate(const char* expression) = 0;
  // Sets "@" + name to 1 when that name is declared; otherwise nothing.
  virtual void SetFlag(const char* name) = 0;
  // The chapter text; valid until the chapter changes.
  virtual const char* GetChapter() = 0;
  // The colour declared under `name` (any case), else `fallback`.
  virtual uint32_t GetColour(const char* name, uint32_t fallback) = 0;
  // The two texts of the word "info"; valid until it runs again.
  virtual const char* GetVersion() = 0;
  virtual const char* GetDate() = 0;
  // The per-save record: "ParamData", bank L (4000 bytes LE), the chapter
  // (length byte + at most 255 bytes). Load of a wrong tag throws
  // std::runtime_error "cGameParam::impl::Load:263", of a record cut short the
  // stream's error; either way nothing changes.
  virtual void Save(sdk::stream::stream_out& out) = 0;
  virtual void Load(sdk::stream::stream_in& in) = 0;
  // Reads the record as Load does but changes nothing: the function returned
  // applies it (Load is Decode(in)()) and does not throw.
  virtual std::function<void()> Decode(sdk::stream::stream_in& in) = 0;
  // The global record (body of "static.dat"): "ParamData", bank G, bank F
  // (8010 bytes). A wrong tag throws "cGameParam::impl::LoadStatic:281" and
  // changes nothing.
  virtual void SaveStatic(sdk::stream::stream_out& out) = 0;
  virtual void LoadStatic(sdk::stream::stream_in& in) = 0;

protected:
  ~cGameParam() = default;
};
