#pragma once
// Random input for the soak: a table of weighted actions, each of which
// appends a few scripted frames (clicks, keys, wheel turns, a held Ctrl, idle
// frames). Clicks aim at the game's buttons, the "#mask" layers of the frame
// sets listed in kButtonSets, as often as at any point of the screen. A new
// screen joins by adding its frame set there or a row to Actions().
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ScriptedWindow.h"
#include "data/GameData.h"

namespace soak {

using frame_t = cScriptedWindow::frame_t;

// A small generator of its own, so that a seed names the same input on every
// platform.
class Random {
public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n - 1; 0 for n <= 0.
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  int Between(int low, int high) { return low + Below(high - low + 1); }
  bool Chance(int percent) { return Below(100) < percent; }

private:
  std::uint64_t state_;
};

struct rect_t {
  std::string title;  // the layer's title without "#mask"
  int x, y, w, h;
};

// Frame sets of the folder "system" whose masks are buttons.
inline const char* const kButtonSets[] = {
    "sys_shortcut.mng", "sys_menu.mng", "sys_select.mng", "sys_log_base.mng", "sys_file_save.mng",
    "sys_file_load.mng", "sys_title.mng", "sys_map.mng", "sys_cg.mng", "sys_cg_thumb.mng",
    "sys_bgm.mng", "sys_bgm_rows.mng", "sys_keyword_list.mng", "sys_memory_list.mng", "sys_kestra.mng"};

// The buttons of the frame sets above; a set the game lacks adds none.
inline std::vector<rect_t> LoadButtons() {
  std::vector<rect_t> buttons;
  for (const char* set : kButtonSets) {
    std::vector<sdk::graphic::ImageSet> layers;
    try {
      cGameData::Instance()->Load(layers, "system", set);
    } catch (const std::exception&) {
      continue;
    }
    for (const auto& layer : layers) {
      const std::string& title = layer.info.title;
      const size_t mask = title.find("#mask");
      if (mask == std::string::npos || !layer.image.IsValid()) continue;
      buttons.push_back({title.substr(0, mask), layer.info.x, layer.info.y, layer.image.Width(), layer.image.Height()});
    }
  }
  return buttons;
}

// What an action draws on and appends to.
struct input_t {
  Random& random;
  const std::vector<rect_t>& buttons;
  std::vector<frame_t>& frames;

  void Add(frame_t frame) { frames.push_back(frame); }
  frame_t ClickIn(const rect_t& r) { return {KEY_LBUTTON_DOWN, r.x + random.Below(r.w), r.y + random.Below(r.h)}; }
  // Opens and closes the backlog, with time for either to settle.
  void Settled() {
    Add({KEY_BACKSPACE});
    for (int n = 0; n < 12; ++n) Add({});
    Add({KEY_ESCAPE});
    for (int n = 0; n < 3; ++n) Add({});
  }
  // A click on a button whose title begins with `prefix`, or none when the
  // game has no such.
  void ClickButton(const char* prefix) {
    std::vector<const rect_t*> found;
    for (const rect_t& r : buttons)
      if (r.title.rfind(prefix, 0) == 0) found.push_back(&r);
    if (!found.empty()) Add(ClickIn(*found[static_cast<size_t>(random.Below(static_cast<int>(found.size())))]));
  }
  void Idle(int frames) {
    for (; frames > 0; --frames) Add({});
  }
};

struct action_t {
  const char* name;
  int weight;
  std::function<void(input_t&)> emit;
};

// The screen is 800 x 600; the pointer also strays a little outside it.
inline const std::vector<action_t>& Actions() {
  static const std::vector<action_t> table = {
      {"click anywhere", 16, [](input_t& in) { in.Add({KEY_LBUTTON_DOWN, in.random.Below(800), in.random.Below(600)}); }},
      {"click a button", 16,
       [](input_t& in) {
         if (!in.buttons.empty()) in.Add(in.ClickIn(in.buttons[static_cast<size_t>(in.random.Below(static_cast<int>(in.buttons.size())))]));
       }},
      {"move the pointer", 6,
       [](input_t& in) { in.Add({KEY_NONE, in.random.Between(-20, 819), in.random.Between(-20, 619)}); }},
      {"any key", 14, [](input_t& in) { in.Add({static_cast<eKeyCode>(in.random.Between(KEY_ALT_D, KEY_JOY_BUTTON8))}); }},
      {"right button", 4, [](input_t& in) { in.Add({KEY_RBUTTON_UP}); }},
      {"wheel", 6,
       [](input_t& in) {
         const eKeyCode way = in.random.Chance(50) ? KEY_WHEEL_UP : KEY_WHEEL_DOWN;
         for (int n = in.random.Between(1, 6); n > 0; --n) in.Add({way});
       }},
      {"skip with Ctrl", 4,
       [](input_t& in) {
         for (int n = in.random.Between(1, 200); n > 0; --n) in.Add({KEY_NONE, -1, -1, true});
       }},
      {"skip and auto keys", 3, [](input_t& in) { in.Add({in.random.Chance(50) ? KEY_END : KEY_HOME}); }},
      {"menu walk", 5,
       [](input_t& in) {
         in.Add({KEY_ESCAPE});
         for (int n = in.random.Between(1, 8); n > 0; --n) in.Add({in.random.Chance(50) ? KEY_UP : KEY_DOWN});
         in.Add({in.random.Chance(70) ? KEY_ENTER : KEY_ESCAPE});
       }},
      {"backlog", 3,
       [](input_t& in) {
         in.Add({KEY_BACKSPACE});
         for (int n = in.random.Between(0, 6); n > 0; --n) in.Add({in.random.Chance(60) ? KEY_WHEEL_UP : KEY_PAGE_DOWN});
       }},
      // The quick buttons take clicks only while the reading mode is neither
      // skipping nor in auto mode: the backlog, opened and closed, ends both.
      {"quick save", 3, [](input_t& in) { in.Settled(); in.ClickButton("QSAVE"); }},
      {"quick load", 2, [](input_t& in) { in.Settled(); in.ClickButton("QLOAD"); }},
      // The save and load screen (Insert, Delete) opens over 8 frames of 32 ms.
      {"save in a slot", 3,
       [](input_t& in) {
         in.Add({KEY_INSERT});
         in.Idle(12);
         if (in.random.Chance(30)) in.ClickButton("PAGE");
         in.ClickButton("DATA");
         in.Idle(3);
         in.Add({KEY_ESCAPE});
       }},
      {"load a slot", 2,
       [](input_t& in) {
         in.Add({KEY_DELETE});
         in.Idle(12);
         in.ClickButton("DATA");
         in.Idle(3);
       }},
      {"read on", 10,
       [](input_t& in) {
         for (int n = in.random.Between(1, 10); n > 0; --n) {
           in.Add({KEY_LBUTTON_DOWN, 400, 100});
           in.Add({});
         }
       }},
      {"idle", 8,
       [](input_t& in) {
         for (int n = in.random.Between(1, 120); n > 0; --n) in.Add({});
       }},
  };
  return table;
}

// Draws one action by weight; its frames go to `in`. Returns its index.
inline size_t Act(input_t& in) {
  const auto& table = Actions();
  int total = 0;
  for (const action_t& a : table) total += a.weight;
  int pick = in.random.Below(total);
  for (size_t i = 0; i < table.size(); ++i) {
    if (pick < table[i].weight) {
      table[i].emit(in);
      return i;
    }
    pick -= table[i].weight;
  }
  return 0;
}

}  // namespace soak
