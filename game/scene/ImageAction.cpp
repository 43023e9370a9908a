/*
 * Keeps per-layer queues of moves and z-order changes and plays them in shared steps timed by one
 * timer. Next ends a step: it stores each running move through cImageView, applies queued z-order
 * actions up to the layer's next move and makes that move current. Update recomputes the shared
 * curve values, and Apply scales each running move by them while drawing. Start drives Next once;
 * Finish drives it until no move remains.
 */
#include "scene/ImageAction.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <stdexcept>

#include "core/Timer.h"
#include "scene/ImageView.h"
#include "scene/Saturate.h"

namespace {

constexpr int kLayers = cImageView::kLayerCount;
constexpr int kDefaultStep = 250;
constexpr double kPi = 3.141592653589793;

bool IsLayer(int layer) { return layer >= 0 && layer < kLayers; }

}  // namespace

class cImageAction::impl final : public cImageAction {
public:
  struct cAction {
    std::uint8_t kind = 0;  // 0 none, 1 move, 2 bring to front, 3 send to back
    bool eased = false;
    int dx = 0, dy = 0;
    int bx = 0, by = 0;
    // Pixel amounts: dx and dy are reached at the step's end, bx and by at its middle, and wx
    // swings both ways.
    int wx = 0;
  };

  impl() { Reset(); }

  void Reset() override {
    for (auto& q : queues_) q.clear();
    for (auto& c : current_) c = cAction{};
    step_ = kDefaultStep;
  }

  void Finish() override {
    // Each round completes the running moves; it stops once a round starts none, which leaves
    // every queue empty.
    while (Next()) {
    }
  }

  bool Start() override { return Next(); }

  bool Update() override {
    const int e = timer_.Elapsed();
    // Rejects a step below 1 before dividing by it.
    if (step_ < 1) throw std::logic_error("cImageAction::impl::Update:127");
    if (e < step_) {
      const int half = step_ / 2;
      progress_ = static_cast<double>(e) / step_;
      // For step 250: ease is 0 at e = 0, 0.5 at e = 125 and near 1 at the end; bump rises to 1 at
      // the middle and falls back; wave goes to 1, to -1 and back.
      ease_ = (std::sin((e - half) * kPi / step_) + 1.0) * 0.5;
      bump_ = std::sin(e * kPi / step_);
      wave_ = std::sin(e * kPi * 2.0 / step_);
      return true;
    }
    // Zeroed before Next stores the moves, so Apply adds no offset to a position that already
    // includes the move.
    progress_ = ease_ = bump_ = wave_ = 0.0;
    return Next();
  }

  void SetStep(int ms) override { step_ = ms < 1 ? kDefaultStep : ms; }

  void AddMove(int layer, int dx, int dy, int bx, int by, int wx, bool eased) override {
    if (!IsLayer(layer)) throw std::logic_error("cImageAction::impl::AddMove:202");
    cAction a;
    a.kind = 1;
    a.eased = eased;
    a.dx = dx;
    a.dy = dy;
    a.bx = bx;
    a.by = by;
    a.wx = wx;
    queues_[layer].push_back(a);
  }

  void AddFront(int layer) override {
    if (!IsLayer(layer)) throw std::logic_error("cImageAction::impl::AddFront:180");
    cAction a;
    a.kind = 2;
    queues_[layer].push_back(a);
  }

  void AddBack(int layer) override {
    if (!IsLayer(layer)) throw std::logic_error("cImageAction::impl::AddBack:191");
    cAction a;
    a.kind = 3;
    queues_[layer].push_back(a);
  }

  void Apply(int layer, int& x, int& y) override {
    if (!IsLayer(layer)) throw std::logic_error("cImageAction::impl::Apply:220");
    const cAction& a = current_[layer];
    if (a.kind != 1) return;
    if (a.dx != 0 || a.dy != 0) {
      // Example: dx 50 at progress 0.5 adds 25 pixels; eased moves follow the ease curve instead.
      const double f = a.eased ? ease_ : progress_;
      x = SaturateTruncate(x + a.dx * f);
      y = SaturateTruncate(y + a.dy * f);
    }
    if (a.bx != 0 || a.by != 0) {
      x = SaturateTruncate(x + a.bx * bump_);
      y = SaturateTruncate(y + a.by * bump_);
    }
    if (a.wx != 0) x = SaturateTruncate(x + a.wx * wave_);
  }

private:
  // Completes each layer's running move, applies the z-order actions ahead of
  // its next move and makes that move current; restarts the step.
  bool Next() {
    bool started = false;
    for (int layer = 0; layer < kLayers; ++layer) {
      // Kind 0 completes nothing, so a layer without a running move passes straight to its queue.
      Complete(layer, current_[layer]);
      current_[layer] = cAction{};
      auto& q = queues_[layer];
      while (!q.empty()) {
        const cAction a = q.front();
        q.pop_front();
        if (a.kind == 1) {
          current_[layer] = a;
          started = true;
          break;
        }
        Complete(layer, a);
      }
    }
    // One restart for every layer keeps the steps in lockstep.
    timer_.Reset();
    return started;
  }

  static void Complete(int layer, const cAction& a) {
    switch (a.kind) {
      case 1: cImageView::Instance()->MovePos(layer, a.dx, a.dy); break;
      case 2: cImageView::Instance()->ToFront(layer); break;
      case 3: cImageView::Instance()->ToBack(layer); break;
      default: break;
    }
  }

  cTimer timer_;
  int step_ = kDefaultStep;
  double progress_ = 0.0;
  double ease_ = 0.0;
  double bump_ = 0.0;
  double wave_ = 0.0;
  std::deque<cAction> queues_[kLayers];
  cAction current_[kLayers];
};

cImageAction* cImageAction::Instance() {
  static cImageAction::impl instance;
  return &instance;
}
