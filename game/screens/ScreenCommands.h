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
//   keyword NAME       shows the notice of keyword NAME when its variable is
//                      below 1, then sets it to 1
//   keyword keep NAME  NAME := 1;  keyword end NAME  NAME := 2 (no notice)
//   memory             the memories list that replays a memory; it cannot be
//                      closed while a memory is new ("RESULT" 0 on a replay,
//                      1 on a close)
//   memory NAME        NAME := 1, with the still notice when it was below 1
//   memory open NAME   NAME := 2 and "$" + NAME := 2, with the animated notice
//                      when NAME was below 2; "keep" the same without notice.
//                      An undeclared NAME or "$" + NAME writes neither.
// "keep", "end" and "open" ignore ASCII case; a word with its argument
// missing does nothing; words beyond those used are ignored. Errors of the
// variables and the screens pass on.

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
  class impl;
  static cKeywordCommand& Instance();
  virtual ~cKeywordCommand() = default;
};

class cMemoryCommand {
public:
  class impl;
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
