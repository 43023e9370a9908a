// The real GTK dialogs and controls, run under Xvfb beside a real SDL game
// window (SDL_VIDEODRIVER=x11). Each dialog is answered from a GLib timeout,
// as a player would answer it, while the test pushes window-system events and
// player input to the game window.
#include <SDL.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "directx/GameWindow.h"
#include "graphic/Image.h"
#include "gui/ComboBox.h"
#include "gui/Control.h"
#include "gui/FileDialog.h"
#include "gui/GtkHost.h"
#include "gui/ListView.h"
#include "gui/MessageBox.h"
#include "gui/QuitSignal.h"
#include "gui/TrackBar.h"
#include "strings/CodePage.h"
#include "DialogAnswer.h"
#include "XStacking.h"

namespace {

namespace fs = std::filesystem;
using namespace sdk::gui;
using kestra_test::AcceptFile;

// A UTF-8 text as GTK holds it (narrow literals here are CP936).
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The game window: presents its frame whenever it is exposed.
struct GameScreen : sdk::directx::GameWindow {
  sdk::graphic::Image frame{3, 160, 120};
  int paints = 0, inputs = 0;
  MessageResult WndProc(const Message& m) override {
    if (m.type == MessageType::Paint) {
      ++paints;
      Present(frame);
    }
    if (m.type == MessageType::KeyDown || m.type == MessageType::ButtonDown) ++inputs;
    return DefaultProc(m);
  }
};

class GtkDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(GtkHost::Open()) << "no display: run under tests/support/xvfb_run.sh"; }

  void SetUp() override {
    Window::CreateOption option;
    option.title = "game";
    option.SetClientSize(160, 120);
    screen_.Create(option);
    SDL_ShowWindow(screen_.GetHandle());
    PumpMessages();
    screen_.paints = screen_.inputs = 0;
    char pattern[] = "/tmp/kestra_gtk_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    answer_.Stop();
    Window::DestroyWindow(screen_.GetHandle());
    fs::remove_all(folder_);
    SetMessageBoxHook(nullptr);
    GtkHost::SetRaiseQuery(nullptr);
  }

  // Answers the coming dialogs with `act` (true once it has answered), at
  // ticks that first push an exposure, a key and a click to the game window;
  // only once the game window has been exposed meanwhile.
  void Answer(std::function<bool(GtkDialog*)> act) {
    answer_.Start("the dialog", [this, act = std::move(act)](GtkDialog* shown) {
      const Uint32 id = SDL_GetWindowID(screen_.GetHandle());
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = id;
      e.window.event = SDL_WINDOWEVENT_EXPOSED;
      SDL_PushEvent(&e);
      e = SDL_Event{};
      e.type = SDL_KEYDOWN;
      e.key.windowID = id;
      e.key.keysym.sym = SDLK_RETURN;
      SDL_PushEvent(&e);
      e = SDL_Event{};
      e.type = SDL_MOUSEBUTTONDOWN;
      e.button.windowID = id;
      e.button.button = SDL_BUTTON_LEFT;
      SDL_PushEvent(&e);
      return screen_.paints > 0 && act(shown);
    });
  }
  // After the dialog: the game window was kept alive and no input of that
  // time reaches it later.
  void ExpectGameWindowKeptAndInputDropped() {
    EXPECT_FALSE(answer_.Waiting());
    answer_.Stop();
    EXPECT_GT(screen_.paints, 0);
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(screen_.inputs, 0);
  }

  GameScreen screen_;
  fs::path folder_;
  kestra_test::DialogAnswer answer_;
};

FileDialog SaveFiles() {
  FileDialog dialog;
  dialog.title = "进度文件";
  dialog.defaultExtension = "sav";
  dialog.filterNames = {"进度文件 (*.sav)"};
  dialog.filterPatterns = {"*.sav", "unused"};
  return dialog;
}

