/*
 * Gives every screen its input, clickable spots and keyboard focus. Update runs once per frame: it
 * pumps the window, hit-tests the spots and turns a click or key into a command, with a click on a
 * spot first, then the screen's bindings, then Config's key map, then the arrow-key focus links.
 * GetCommand drops commands of hidden or disabled spots, and Present draws the spots in their
 * state images. The break and running flags at file scope are shared by every mode, so one
 * BreakAll or a quit ends all nested loops.
 */
#include "mode/ModeBase.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "graphic/blend/Blend.h"
#include "core/Clock.h"
#include "core/MainWindow.h"
#include "data/Config.h"
#include "scene/Saturate.h"
#include "sound/SoundAction.h"

namespace {

// Set by BreakAll, it makes every Update return false until ClearBreak or ResetFlags.
bool g_break = false;    // mode-break flag
bool g_running = true;   // application-running flag; cleared by the quit message
// Never reset here; both wrap at 2^32.
uint32_t g_pumps = 0;    // input steps that pumped the window
uint32_t g_inputs = 0;   // of those, the ones that took a key or click
// They let PumpBetweenTurns skip pumping when the window was pumped less than kTurnPumpGapMs ago.
bool g_pumped = false;   // the window was pumped at g_pumpedAt (ms)
uint32_t g_pumpedAt = 0;

void NotePump() {
  g_pumped = true;
  g_pumpedAt = GetTickMs();
}

}  // namespace

struct cModeBase::impl {
  struct state_data {
    uint8_t enabled = 0;
    uint8_t visible = 0;
  };
  struct spot_node {
    sdk::graphic::Image image;
    int x = 0;
    int y = 0;
  };
  struct focus_node {
    uint8_t kind = 0;  // 0 move the focus to the spot value, 1 yield the command value
    int value = 0;
  };
  // The state images of one spot, by eState; a state without an image has
  // `has` false.
  struct spot_images {
    // Indexed by eState; SetSpotImage fills only states up to LABEL.
    spot_node nodes[5];
    bool has[5] = {};
    const spot_node* Find(eState state) const { return has[state] ? &nodes[state] : nullptr; }
  };

  // The command of the current frame, reset by each Update; focus is a spot number, 0 for none.
  int command = 0;
  int focus = 0;
  // While 0, there is no hit test, no focus-key handling and no spot drawing.
  uint8_t active = 1;
  uint8_t showLabel = 1;
  // The screen's bindings, looked up before Config's key map.
  std::map<eKeyCode, int> keys;
  // A state entry without images still filters its command in GetCommand.
  std::map<int, state_data> states;
  std::map<int, spot_images> spots;
  std::map<int, std::map<eKeyCode, focus_node>> links;

  // The hit-test shape of a spot: its mask image, else its normal image.
  static const spot_node* Shape(const spot_images& images) {
    // The mask is preferred so that the hit area can differ from the drawn image.
    const spot_node* mask = images.Find(MASK);
    return mask ? mask : images.Find(NORMAL);
  }

  // Returns the lowest-numbered visible spot whose shape has a non-zero first byte at the
  // pointer's pixel, else 0.
  int HitTest() {
    cMainWindow* window = cMainWindow::Instance();
    const int mx = window->GetMouseX();
    const int my = window->GetMouseY();
    for (auto& [spot, images] : spots) {
      if (!states[spot].visible) continue;
      const spot_node* shape = Shape(images);
      if (!shape || !shape->image.IsValid()) continue;
      // 64 bits: a spot and the pointer may lie anywhere in the range of int.
      const std::int64_t dx = std::int64_t{mx} - shape->x;
      const std::int64_t dy = std::int64_t{my} - shape->y;
      if (dx < 0 || dy < 0 || dx >= shape->image.Width() || dy >= shape->image.Height()) continue;
      const sdk::graphic::Image& image = shape->image;
      if (image.Data()[dy * image.Stride() + dx * image.Depth()] != 0) return spot;
    }
    return 0;
  }

  bool DrawState(sdk::graphic::Image& target, const spot_images& images, eState state) {
    const spot_node* node = images.Find(state);
    if (!node) return false;
    sdk::graphic::BlendBlt(target, node->image, node->x, node->y);
    return true;
  }

  void MovePointer() {
    auto it = spots.find(focus);
    if (it == spots.end()) return;
    const spot_node* shape = Shape(it->second);
    if (!shape) return;
    // The pointer goes to the centre of the spot's shape.
    cMainWindow::Instance()->SetMousePos(SaturatingAdd(shape->x, shape->image.Width() / 2),
                                         SaturatingAdd(shape->y, shape->image.Height() / 2));
  }

