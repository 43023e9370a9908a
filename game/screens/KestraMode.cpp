/*
 * Runs the kestra state. The player pages through the block's statements and must pick, on the
 * keyword screen, the keyword a statement names in HIT before the gauge fills. The constructor
 * binds keys and loads the gauge, frame and spots, and AddLine feeds script lines into block. Run
 * then loops over the statements, growing the gauge toward target after each wrong pick. It ends
 * on a right pick, a cancel or a full gauge. The parameter KESTRA carries the gauge between runs,
 * and RESULT tells whether the pick succeeded.
 */
#include "screens/KestraMode.h"

#include <algorithm>
#include <cstdint>

#include "core/GameCore.h"
#include "core/SystemCommand.h"
#include "core/Timer.h"
#include "data/GameParam.h"
#include "graphic/blend/Blend.h"
#include "mode/ScreenImage.h"
#include "mode/SpotMapper.h"
#include "scene/ImageAction.h"
#include "scene/ImageView.h"
#include "scene/ScreenView.h"
#include "scene/TextView.h"
#include "screens/KeywordMode.h"
#include "sound/SoundAction.h"

namespace {
constexpr int kActorLayer = 1;
constexpr int kPictureLayer = 10;
constexpr int kCutInLayer = 11;
constexpr eSoundChannel kMusic = 0;
constexpr eSoundChannel kVoice = 3;
constexpr int kGrowthMs = 8;  // one pixel of gauge growth

void SystemSound(const std::string& name) { cModeBase::PlaySystemSE(name.c_str(), false); }
// Queues a move of zero offsets for the layer, used between the real moves.
void Still(int layer) { cImageAction::Instance()->AddMove(layer, 0, 0, 0, 0, 0, false); }
}  // namespace

cStateBase* cKestraMode::Create() { return new cKestraMode; }

cKestraMode::cKestraMode() {
  for (eKeyCode key : {KEY_RIGHT, KEY_PAGE_DOWN, KEY_WHEEL_DOWN}) BindKey(key, SystemCommand::NEXT);
  for (eKeyCode key : {KEY_LEFT, KEY_PAGE_UP, KEY_WHEEL_UP}) BindKey(key, SystemCommand::BACK);
  BindKey(KEY_ESCAPE, SystemCommand::CANCEL);
  for (eKeyCode key : {KEY_TAB, KEY_BACKSPACE, KEY_RBUTTON_UP}) BindKey(key, SystemCommand::KEYWORD);
  for (eKeyCode key : {KEY_SPACE, KEY_ENTER, KEY_LBUTTON_DOWN}) BindKey(key, SystemCommand::ADVANCE);
  SetFocusLink(SystemCommand::NEXT, KEY_UP, SystemCommand::KEYWORD);
  SetFocusLink(SystemCommand::BACK, KEY_UP, SystemCommand::KEYWORD);
  SetFocusLink(SystemCommand::KEYWORD, KEY_UP, SystemCommand::CANCEL);
  SetFocusLink(SystemCommand::CANCEL, KEY_DOWN, SystemCommand::KEYWORD);

  cSpotMapper mapper(this);
  mapper.Load("sys_kestra.mng");
  MapSystemSpots(mapper);
  // gaugePos is filled by GAUGE and then overwritten with FRAME's position, so the frame's
  // position places the gauge.
  mapper.GetLayer("GAUGE", gauge, gaugePos, gaugeSize);
  mapper.GetImage("GAUGE2", gauge2);
  mapper.GetImagePos("FRAME", frame, gaugePos);
}

cKestraMode::~cKestraMode() = default;

void cKestraMode::AddLine(const char* text) {
  // A null text reads as an empty line, which the block ignores.
  switch (block.Add(text ? text : "")) {
    case cKestraBlock::MODE:
      // Nothing enables leaving again.
      if (block.noCancel) EnableSpot(SystemCommand::CANCEL, false);
      break;
    case cKestraBlock::BASE:
      cImageView::Instance()->Clear();
      cImageView::Instance()->Assign(0, ("*" + block.base).c_str());
      break;
    default:
      break;
  }
}

