// The character viewer: its table, its arrows wrapping at both ends, and the
// arrows a one-entry list disables.
#include <string>
#include <vector>

#include <fstream>

#include "../../support/log_dir.h"
#include "ScreenFixture.h"
#include "screens/ActorView.h"
#include "screens/ScreenCommands.h"

namespace {

using sdk::graphic::MakeLayer;

// Arrow spots in rows of two, 60 pixels apart, from (500, 100); CANCEL below.
const char* const kArrows[] = {"FACE_L", "FACE_R", "COS_L", "COS_R", "POSE_L", "POSE_R", "AGE_L", "AGE_R"};
int ArrowX(int i) { return 500 + 60 * (i % 2) + 5; }
int ArrowY(int i) { return 100 + 40 * (i / 2) + 5; }

class ActorViewTest : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    cActorsCommand::Instance();
    std::vector<sdk::graphic::ImageSet> layers = {MakeLayer(SolidImage(3, 800, 600, 0x202020), 0, 0, "BASE"),
                                                  MakeLayer(SolidImage(3, 60, 20, 0x808000), 600, 20, "LEE")};
    for (int i = 0; i < 8; ++i) {
      const std::string name = kArrows[i];
      const int x = ArrowX(i) - 5, y = ArrowY(i) - 5;
      layers.push_back(MakeLayer(MaskImage(20, 20), x, y, name + "#mask"));
      layers.push_back(MakeLayer(SolidImage(3, 20, 20, 0x00A000), x, y, name + "#normal"));
      layers.push_back(MakeLayer(SolidImage(3, 20, 20, 0x500000), x, y, name + "#disable"));
    }
    layers.push_back(MakeLayer(MaskImage(40, 20), 700, 500, "CANCEL#mask"));
    layers.push_back(MakeLayer(SolidImage(3, 40, 20, 0x0000A0), 700, 500, "CANCEL#normal"));
    WriteMng("sys_actors", layers);
    std::filesystem::create_directories(dir_ / "system");
    std::ofstream(dir_ / "system" / "room_actors.txt")
        << "; name base poses lastface costumes\n"
           "lee lee 01 5 AB\n"
           "solo bad 0 a A\n"   // a face code past the table: skipped
           "solo four 0 0\n"    // four fields: skipped
           "kim kim 0 0 A\n"
           "LEE kid 0 2 A\n"
           "Solo solo 0 0 A\n";
  }

  // A 40 x 80 picture of colour rgb named file in "image/actor".
  void Picture(const char* file, std::uint32_t rgb) { WritePng("image/actor", file, SolidImage(3, 40, 80, rgb)); }
  void Click(cScriptedWindow& window, int arrow) { window.Add(KEY_LBUTTON_DOWN, ArrowX(arrow), ArrowY(arrow)); }
  // The picture's colour in each presented frame after the background.
  static std::vector<std::uint32_t> Shown(const cScriptedWindow& window) {
    std::vector<std::uint32_t> shown;
    for (size_t i = 1; i < window.Frames().size(); ++i) shown.push_back(PixelAt(window.Frames()[i], 200, 560));
    return shown;
  }
};

TEST_F(ActorViewTest, FacesWrapAtBothEndsAndAnAgeKeepsTheFaceModuloItsList) {
  Picture("lee0A0a", 0x100000);
  Picture("lee0A5a", 0x150000);
  Picture("lee0A4a", 0x140000);
  Picture("kid0A1a", 0x000011);
  cScriptedWindow window;
  Click(window, 0);  // FACE_L from face 0: face 5, the last
  Click(window, 1);  // FACE_R from the last: face 0
  Click(window, 0);
  Click(window, 0);  // face 4
  Click(window, 7);  // AGE_R: the second line, face (4 + 3) mod 3 = 1
  window.Add(KEY_ESCAPE);
  SceneTest::Line("actors", "Lee");
  EXPECT_EQ(Shown(window), (std::vector<std::uint32_t>{0x100000, 0x150000, 0x100000, 0x150000, 0x140000, 0x000011}));
  EXPECT_EQ(sound_.Take(), "4:sys_se14.ogg 4:sys_se14.ogg 4:sys_se14.ogg 4:sys_se14.ogg 4:sys_se14.ogg 4:sys_se04.ogg");
  EXPECT_EQ(PixelAt(window.Frames()[1], 610, 25), 0x808000u);  // the name plate
}

TEST_F(ActorViewTest, OneEntryListsAndASingleAgeDisableTheirArrows) {
  Picture("solo0A0a", 0x303030);
  cScriptedWindow window;
  for (int arrow = 0; arrow < 8; ++arrow) Click(window, arrow);
  window.Add(KEY_LBUTTON_DOWN, 710, 505);  // CANCEL
  SceneTest::Line("actors", "solo");
  EXPECT_EQ(Shown(window), std::vector<std::uint32_t>(9, 0x303030));
  EXPECT_EQ(sound_.Take(), "4:sys_se04.ogg");
  for (int arrow = 0; arrow < 8; ++arrow)
    EXPECT_EQ(PixelAt(window.Frames().back(), ArrowX(arrow), ArrowY(arrow)), 0x500000u) << kArrows[arrow];
}

TEST_F(ActorViewTest, CodeListRunsFromZeroToTheLastCode) {
  EXPECT_EQ(cActorView::CodeList('0'), "0");
  EXPECT_EQ(cActorView::CodeList('5'), "012345");
  EXPECT_EQ(cActorView::CodeList('B'), "0123456789AB");
  EXPECT_EQ(cActorView::CodeList('Z').size(), 36u);
  for (char bad : {'a', '/', ' ', '\x80'}) EXPECT_EQ(cActorView::CodeList(bad), "") << int(bad);
}

// The table's words are data names: a picture name that leaves the data
// folder shows nothing and is logged, though a picture lies there.
TEST_F(ActorViewTest, PictureNamesThatLeaveTheDataFolderShowNothing) {
  std::ofstream(dir_ / "system" / "room_actors.txt") << "out ../../outside/p 0 0 A\n"
                                                       "out2 ..\\..\\outside\\p 0 0 A\n";
  // Named as the viewer asks for it: a name with a "." gets no extension.
  WritePng("outside", "p0A0a", SolidImage(3, 40, 80, 0x123456));
  std::filesystem::rename(dir_ / "outside" / "p0A0a.png", dir_ / "outside" / "p0A0a");
  std::filesystem::create_directories(dir_ / "image" / "actor");
  for (const char* name : {"out", "out2"}) {
    const size_t before = kestra_test::ReadLogFile().size();
    cScriptedWindow window;
    window.Add(KEY_ESCAPE);
    SceneTest::Line("actors", name);
    EXPECT_EQ(Shown(window), (std::vector<std::uint32_t>{0x202020})) << name;
    EXPECT_NE(kestra_test::ReadLogFile().find("actor picture name leaves the data folder", before), std::string::npos)
        << name;
  }
}

}  // namespace
