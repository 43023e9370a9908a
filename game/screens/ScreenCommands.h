#pragma once

// The script words of the screens. Each object is built on first use (the
// game core builds them all) and registers its word; destroying it removes
// the word again.
//
//   command NAME   the system command NAME (ASCII case ignored; the whole
//                  rest of the line is the name): CONFIG, AUTO, SKIP, SAVE,
//                  LOAD, KEYWORD, MEMORY (the list that replays a memory) or
//                  QUIT, carried out as by a key (ExecuteSystemCommand); any
//                  other name does nothing.
//
//   movie FILE [force]  plays a movie of the data folder (PlayMovie.h).
//   demo logo | ending | date NAME  the screens of DemoScreens.h.
//   actors NAME  the character viewer (ActorView.h).
//
// The words "keyword" and "memory" belong to
// screens not in this build: they take their line, say so in the log and do
// nothing else, so that the script goes on at the next line.

class cSystemCommand {
public:
  class impl;
  static cSystemCommand& Instance();
  // The SystemCommand number of a name of the word "command"; 0 for a name
  // it does not know.
  static int CommandCode(const char* name);
  virtual ~cSystemCommand() = default;
};

class cMovieCommand {
public:
  class impl;
  static cMovieCommand& Instance();
  virtual ~cMovieCommand() = default;
};

class cKeywordCommand {
public:
  static cKeywordCommand& Instance();
  virtual ~cKeywordCommand() = default;
};

class cMemoryCommand {
public:
  static cMemoryCommand& Instance();
  virtual ~cMemoryCommand() = default;
};

class cDemoCommand {
public:
  class impl;
  static cDemoCommand& Instance();
  virtual ~cDemoCommand() = default;
};

class cActorsCommand {
public:
  static cActorsCommand& Instance();
  virtual ~cActorsCommand() = default;
};