void cKestraMode::Run() {
  cGameParam* param = cGameParam::Instance();
  cSoundAction* sound = cSoundAction::Instance();
  cScreenView* screen = cScreenView::Instance();
  cTextView* text = cTextView::Instance();
  // RESULT starts at 0, so every exit except a right pick leaves it at 0.
  param->Set("RESULT", 0);
  int g = param->Evaluate("KESTRA");
  sound->StopAll();
  PlayStart();
  sound->SetVolume(kMusic, 0);
  sound->Play(kMusic, block.bgm.c_str(), true);
  sound->Fade(kMusic, 100, 4000);

  const int W = gaugeSize[0];
  const int half = W / 2;
  // A stored value of W or more is pulled back to W - 1, so the full-gauge check does not end the
  // run on its first frame.
  if (g >= W) g = W - 1;
  int target = g;
  // Each wrong pick raises the target by a fifth of the width plus one. With W 200 the step is 41,
  // so five wrong picks from 0 reach 205 and fill the gauge.
  const int step = W / 5 + 1;
  cTimer growth, blink;
  int i = 0;
  while (Update()) {
    const int n = static_cast<int>(block.statements.size());
    // An empty block ends the state at once, leaving RESULT at 0.
    if (n == 0) return;
    const int last = n - 1;
    // Keeps i in range after a BACK at the first statement or a NEXT at the last.
    i = std::clamp(i, 0, last);
    EnableSpot(SystemCommand::NEXT, i < last);
    EnableSpot(SystemCommand::BACK, i > 0);
    const data_t& s = block.statements[i];
    cImageView::Instance()->Assign(kActorLayer, s.image.c_str());
    screen->Start();
    text->Show(s, true, false);
    blink.Reset();
    bool next = false;
    while (!next && Update()) {
      SetActive(true);
      const bool a1 = screen->Render(ScreenImage);
      const bool a2 = text->Render(ScreenImage, false, false, false);
      // The stopwatch restarts only in a frame that grows, so frames shorter
      // than a pixel's time still add up.
      if (g < target && growth.Elapsed() >= kGrowthMs) {
        // For example, 20 ms since the last growth adds 20 / 8 = 2 pixels, never going past
        // target.
        g = std::min(target, g + growth.Elapsed() / kGrowthMs);
        growth.Reset();
      }
      // The white blink over the empty part shows once the gauge passes half on a statement with a
      // HIT, or always in NoCancel mode. While it shows, the loop never idles, so the blink keeps
      // moving.
      const bool veil = (g > half && !s.hit.empty()) || block.noCancel;
      DrawGauge(g, veil, blink.Elapsed());
      Present(ScreenImage, true);
      // A full gauge stops the music, plays the game-over scene and starts the core at
      // "_gameover".
      if (g >= W) {
        sound->Stop(kMusic);
        PlayGameOver();
        cGameCore::Instance()->Start("_gameover");
        return;
      }
      const int c = GetCommand();
      // ADVANCE moves on only before the last statement. NEXT always does, and the clamp then
      // keeps i on the last one.
      if ((c == SystemCommand::ADVANCE && i < last) || c == SystemCommand::NEXT) {
        ++i;
        next = true;
      } else if (c == SystemCommand::BACK) {
        --i;
        next = true;
      } else if (c == SystemCommand::CANCEL && !block.noCancel) {
        // Leaving stores the gauge in KESTRA for the next run.
        param->Set("KESTRA", g);
        sound->Stop(kMusic);
        SystemSound("sys_se10.ogg");
        return;
      } else if (c == SystemCommand::KEYWORD) {
        SystemSound("sys_se14.ogg");
        const std::string name = cKeywordMode::OpenSelect();
        // An empty name, meaning nothing was picked, changes nothing.
        if (!name.empty()) {
          const bool ok = name == s.hit;
          PlayCutIn(ok);
          if (ok) {
            param->Set("KESTRA", g);
            param->Set("RESULT", 1);
            return;
          }
          target += step;
          // Resetting the stopwatch keeps the time before the wrong pick from counting as growth,
          // and the blink starts again.
          growth.Reset();
          blink.Reset();
        }
      }
      // Idles only when neither view animates, no veil shows and the statement stays the same.
      if (!next && !a1 && !a2 && !veil) Wait();
    }
    screen->End();
    text->Clear();
  }
}

// GAUGE2 is drawn at full width first, then GAUGE from column g to the right edge over it. The
// left g columns therefore show GAUGE2, and the veil covers the same right part as GAUGE.
void cKestraMode::DrawGauge(int g, bool veil, int blinkMs) {
  const int x = gaugePos[0], y = gaugePos[1], W = gaugeSize[0], H = gaugeSize[1];
  // Columns left of the picture look as column 0 does; keeps W - g in range
  // for any stored value.
  g = std::clamp(g, 0, std::max(W, 0));
  sdk::graphic::BlendBlt(ScreenImage, gauge2, x, y, W, H);
  sdk::graphic::BlendBlt(ScreenImage, gauge, x + g, y, W - g, H, g, 0);
  if (veil) {
    // The blink level is a triangle wave with a 1024 ms period that peaks at 255 near 510 ms. At
    // 600 ms t is 300, which folds to 511 - 300 = 211.
    int t = (blinkMs / 2) % 512;
    if (t > 255) t = 511 - t;
    sdk::graphic::BlendFill(ScreenImage, 0xFFFFFF, x + g, y, W - g, H, t);
  }
  sdk::graphic::BlendBlt(ScreenImage, frame, x, y);
}

