// The save screen's export and import through the real GTK file dialog under
// a virtual X server, the game itself headless: the dialog is answered from a
// GLib timeout as a player would answer it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../ScreenFixture.h"
#include "data/GameSaveImpl.h"
#include "gui/GtkHost.h"
#include "screens/SaveMode.h"

namespace {

namespace fs = std::filesystem;
using sdk::graphic::MakeLayer;

// Exports write a small file; imports only note their path.
class ExportStub : public cGameSave::impl {
public:
  ExportStub() : impl("unused") { cGameSave::Install(this); }
  ~ExportStub() { cGameSave::Install(nullptr); }
  void SaveData(const char* path) override {
    calls.push_back(std::string("export ") + path);
    std::ofstream(path) << "save";
  }
  void LoadData(const char* path) override { calls.push_back(std::string("import ") + path); }
  int GetLatestSlot() override { return -1; }
  bool GetSaveInfo(int, cSaveData& info) override {
    info.Clear();
    return false;
  }
  bool GetQuickSaveInfo(int, cSaveData& info) override {
    info.Clear();
    return false;
  }
  std::vector<std::string> calls;
};

class SaveExportTest : public ScreenTest {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(sdk::gui::GtkHost::Open()) << "run under xvfb-run"; }

  void SetUp() override {
    ScreenTest::SetUp();
    Config.noSystemScriptStaging = 1;
    WritePng("system", "sys_file_base", SolidImage(3, 800, 600, 0x202020));
    for (const char* name : {"sys_file_save", "sys_file_load"})
      WriteMng(name, {MakeLayer(MaskImage(100, 40), 100, 100, "EXT#mask")});
    char pattern[] = "/tmp/kestra_export_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    if (timer_) g_source_remove(timer_);
    fs::remove_all(folder_);
    ScreenTest::TearDown();
  }

  // Picks `file` in the file dialog once it is shown and holds it.
  void AnswerWith(const fs::path& file, bool save) {
    file_ = file;
    save_ = save;
    timer_ = g_timeout_add(20, &SaveExportTest::OnTimer, this);
  }
  static gboolean OnTimer(gpointer data) {
    auto* self = static_cast<SaveExportTest*>(data);
    GtkWidget* shown = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
      if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) shown = GTK_WIDGET(w->data);
    g_list_free(windows);
    if (!shown) return G_SOURCE_CONTINUE;
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(shown);
    if (self->save_) {
      gtk_file_chooser_set_current_folder(chooser, self->file_.parent_path().c_str());
      gtk_file_chooser_set_current_name(chooser, self->file_.filename().c_str());
    } else {
      gtk_file_chooser_set_filename(chooser, self->file_.c_str());
    }
    g_autofree gchar* chosen = gtk_file_chooser_get_filename(chooser);
    if (!chosen || fs::path(chosen).filename() != self->file_.filename()) return G_SOURCE_CONTINUE;
    gtk_dialog_response(GTK_DIALOG(shown), GTK_RESPONSE_ACCEPT);
    self->timer_ = 0;
    return G_SOURCE_REMOVE;
  }

  fs::path folder_, file_;
  bool save_ = true;
  guint timer_ = 0;
};

// A name typed without an extension is exported as a ".sav" file, which the
// load screen's import then opens.
TEST_F(SaveExportTest, ExportThenImportThroughTheFileDialog) {
  ExportStub saves;
  AnswerWith(folder_ / "mine", true);
  window_.Add(KEY_NONE);  // the page loop's own turn
  window_.Add(KEY_LBUTTON_DOWN, 150, 120);
  window_.Add(KEY_ESCAPE);
  cSaveMode::OpenSave();
  const std::string exported = (folder_ / "mine.sav").string();
  ASSERT_EQ(saves.calls, std::vector<std::string>{"export " + exported});
  EXPECT_TRUE(fs::is_regular_file(exported));
  EXPECT_EQ(sound_.Take(), "4:sys_se05.ogg 4:sys_se13.ogg 4:sys_se04.ogg");

  AnswerWith(exported, false);
  window_.Add(KEY_NONE);  // the page loop's own turn
  window_.Add(KEY_LBUTTON_DOWN, 150, 120);
  window_.Add(KEY_ESCAPE);
  cSaveMode::OpenLoad();
  EXPECT_EQ(saves.calls.back(), "import " + exported);
  EXPECT_EQ(sound_.Take(), "4:sys_se05.ogg 4:sys_se13.ogg 4:sys_se04.ogg");
}

}  // namespace