TEST_F(GtkDialogTest, SaveDialogAddsTheExtensionAndAsksBeforeReplacing) {
  const FileDialog dialog = SaveFiles();
  std::string path = folder_.string() + "/第一章.sav";  // CP936
  std::string offered;
  Answer([&](GtkDialog* shown) {
    g_autofree gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(shown));
    if (offered.empty() && name) offered = name;
    return AcceptFile(shown, folder_ / "slot", true);
  });
  ASSERT_TRUE(dialog.Save(screen_.GetHandle(), path));
  EXPECT_EQ(offered, U8(u8"第一章.sav"));
  EXPECT_EQ(path, (folder_ / "slot.sav").string());
  ExpectGameWindowKeptAndInputDropped();

  // The chosen file exists: "no" brings the dialog back, which is cancelled.
  std::ofstream(folder_ / "slot.sav") << "old";
  int asked = 0;
  SetMessageBoxHook([&](const std::string& text, const std::string& title, MessageBoxKind) {
    ++asked;
    EXPECT_NE(text.find("slot.sav"), std::string::npos);
    EXPECT_EQ(title, U8(u8"进度文件"));
    return MessageBoxAnswer::No;
  });
  GtkDialog* first = nullptr;
  int shown = 0;
  Answer([&](GtkDialog* d) {
    if (!first) {
      if (AcceptFile(d, folder_ / "slot", true)) first = d, shown = 1;
      return false;  // keep going: the dialog comes again
    }
    if (d == first) return false;
    shown = 2;
    gtk_dialog_response(d, GTK_RESPONSE_CANCEL);
    return true;
  });
  path = (folder_ / "other.sav").string();
  EXPECT_FALSE(dialog.Save(screen_.GetHandle(), path));
  EXPECT_EQ(path, (folder_ / "other.sav").string());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(shown, 2);
  SetMessageBoxHook(nullptr);
}

TEST_F(GtkDialogTest, OpenDialogGivesAnExistingFileOrNothing) {
  const FileDialog dialog = SaveFiles();
  const fs::path file = folder_ / "a.sav";
  std::ofstream(file) << "slot";
  Answer([&](GtkDialog* d) { return AcceptFile(d, file, false); });
  std::string path = (folder_ / "a.sav").string();
  ASSERT_TRUE(dialog.Open(screen_.GetHandle(), path));
  EXPECT_EQ(path, file.string());
  ExpectGameWindowKeptAndInputDropped();

  Answer([](GtkDialog* d) {
    gtk_dialog_response(d, GTK_RESPONSE_CANCEL);
    return true;
  });
  path = "kept";
  EXPECT_FALSE(dialog.Open(screen_.GetHandle(), path));
  EXPECT_EQ(path, "kept");
}

// Changes the chooser when it is accepted, after the dialog's own handlers
// (`save` is non-null for a save dialog).
void ChangeWhenAccepted(GtkDialog* dialog, int response, gpointer save) {
  if (response != GTK_RESPONSE_ACCEPT) return;
  if (save) gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), "later");
  else gtk_file_chooser_unselect_all(GTK_FILE_CHOOSER(dialog));
}

// The answer is the file the chooser held when it was accepted, though the
// chooser changes before its loop returns, as one does when a folder it was
// still loading comes in.
TEST_F(GtkDialogTest, AnswerIsTheFileHeldWhenAccepted) {
  const FileDialog dialog = SaveFiles();
  const fs::path file = folder_ / "a.sav";
  std::ofstream(file) << "slot";
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "save" : "open");
    Answer([&](GtkDialog* d) {
      if (!g_object_get_data(G_OBJECT(d), "changes")) {
        g_object_set_data(G_OBJECT(d), "changes", d);
        g_signal_connect(d, "response", G_CALLBACK(ChangeWhenAccepted), save ? d : nullptr);
      }
      return AcceptFile(d, save ? folder_ / "new" : file, save);
    });
    std::string path = "kept";
    ASSERT_TRUE(save ? dialog.Save(screen_.GetHandle(), path) : dialog.Open(screen_.GetHandle(), path));
    EXPECT_EQ(path, (save ? folder_ / "new.sav" : file).string());
  }
}