  // An arrow key while the screen has focus links and no command came from
  // the bindings or the key map.
  void FocusKey(eKeyCode key) {
    // When focus is on no linked spot, 0 included, any arrow key jumps to the lowest-numbered
    // linked spot; Update calls this only when links is non-empty.
    auto entry = links.find(focus);
    if (entry == links.end()) {
      focus = links.begin()->first;
      MovePointer();
      return;
    }
    auto node = entry->second.find(key);
    if (node == entry->second.end()) return;
    // A kind-1 link yields its command and leaves the focus where it is.
    if (node->second.kind == 1) {
      command = node->second.value;
    } else {
      focus = node->second.value;
      MovePointer();
    }
  }
};

bool cModeBase::Update() {
  impl& self = *impl_;
  // A frame without input yields command 0.
  self.command = 0;
  SleepMs(1);
  // After a break or a quit the window is not pumped, and every mode loop ends.
  if (g_break || !g_running) return false;
  cMainWindow* window = cMainWindow::Instance();
  NotePump();
  // A false Pump is a quit: g_running stays cleared, so every later Update fails until ResetFlags.
  if (!window->Pump()) {
    g_running = false;
    return false;
  }
  ++g_pumps;
  cSoundAction::Instance()->UpdateDuck();
  // An inactive screen has no focus, so a click falls through to the bindings.
  self.focus = self.active ? self.HitTest() : 0;
  const eKeyCode key = window->GetInput();
  if (key != KEY_NONE) ++g_inputs;
  // A click on a spot yields the spot's number as the command, ahead of any key binding.
  if (key == KEY_LBUTTON_DOWN && self.focus != 0) {
    self.command = self.focus;
    return true;
  }
  auto bound = self.keys.find(key);
  self.command = bound != self.keys.end() ? bound->second : Config.GetKeyCommand(key);
  if (!self.active || self.links.empty()) return true;
  // With a spot under focus, command 1 becomes that spot's command, like a click on it.
  if (self.command == 1 && self.focus != 0) self.command = self.focus;
  if (self.command != 0) return true;
  // Arrow keys reach the focus links only when no binding produced a command.
  if (key == KEY_LEFT || key == KEY_RIGHT || key == KEY_UP || key == KEY_DOWN) self.FocusKey(key);
  return true;
}

int cModeBase::GetCommand() {
  impl& self = *impl_;
  auto it = self.states.find(self.command);
  // A command equal to a spot number is dropped while that spot is hidden or disabled, including
  // one that came from a key; commands without a state entry pass.
  if (it != self.states.end() && (!it->second.visible || !it->second.enabled)) return 0;
  return self.command;
}

int cModeBase::GetFocus() { return impl_->focus; }

int cModeBase::GetMouseY() { return cMainWindow::Instance()->GetMouseY(); }

void cModeBase::Present(sdk::graphic::Image& frame, bool drawSpots) {
  if (drawSpots) DrawSpots(frame);
  cMainWindow::Instance()->Present(frame);
}

void cModeBase::Wait() { SleepMs(30); }

void cModeBase::PlaySystemSE(const char* name, bool notOverPlaying) {
  if (Config.noSystemSE) return;
  cSoundAction* sound = cSoundAction::Instance();
  // Channel 4 holds the system sounds; with notOverPlaying a sound still playing there is not
  // restarted.
  if (notOverPlaying && sound->IsPlaying(4)) return;
  sound->Play(4, name, false);
}

void cModeBase::SetActive(bool active) { impl_->active = active ? 1 : 0; }

void cModeBase::SetShowLabel(bool show) { impl_->showLabel = show ? 1 : 0; }

void cModeBase::BindKey(eKeyCode key, int command) { impl_->keys[key] = command; }

void cModeBase::BreakAll() { g_break = true; }

bool cModeBase::ClearBreak() {
  g_break = false;
  // Returns whether the application still runs, so a caller can tell a break from a quit.
  return g_running;
}

void cModeBase::ResetFlags() {
  g_break = false;
  g_running = true;
  g_pumped = false;
}

uint32_t cModeBase::PumpCount() { return g_pumps; }

uint32_t cModeBase::InputCount() { return g_inputs; }

