#pragma once
#include "core/StateBase.h"
#include "data/Message.h"
#include "mode/GameBase.h"

// The main reading mode: the state of every turn. While the interpreter runs
// the turn's step, AddLine gathers its text lines into one message; Run then
// starts the scene's animations, shows the message in the message window,
// enters it in the backlog and runs the frame loop until the player
// advances, auto or skip mode moves on, or the game breaks off.
//
// Lines: one holding ":" is a header "name:voice:code" (missing fields
// empty, further fields ignored) that also discards the text gathered so far;
// any other line is text, joined to the text before it by "\n".
//
// Keys, over the defaults of cGameBase: left click and Down advance, Up and
// Page Up open the backlog. The shortcut bar of "sys_shortcut.mng" maps its
// buttons onto the spots of their system commands; a click on a button runs
// its command, a click anywhere else advances.
//
// Auto mode moves on after autoWaitPerPage * 100 + autoWaitPerChar * 10 *
// (text bytes / 2) ms from the page start, or, when a voice was playing at the
// start, once the voice ends; in both cases only after the text is complete.
//
// Errors of the scene, the message window and the screens opened by commands
// pass out of Run; a missing "sys_shortcut.mng" fails the construction.
class cMainMode : public cStateBase, public cGameBase {
public:
  explicit cMainMode(bool alreadyRead);
  ~cMainMode() override = default;

  void AddLine(const char* line) override;
  void Run() override;

  // A new state (owned by the caller); alreadyRead tells whether the turn's
  // first line was read before.
  static cStateBase* Create(bool alreadyRead);

  // The message gathered so far.
  const message_t& GetMessage() const { return message; }

private:
  message_t message;
  bool alreadyRead;
};