// A question in GTK: its answer, and a quit signal that cancels it.
TEST_F(GtkDialogTest, QuestionIsAnsweredOrCancelledByAQuitSignal) {
  std::string label;
  Answer([&](GtkDialog* d) {
    label = gtk_window_get_title(GTK_WINDOW(d));
    gtk_dialog_response(d, GTK_RESPONSE_YES);
    return true;
  });
  EXPECT_EQ(ShowMessageBox(screen_.GetHandle(), "结束游戏吗？", "标题", MessageBoxKind::YesNo),
            MessageBoxAnswer::Yes);
  EXPECT_EQ(label, U8(u8"标题"));
  ExpectGameWindowKeptAndInputDropped();

  CatchQuitSignals();
  Answer([](GtkDialog*) {
    raise(SIGTERM);
    return true;
  });
  EXPECT_EQ(ShowMessageBox(screen_.GetHandle(), "?", "t", MessageBoxKind::YesNo), MessageBoxAnswer::No);
  ResetQuitSignal();
}

// A later start of the program while a dialog is open brings the dialog to
// the front, above the game window.
TEST_F(GtkDialogTest, RaiseRequestBringsTheDialogToTheFront) {
  static int requests = 0;
  GtkHost::SetRaiseQuery([] { return requests > 0 && requests-- > 0; });
  const unsigned long game = XWindowOf(screen_.GetHandle());
  ASSERT_NE(game, 0u);
  bool gameOnTop = false, dialogOnTop = false;
  Answer([&](GtkDialog* d) {
    const unsigned long dialog = XWindowOf(GTK_WIDGET(d));
    if (!gameOnTop) {  // the game window is put above the dialog first
      SDL_RaiseWindow(screen_.GetHandle());
      gameOnTop = XWindowAbove(game, dialog);
      if (gameOnTop) requests = 1;
      return false;
    }
    if (requests > 0) return false;
    dialogOnTop = XWindowAbove(dialog, game);
    gtk_dialog_response(d, GTK_RESPONSE_YES);
    return true;
  });
  EXPECT_EQ(ShowMessageBox(screen_.GetHandle(), "?", "t", MessageBoxKind::YesNo), MessageBoxAnswer::Yes);
  EXPECT_TRUE(gameOnTop);
  EXPECT_TRUE(dialogOnTop);
}

