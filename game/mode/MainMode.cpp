/*
 * Runs one turn: AddLine gathers the step's lines into a message, and Run drives the scene, text
 * and sound singletons through a frame loop that composes a new frame only when something may have
 * changed. Config decides the skip, auto-wait and label behaviour, and each shown message enters
 * the backlog.
 */
#include "mode/MainMode.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/SystemCommand.h"
#include "core/Timer.h"
#include "data/Config.h"
#include "data/LogData.h"
#include "mode/ScreenImage.h"
#include "scene/ScreenView.h"
#include "scene/TextView.h"
#include "sound/SoundAction.h"
#include "strings/Strings.h"

namespace {
// The sound channel whose playback auto mode waits on.
constexpr eSoundChannel kVoiceChannel = 3;
}

cStateBase* cMainMode::Create(bool alreadyRead) { return new cMainMode(alreadyRead); }

// These add to the defaults of cGameBase, so Enter, left click and Down all advance.
cMainMode::cMainMode(bool read) : alreadyRead(read) {
  BindKey(KEY_LBUTTON_DOWN, SystemCommand::ADVANCE);
  BindKey(KEY_DOWN, SystemCommand::ADVANCE);
  BindKey(KEY_UP, SystemCommand::LOG);
  BindKey(KEY_PAGE_UP, SystemCommand::LOG);
  MapShortcuts("sys_shortcut.mng");
}

void cMainMode::AddLine(const char* line) {
  // "N:v1.ogg:c" sets name "N", voice "v1.ogg", code "c" and drops the text gathered so far.
  if (std::strchr(line, ':') != nullptr) {
    const std::vector<std::string> fields = sdk::strings::Split(line, ":");
    message.name = fields.size() > 0 ? fields[0] : std::string();
    message.voice = fields.size() > 1 ? fields[1] : std::string();
    message.code = fields.size() > 2 ? fields[2] : std::string();
    message.text.clear();
    return;
  }
  // The first text line joins without a leading newline.
  if (!message.text.empty()) message.text += "\n";
  message.text += line;
}

void cMainMode::Run() {
  // An unread turn ends skip mode unless Config allows skipping unread text.
  if (!alreadyRead && !Config.skipUnread) ClearSkipMode();
  cScreenView* scene = cScreenView::Instance();
  cTextView* text = cTextView::Instance();
  cSoundAction* sound = cSoundAction::Instance();

  const bool sceneStarted = scene->Start();
  const bool textShown = text->Show(message, !IsSkipping(), alreadyRead);
  const bool voiceAtStart = sound->IsPlaying(kVoiceChannel);
  // With neither scene nor text to show, the turn ends without a backlog entry.
  if (!sceneStarted && !textShown) return;

  // The text length in bytes is halved, so 40 bytes pass 20.
  const int wait = Config.GetAutoWait(static_cast<int>(message.text.size() / 2));
  cLogData::Instance()->Add(message);
  cTimer timer;
  // The quick save and load buttons are hidden in view mode.
  ShowSpot(SystemCommand::QSAVE, !IsViewMode());
  ShowSpot(SystemCommand::QLOAD, !IsViewMode());
  SetActive(textShown);

  // The frame last composed: it is composed again only when something in it
  // may have changed (a command ran, the scene or text moves, the spots'
  // look or the indicator's frame changed).
  bool composed = false;
  // The last Render results; while either is true the loop composes every pass and never calls
  // Wait.
  bool sceneBusy = false;
  bool typing = false;
  struct look_t {
    int focus;
    bool active, label;
    bool operator==(const look_t&) const = default;
  } shown{};
  while (Update()) {
    SetShowLabel(!Config.noPopupHelp);
    const int command = GetCommand();
    ExecuteSystemCommand(command);
    const bool skipping = IsSkipping();
    const bool autoMode = IsAutoMode();
    const bool active = textShown && !skipping && !autoMode;
    SetActive(active);
    if (skipping) {
      text->Finish();
      scene->Finish();
    }
    const look_t look{GetFocus(), active, !Config.noPopupHelp};
    // A false result from text->SkipTurn also forces a new frame.
    if (!composed || command != 0 || sceneBusy || typing || look != shown ||
        !text->SkipTurn(true, skipping, autoMode)) {
      sceneBusy = scene->Render(ScreenImage);
      typing = text->Render(ScreenImage, true, skipping, autoMode);
      Present(ScreenImage, true);
      composed = true;
      shown = look;
    }

    // Without text, the turn ends as soon as the scene stops animating.
    if (!textShown && !sceneBusy) break;
    // Skip mode leaves after one composed frame, with text and scene already finished.
    if (skipping) break;
    // The first advance completes the typing; the next finishes the scene and ends the turn.
    if (command == SystemCommand::ADVANCE) {
      if (typing) {
        text->Finish();
      } else {
        scene->Finish();
        break;
      }
    }
    if (autoMode && !typing) {
      if (voiceAtStart) {
        if (!sound->IsPlaying(kVoiceChannel)) break;
      } else if (timer.Elapsed() > wait) {
        break;
      }
    }
    // Wait runs only when idle, so animation and typing render each pass with only the 1 ms sleep
    // inside Update.
    if (!sceneBusy && !typing) Wait();
  }
  // Runs on every loop exit, including Update returning false, but not after the early return or
  // an exception.
  scene->End();
  text->Clear();
}