void cModeBase::PumpBetweenTurns() {
  cMainWindow* window = cMainWindow::Existing();
  if (!window || !g_running) return;
  // Does nothing without a window or after a quit, and at most once per kTurnPumpGapMs after the
  // last pump.
  if (g_pumped && GetTickMs() - g_pumpedAt < kTurnPumpGapMs) return;
  NotePump();
  if (!window->PumpIdle()) g_running = false;
}

void cModeBase::SetSpotImage(eState state, const sdk::graphic::Image& image, int x, int y,
                             int spot) {
  impl& self = *impl_;
  impl::spot_images& images = self.spots[spot];
  // An image of another state would never be drawn or hit.
  if (state <= LABEL) {
    images.has[state] = true;
    images.nodes[state] = impl::spot_node{image, x, y};
  }
  // Any image makes the spot visible and enabled again, so ShowSpot and EnableSpot must come after
  // it.
  self.states[spot] = impl::state_data{1, 1};
}

// On a spot without an entry this creates one with visible 0, so that spot's command is dropped
// until ShowSpot.
void cModeBase::EnableSpot(int spot, bool enabled) { impl_->states[spot].enabled = enabled ? 1 : 0; }

void cModeBase::ShowSpot(int spot, bool visible) { impl_->states[spot].visible = visible ? 1 : 0; }

// focus is not reset here; the next Update takes it from the hit test.
void cModeBase::ClearSpots() {
  impl& self = *impl_;
  self.states.clear();
  self.spots.clear();
  self.links.clear();
}

// Spots are drawn in ascending number, later ones over earlier ones; a state without an image
// draws nothing, except that the focused spot falls back to NORMAL and gets LABEL on top when
// labels are shown.
void cModeBase::DrawSpots(sdk::graphic::Image& target) {
  impl& self = *impl_;
  if (!self.active) return;
  for (auto& [spot, images] : self.spots) {
    const impl::state_data& flags = self.states[spot];
    if (!flags.visible) continue;
    if (!flags.enabled) {
      self.DrawState(target, images, DISABLE);
    } else if (spot != self.focus) {
      self.DrawState(target, images, NORMAL);
    } else {
      if (!self.DrawState(target, images, ACTIVE)) self.DrawState(target, images, NORMAL);
      if (self.showLabel) self.DrawState(target, images, LABEL);
    }
  }
}

void cModeBase::SetFocusLink(int spot, eKeyCode key, int target) {
  impl_->links[spot][key] = impl::focus_node{0, target};
}

void cModeBase::SetFocusCommand(int spot, eKeyCode key, int command) {
  impl_->links[spot][key] = impl::focus_node{1, command};
}

void cModeBase::BuildFocusChain() {
  impl& self = *impl_;
  struct item_t {
    int spot, x, y;
  };
  std::vector<item_t> items;
  for (auto& [spot, images] : self.spots) {
    // Only spots numbered 22 and up that have a shape join the chains.
    if (spot < 22) continue;
    if (const impl::spot_node* shape = impl::Shape(images)) items.push_back({spot, shape->x, shape->y});
  }
  if (items.empty()) return;

  const int cancel = 16;
  // stable_sort keeps ties in spot order. For spot 22 at x 100 and spot 23 at x 50 the list is
  // cancel, 23, 22, cancel: from 23, Left leads to cancel and Right to 22. The cancel spot itself
  // gets no links, and existing links for these keys are overwritten.
  auto chain = [&](auto coordinate, eKeyCode back, eKeyCode forward) {
    std::vector<item_t> order = items;  // ascending spot number already
    std::stable_sort(order.begin(), order.end(),
                     [&](const item_t& a, const item_t& b) { return coordinate(a) < coordinate(b); });
    std::vector<int> list{cancel};
    for (const item_t& item : order) list.push_back(item.spot);
    list.push_back(cancel);
    for (size_t i = 1; i + 1 < list.size(); ++i) {
      self.links[list[i]][back] = impl::focus_node{0, list[i - 1]};
      self.links[list[i]][forward] = impl::focus_node{0, list[i + 1]};
    }
  };
  chain([](const item_t& item) { return item.x; }, KEY_LEFT, KEY_RIGHT);
  chain([](const item_t& item) { return item.y; }, KEY_UP, KEY_DOWN);
}

void cModeBase::FocusFirstSpot() {
  impl& self = *impl_;
  // Only with Config.autoMoveCursor and some links: focus and pointer go to the lowest-numbered
  // linked spot.
  if (!Config.autoMoveCursor || self.links.empty()) return;
  self.focus = self.links.begin()->first;
  self.MovePointer();
}
