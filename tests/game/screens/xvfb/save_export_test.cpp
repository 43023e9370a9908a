// The save screen's export and import through the real GTK file dialog under
// a virtual X server, the game itself headless: the dialog is answered from its
// own loop as a player would answer it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../ScreenFixture.h"
#include "DialogAnswer.h"
#include "data/GameSaveImpl.h"
#include "data/SafeFile.h"
#include "gui/GtkHost.h"
#include "gui/MessageBox.h"
#include "screens/SaveMode.h"
#include "strings/CodePage.h"

namespace {

namespace fs = std::filesystem;
using sdk::graphic::MakeLayer;

// Exports write a small file as every save file is written; imports read it.
// Both note the path as the file system spells it.
class ExportStub : public cGameSave::impl {
public:
  ExportStub() : impl("unused") { cGameSave::Install(this); }
  ~ExportStub() { cGameSave::Install(nullptr); }
  void SaveData(const char* path) override {
    calls.push_back("export " + sdk::strings::ToFileSystemPath(path));
    WriteBaseFile(path, [](sdk::stream::stream_out& out) { out.Write("save", 4); });
  }
  void LoadData(const char* path) override {
    std::vector<unsigned char> bytes;
    const bool read = ReadWholeFile(path, bytes) && std::string(bytes.begin(), bytes.end()).find("save") != std::string::npos;
    calls.push_back("import " + sdk::strings::ToFileSystemPath(path) + (read ? "" : " (not read)"));
  }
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
  static void SetUpTestSuite() { ASSERT_TRUE(sdk::gui::GtkHost::Open()) << "no display: run under tests/support/xvfb_run.sh"; }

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
    answer_.Stop();
    fs::remove_all(folder_);
    ScreenTest::TearDown();
  }

  // Accepts `file` in the coming file dialog once it holds it.
  void AnswerWith(const fs::path& file, bool save) {
    answer_.Start("the file dialog for " + file.string(),
                  [file, save](GtkDialog* shown) { return kestra_test::AcceptFile(shown, file, save); });
  }

  fs::path folder_;
  kestra_test::DialogAnswer answer_;
};

// A name typed without an extension is exported as a ".sav" file, which the
// load screen's import then opens; so is a file in a folder whose name has no
// spelling in the game's code page.
TEST_F(SaveExportTest, ExportThenImportThroughTheFileDialog) {
  const struct {
    fs::path typed, exported;  // below the temporary folder
  } cases[] = {
      {"mine", "mine.sav"},
      {fs::path(u8"Spielstände") / "x.sav", fs::path(u8"Spielstände") / "x.sav"},
  };
  // A failure would be told in a message box, which nobody answers here.
  std::vector<std::string> told;
  sdk::gui::SetMessageBoxHook([&](const std::string& text, const std::string&, sdk::gui::MessageBoxKind) {
    told.push_back(text);
    return sdk::gui::MessageBoxAnswer::Ok;
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ExportStub saves;
    fs::create_directories((folder_ / c.typed).parent_path());
    AnswerWith(folder_ / c.typed, true);
    window_.Add(KEY_NONE);  // the page loop's own turn
    window_.Add(KEY_LBUTTON_DOWN, 150, 120);
    window_.Add(KEY_ESCAPE);
    cSaveMode::OpenSave();
    EXPECT_FALSE(answer_.Waiting()) << "no file dialog was shown";
    const std::string exported = (folder_ / c.exported).string();
    ASSERT_EQ(saves.calls, std::vector<std::string>{"export " + exported});
    EXPECT_TRUE(fs::is_regular_file(exported));
    EXPECT_EQ(sound_.Take(), "4:sys_se05.ogg 4:sys_se13.ogg 4:sys_se04.ogg");

    AnswerWith(exported, false);
    window_.Add(KEY_NONE);  // the page loop's own turn
    window_.Add(KEY_LBUTTON_DOWN, 150, 120);
    window_.Add(KEY_ESCAPE);
    cSaveMode::OpenLoad();
    EXPECT_FALSE(answer_.Waiting()) << "no file dialog was shown";
    EXPECT_EQ(saves.calls.back(), "import " + exported);
    EXPECT_EQ(sound_.Take(), "4:sys_se05.ogg 4:sys_se13.ogg 4:sys_se04.ogg");
  }
  sdk::gui::SetMessageBoxHook(nullptr);
  EXPECT_EQ(told, std::vector<std::string>{});
}

}  // namespace
