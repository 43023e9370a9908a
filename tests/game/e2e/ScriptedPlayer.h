#pragma once
// A scripted main window that plays the sample game through a plan of
// actions, with the shorthands the end-to-end tests share.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Clock.h"
#include "core/GameCoreImpl.h"
#include "core/ScriptedWindow.h"
#include "data/LogData.h"
#include "graphic/ImageUtil.h"
#include "mode/MainMode.h"
#include "mode/SelectMode.h"
#include "screens/KestraMode.h"

namespace sample_play {

using sdk::graphic::Image;

inline std::uint64_t HashOf(const Image& image) {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(image.Data()), static_cast<size_t>(image.Size())));
}

inline bool Begins(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The player works through a plan of actions. Each action is asked at every
// pump for the frame to send; nothing means it is done and the next one is
// asked in the same pump. When the plan is done the game quits.
class Player : public cScriptedWindow {
public:
  using action_t = std::function<std::optional<frame_t>()>;

  Player() { KeepFrames(false); }

  bool Pump() override {
    if (PumpCount() < kFrameLimit) {
      while (!plan.empty()) {
        if (std::optional<frame_t> frame = plan.front()()) {
          Add(*frame);
          break;
        }
        plan.pop_front();
      }
    }
    return cScriptedWindow::Pump();
  }
  void Present(const Image& frame) override {
    cScriptedWindow::Present(frame);
    ticks.push_back(GetTickMs());
    hashes.push_back(HashOf(frame));
    sdk::graphic::Copy(last, frame);
  }

  static constexpr size_t kFrameLimit = 20000;
  std::deque<action_t> plan;
  std::vector<std::uint32_t> ticks;  // clock at each presented frame
  std::vector<std::uint64_t> hashes;
  Image last;                        // the last presented frame
};

inline cStateBase* State() { return static_cast<cGameCore::impl*>(cGameCore::Instance())->GetState(); }
inline bool InChoice() { return dynamic_cast<cSelectMode*>(State()) != nullptr; }
inline bool InMiniGame() { return dynamic_cast<cKestraMode*>(State()) != nullptr; }
inline bool Reading() { return dynamic_cast<cMainMode*>(State()) != nullptr; }
inline std::string Newest() {
  message_t m;
  cLogData::Instance()->Get(cLogData::Instance()->Count() - 1, m);
  return m.text;
}

// Actions.
inline Player::action_t Send(cScriptedWindow::frame_t frame) {
  auto sent = std::make_shared<bool>(false);
  return [=]() -> std::optional<cScriptedWindow::frame_t> {
    if (*sent) return std::nullopt;
    *sent = true;
    return frame;
  };
}
inline Player::action_t Click(std::pair<int, int> at) { return Send({KEY_LBUTTON_DOWN, at.first, at.second}); }
inline Player::action_t Idle(int frames) {
  auto left = std::make_shared<int>(frames);
  return [=]() -> std::optional<cScriptedWindow::frame_t> {
    if (*left == 0) return std::nullopt;
    --*left;
    return cScriptedWindow::frame_t{};
  };
}
inline Player::action_t IdleFor(std::uint32_t ms) {
  auto until = std::make_shared<std::optional<std::uint32_t>>();
  return [=]() -> std::optional<cScriptedWindow::frame_t> {
    if (!*until) *until = GetTickMs() + ms;
    if (static_cast<std::int32_t>(GetTickMs() - **until) >= 0) return std::nullopt;
    return cScriptedWindow::frame_t{};
  };
}
inline Player::action_t Do(std::function<void()> check) {
  return [=]() -> std::optional<cScriptedWindow::frame_t> {
    check();
    return std::nullopt;
  };
}
// Reads on, a click every other frame (Esc in the mini game, which leaves
// it), until done(). The default point is away from every button; another
// one can pick in a screen that a page opens.
inline Player::action_t ReadUntil(std::function<bool()> done, std::pair<int, int> at = {400, 100}) {
  auto turn = std::make_shared<int>(0);
  return [=]() -> std::optional<cScriptedWindow::frame_t> {
    if (done()) return std::nullopt;
    if (++*turn % 2 != 0) return cScriptedWindow::frame_t{};
    if (InMiniGame()) return cScriptedWindow::frame_t{KEY_ESCAPE};
    return cScriptedWindow::frame_t{KEY_LBUTTON_DOWN, at.first, at.second};
  };
}

// ReadUntil whose turns without a click send joystick button 2, the key map's
// CANCEL: reading ignores it, the ending roll and the character viewer end on
// it.
inline Player::action_t ReadPastTheEnding(std::function<bool()> done) {
  auto turn = std::make_shared<int>(0);
  return [=]() -> std::optional<cScriptedWindow::frame_t> {
    if (done()) return std::nullopt;
    if (++*turn % 2 == 0) return cScriptedWindow::frame_t{KEY_LBUTTON_DOWN, 400, 100};
    return cScriptedWindow::frame_t{static_cast<eKeyCode>(KEY_JOY_BUTTON1 + 1)};
  };
}

}  // namespace sample_play
