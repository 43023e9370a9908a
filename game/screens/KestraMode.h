#pragma once
#include "core/StateBase.h"
#include "mode/GameBase.h"
#include "screens/KestraBlock.h"

// The mini-game state of the word "kestra": statements shown one at a time
// in the message window, against which the player presents keywords while a
// gauge fills. The block's lines:
//   name:voice:code   the header of the next statement (missing pieces
//                     empty);
//   KEY=value         an option (key in any case; no value: ignored):
//                     IMG the next statement's picture on scene layer 1;
//                     HIT the variable name of the keyword that breaks it;
//                     CUTIN a picture of "system" and system sound played
//                     before every answer; BGM the music; MODE "NoCancel"
//                     (any case) forbids leaving for good; BASE empties the
//                     scene, shows "*"value on layer 0 and drops the
//                     statements gathered so far;
//   any other text    the statement's one line of text.
// The gauge lives in the variable "KESTRA" in pixels of the width W of the
// layer "GAUGE" of "sys_kestra.mng" (folder "system"); "GAUGE2" is its filled
// look and "FRAME" is drawn over both, all three at one place (FRAME's, else
// GAUGE's). A wrong keyword raises the gauge's target by W / 5 + 1; it grows
// 1 pixel per 8 ms. A full gauge ends the game: the script "_gameover"
// starts. The right keyword (the statement's HIT, byte for byte) sets
// "RESULT" 1 and stores the gauge; leaving (CANCEL) stores it with "RESULT"
// 0. Keys: right, Page Down, wheel down NEXT; left, Page Up, wheel up BACK;
// Esc CANCEL; Tab, Backspace, the right button KEYWORD (the keyword list in
// its choosing form); Space, Enter, the left button the next statement.
// Errors of the data and of an undeclared "KESTRA" pass on.
class cKestraMode : public cStateBase, public cGameBase {
public:
  using data_t = cKestraBlock::data_t;

  cKestraMode();
  ~cKestraMode() override;

  void AddLine(const char* line) override;
  void Run() override;

  // A new state (owned by the caller).
  static cStateBase* Create();

private:
  void PlayStart();
  void PlayCutIn(bool success);
  void PlayGameOver();
  // Renders the scene until nothing moves and more than ms have passed.
  void Animate(int ms);
  void DrawGauge(int g, bool veil, int blinkMs);

  cKestraBlock block;
  sdk::graphic::Image gauge, gauge2, frame;
  int gaugePos[2] = {0, 0};
  int gaugeSize[2] = {0, 0};
};