// The controls of a settings page, filled and read through their wrappers
// while the page is on the screen.
TEST_F(GtkDialogTest, ControlsOfAPageAreFilledAndRead) {
  GtkWidget* dialog = gtk_dialog_new_with_buttons("page", nullptr, GTK_DIALOG_MODAL, "_OK", GTK_RESPONSE_OK,
                                                  nullptr);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), box);
  ControlPage page;
  const struct {
    int id;
    GtkWidget* widget;
  } widgets[] = {
      {1, gtk_label_new("")},
      {2, gtk_check_button_new_with_label("")},
      {3, gtk_combo_box_new()},
      {4, gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, 0, 1, 1)},
      {5, gtk_tree_view_new()},
      {6, gtk_entry_new()},
  };
  for (const auto& w : widgets) {
    gtk_box_pack_start(GTK_BOX(box), w.widget, FALSE, FALSE, 0);
    page.Add(w.id, w.widget);
  }
  gtk_widget_show_all(dialog);

  StaticLabel label;
  CheckBox check;
  ComboBox combo;
  TrackBar track;
  ListView list;
  label.Attach(page, 1);
  check.Attach(page, 2);
  combo.Attach(page, 3);
  track.Attach(page, 4);
  list.Attach(page, 5);
  for (Control* c : std::initializer_list<Control*>{&label, &check, &combo, &track, &list})
    EXPECT_TRUE(c->IsAttached());

  // Wrong kinds and missing ids leave a wrapper unattached, answering nothing.
  ComboBox onEntry, missing;
  ListView onLabel;
  onEntry.Attach(page, 6);
  missing.Attach(page, 99);
  onLabel.Attach(page, 1);
  onEntry.AddString("x");
  EXPECT_FALSE(onEntry.IsAttached());
  EXPECT_EQ(onEntry.GetCurSel(), 0);
  EXPECT_EQ(missing.GetCurData(), 0);
  onLabel.SetCheck(0, true);
  EXPECT_FALSE(onLabel.GetCheck(0));
  EXPECT_EQ(onLabel.AddItem("x", 1), -1);

  // Texts in the code page are shown as their characters and read back.
  label.SetText("速度 12");
  EXPECT_EQ(label.GetText(), "速度 12");
  EXPECT_EQ(gtk_label_get_text(GTK_LABEL(widgets[0].widget)), U8(u8"速度 12"));
  check.SetText("粗体");
  check.SetCheck(true);
  EXPECT_TRUE(check.GetCheck());
  EXPECT_EQ(check.GetText(), "粗体");

  // Combo box: nothing selected reads item 0's data; equal data selects the
  // lower index; data that no item holds keeps the selection.
  EXPECT_EQ(combo.GetCurData(), -1);  // empty list
  combo.AddItem("宋体", 7);
  combo.AddItem("黑体", 9);
  combo.AddItem("again", 7);
  combo.AddString("plain");
  EXPECT_EQ(combo.GetCount(), 4);
  EXPECT_EQ(combo.GetCurSel(), -1);
  EXPECT_EQ(combo.GetCurData(), 7);
  combo.SelectData(9);
  EXPECT_EQ(combo.GetCurSel(), 1);
  combo.SelectData(42);
  EXPECT_EQ(combo.GetCurSel(), 1);
  combo.SelectData(7);
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_EQ(combo.GetText(), "宋体");
  combo.SetCurSel(3);
  EXPECT_EQ(combo.GetCurData(), 0);
  combo.SetCurSel(4);
  EXPECT_EQ(combo.GetCurSel(), -1);

  // Track bar: the range's maximum is taken as 16 bits.
  const struct {
    int maximum, position, expected;
  } ranges[] = {{10, 4, 4}, {10, 11, 10}, {10, -3, 0}, {65536 + 100, 500, 100}, {65535, 65535, 65535}};
  for (const auto& r : ranges) {
    track.SetRange(r.maximum);
    track.SetPos(r.position);
    EXPECT_EQ(track.GetPos(), r.expected) << r.maximum << " " << r.position;
  }

  // List view: columns and rows in call order, check boxes per row.
  list.EnableCheckBoxes();
  list.AddColumn("name", 120);
  list.AddColumn("code", 60);
  list.AddColumn("", 40);
  EXPECT_EQ(list.GetColumnCount(), 3);
  EXPECT_STREQ(gtk_tree_view_column_get_title(gtk_tree_view_get_column(GTK_TREE_VIEW(widgets[4].widget), 1)),
               "code");
  EXPECT_EQ(list.AddItem("安", 100), 0);
  EXPECT_EQ(list.AddItem("Ken", 200), 1);
  EXPECT_EQ(list.GetItemCount(), 2);
  list.SetCheck(1, true);
  list.SetCheck(5, true);  // no such row
  EXPECT_FALSE(list.GetCheck(0));
  EXPECT_TRUE(list.GetCheck(1));
  EXPECT_FALSE(list.GetCheck(2));
  EXPECT_FALSE(list.GetCheck(-1));
  list.SetCheck(1, false);
  EXPECT_FALSE(list.GetCheck(1));

  // The player toggles the first row's box, then closes the page.
  Answer([&](GtkDialog* d) {
    GtkTreeViewColumn* first = gtk_tree_view_get_column(GTK_TREE_VIEW(widgets[4].widget), 0);
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(first));
    g_signal_emit_by_name(cells->data, "toggled", "0");
    g_list_free(cells);
    gtk_dialog_response(d, GTK_RESPONSE_OK);
    return true;
  });
  EXPECT_EQ(GtkHost::Run(dialog, screen_.GetHandle()), GTK_RESPONSE_OK);
  EXPECT_TRUE(list.GetCheck(0));  // read before the dialog is destroyed
  gtk_widget_destroy(dialog);
  ExpectGameWindowKeptAndInputDropped();
}

}  // namespace