// Renders until nothing moves and ms has passed, whichever comes later, then ends the view.
void cKestraMode::Animate(int ms) {
  cScreenView* screen = cScreenView::Instance();
  screen->Start();
  cTimer timer;
  while (Update()) {
    const bool moving = screen->Render(ScreenImage);
    if (!moving && timer.Elapsed() > ms) break;
    Present(ScreenImage, true);
  }
  screen->End();
}

void cKestraMode::PlayStart() {
  cImageView* view = cImageView::Instance();
  cImageAction* action = cImageAction::Instance();
  SetActive(false);
  view->Assign(kPictureLayer, "kestra_start.png");
  // The picture starts one screen width to the left. Two moves of 800 with two zero moves between
  // them bring it in, hold it, and take it out to the right, at step 500.
  view->MovePos(kPictureLayer, -800, 0);
  action->AddMove(kPictureLayer, 800, 0, 0, 0, 0, true);
  Still(kPictureLayer);
  Still(kPictureLayer);
  action->AddMove(kPictureLayer, 800, 0, 0, 0, 0, true);
  action->SetStep(500);
  SystemSound("SE_211");
  Animate(2000);
}

void cKestraMode::PlayCutIn(bool success) {
  cImageView* view = cImageView::Instance();
  cImageAction* action = cImageAction::Instance();
  cSoundAction* sound = cSoundAction::Instance();
  // Ends the statement's view for the scene and starts it again at the end, so Run's frame loop
  // goes on rendering.
  cScreenView::Instance()->End();
  SetActive(false);
  sound->Stop(kVoice);
  // The music is silent during the scene. On failure it fades back to 100 over 5000; on success it
  // stops.
  sound->SetVolume(kMusic, 0);
  // Without a CUTIN value the cut-in is skipped and only the result picture plays.
  if (!block.cutIn.empty()) {
    view->Assign(kCutInLayer, "kestra_cutin");
    view->Assign(kPictureLayer, block.cutIn.c_str());
    view->SetPosX(kPictureLayer, 2, 800);
    view->SetPosY(kPictureLayer, 2, 600);
    view->MovePos(kPictureLayer, -800, 0);
    action->AddMove(kPictureLayer, 800, 0, 0, 0, 0, true);
    Still(kPictureLayer);
    Still(kPictureLayer);
    action->SetStep(300);
    SystemSound(block.cutIn);
    Animate(1000);
    view->Assign(kPictureLayer, "");
    view->Assign(kCutInLayer, "");
  }
  if (success) {
    sound->Stop(kMusic);
    view->Assign(kPictureLayer, "kestra_sccess.png");
    view->SetPosY(kPictureLayer, 1, 600);
    action->AddMove(kPictureLayer, 0, -350, 0, 0, 0, true);
    action->SetStep(300);
    SystemSound("SE_040");
  } else {
    sound->Fade(kMusic, 100, 5000);
    view->Assign(kPictureLayer, "kestra_fail.png");
    view->SetPosY(kPictureLayer, 1, 0);
    view->MovePos(kPictureLayer, 0, -600);
    action->AddMove(kPictureLayer, 0, 600, 0, 0, 0, true);
    action->SetStep(800);
    SystemSound("SE_202");
  }
  Animate(1500);
  view->Assign(kPictureLayer, "");
  cScreenView::Instance()->Start();
}

// Runs before Run starts "_gameover". The over picture drops in from above only when the block has
// a CUTIN, and the image view is cleared either way.
void cKestraMode::PlayGameOver() {
  cImageView* view = cImageView::Instance();
  cImageAction* action = cImageAction::Instance();
  cSoundAction* sound = cSoundAction::Instance();
  cScreenView::Instance()->End();
  SetActive(false);
  sound->Stop(kVoice);
  sound->SetVolume(kMusic, 0);
  if (!block.cutIn.empty()) {
    view->Assign(kPictureLayer, "kestra_over.png");
    view->MovePos(kPictureLayer, 0, -600);
    action->AddMove(kPictureLayer, 0, 600, 0, 0, 0, true);
    Still(kPictureLayer);
    Still(kPictureLayer);
    action->SetStep(300);
    SystemSound("SE_307");
    Animate(4000);
    view->Assign(kPictureLayer, "");
  }
  view->Clear();
}
