// The property sheet under a virtual X server, driven through its run hook
// or answered in its own loop: pages built when shown, their timers started
// then, OK and Cancel reaching only those, and a handler's error logged while
// the sheet goes on.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "DialogAnswer.h"
#include "gui/GtkHost.h"
#include "gui/PropertySheet.h"

namespace {

using namespace sdk::gui;

const dialog_template_t kPage = {"页", 100, 40,
                                 {{-1, ControlKind::Frame, 0, 0, 100, 40, "框"},
                                  {1, ControlKind::Button, 5, 5, 40, 12, "按"},
                                  {2, ControlKind::TrackBar, 5, 20, 60, 12, nullptr}}};

// Records every message as a letter: I init, C command, H scroll, T timer,
// A apply, R reset. A command throws while `fail` is set.
struct Recorder : PropertyPage {
  std::string seen;
  bool fail = false;
  GtkWidget* button = nullptr;  // control 1, once built
  bool OnPageMessage(const ControlPage& controls, const PageMessage& m) override {
    static const char kLetters[] = "ICNHTAR";
    seen += kLetters[int(m.event)];
    if (m.event == PageEvent::Init) button = controls.Item(1);
    if (m.event == PageEvent::Init) gtk_range_set_value(GTK_RANGE(controls.Item(2)), 50);  // no scroll message
    if (m.event == PageEvent::Command && fail) throw std::runtime_error("Recorder::OnPageMessage:1");
    return m.event == PageEvent::HScroll;
  }
};

class PropertySheetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(GtkHost::Open()) << "no display: run under tests/support/xvfb_run.sh"; }
  void TearDown() override { PropertySheet::SetRunHook(nullptr); }
  Recorder pages_[3];
};

TEST_F(PropertySheetTest, OkAndCancelReachOnlyThePagesShown) {
  for (bool ok : {true, false}) {
    for (Recorder& p : pages_) p.seen.clear();
    PropertySheet sheet("表", {{&kPage, &pages_[0]}, {&kPage, &pages_[1]}, {&kPage, &pages_[2]}});
    PropertySheet::SetRunHook([&](PropertySheet& s) {
      EXPECT_TRUE(s.IsCreated(0));
      EXPECT_FALSE(s.IsCreated(2));
      s.ShowPage(2);
      s.ShowPage(2);
      s.ShowPage(7);
      s.TickTimers();
      EXPECT_FALSE(s.IsChanged());
      gtk_range_set_value(GTK_RANGE(s.Item(2, 2)), 10);
      EXPECT_TRUE(s.IsChanged());
      EXPECT_EQ(s.Item(1, 2), nullptr);
      return ok;
    });
    EXPECT_EQ(sheet.Run(nullptr), ok);
    const std::string end = ok ? "A" : "R";
    EXPECT_EQ(pages_[0].seen, "IT" + end);
    EXPECT_EQ(pages_[1].seen, "");
    EXPECT_EQ(pages_[2].seen, "ITH" + end);
  }
}

TEST_F(PropertySheetTest, HandlerErrorIsLoggedAndTheSheetGoesOn) {
  pages_[0].fail = true;
  PropertySheet sheet("表", {{&kPage, &pages_[0]}});
  PropertySheet::SetRunHook([&](PropertySheet& s) {
    gtk_button_clicked(GTK_BUTTON(s.Item(0, 1)));
    gtk_button_clicked(GTK_BUTTON(s.Item(0, 1)));
    return true;
  });
  EXPECT_TRUE(sheet.Run(nullptr));
  EXPECT_EQ(pages_[0].seen, "ICCA");
}

// The sheet run by GTK itself and answered as a player would: a page's 500 ms
// timer starts when its tab is first shown, so a page never shown gets no
// tick however long the sheet stays open.
TEST_F(PropertySheetTest, PageTimerStartsWhenItsTabIsFirstShown) {
  const auto ticks = [](const Recorder& page) { return std::count(page.seen.begin(), page.seen.end(), 'T'); };
  std::string early;  // what page 1 had seen before its tab was shown
  bool switched = false;
  kestra_test::DialogAnswer answer;
  answer.Start("two ticks of page 0, then one of page 1", [&](GtkDialog* shown) {
    if (!switched) {
      if (ticks(pages_[0]) < 2) return false;
      early = pages_[1].seen;
      GtkWidget* notebook = gtk_widget_get_ancestor(pages_[0].button, GTK_TYPE_NOTEBOOK);
      gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook), 1);
      switched = true;
    }
    if (ticks(pages_[1]) < 1) return false;
    gtk_dialog_response(shown, GTK_RESPONSE_OK);
    return true;
  });
  PropertySheet sheet("表", {{&kPage, &pages_[0]}, {&kPage, &pages_[1]}, {&kPage, &pages_[2]}});
  EXPECT_TRUE(sheet.Run(nullptr));
  EXPECT_EQ(early, "");
  EXPECT_EQ(pages_[1].seen.substr(0, 2), "IT");
  EXPECT_EQ(pages_[1].seen.back(), 'A');
  EXPECT_EQ(pages_[2].seen, "");
}

}  // namespace
