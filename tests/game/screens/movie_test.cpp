// The word "movie" over the sample game's opening movie: red, green, blue and
// white blocks of half a second each. The movies play every frame in order
// (DShow::Pacing::EveryFrame), so that a loaded machine sees each block too;
// one test plays by the clock.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../support/log_dir.h"
#include "ScreenFixture.h"
#include "directx/DShow.h"
#include "directx/MovieState.h"
#include "pack/PackStorage.h"
#include "strings/CodePage.h"
#include "screens/ScreenCommands.h"

namespace {

using sdk::directx::DShow;

// The blocks' colours as the movie tool draws them.
const std::vector<std::uint32_t> kBlocks = {0xC03030, 0x30A040, 0x3050C0, 0xF0F0F0};

// A sound manager that also counts StopAll.
class StopLog : public SoundLog {
public:
  void StopAll() override { ++stops; }
  int stops = 0;
};

class MovieTest : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    cSoundAction::Install(&stops_);
    cMovieCommand::Instance();
    const auto movie = std::filesystem::path(KESTRA_BINARY_DIR) / "game" / "data" / "opening.ogg";
    ASSERT_TRUE(std::filesystem::is_regular_file(movie)) << "build the target sample_movie";
    std::filesystem::create_directories(dir_ / "movies");
    std::filesystem::copy_file(movie, dir_ / "movies" / "opening.ogg");
    window_.QuitWhenDone(false);
    DShow::SetPacing(DShow::Pacing::EveryFrame);
    logStart_ = kestra_test::ReadLogFile().size();
  }
  void TearDown() override {
    DShow::SetPacing(DShow::Pacing::Clock);
    // A frame waited for in vain ends the movie with this line.
    const std::string log = kestra_test::ReadLogFile();
    EXPECT_EQ(log.find("no frame decoded", logStart_), std::string::npos) << log.substr(logStart_);
    ScreenTest::TearDown();
  }

  // The block each presented frame shows, consecutive repeats merged; -1 for
  // a frame of no block.
  std::vector<int> BlocksShown() const { return BlocksShown(window_); }
  static std::vector<int> BlocksShown(const cScriptedWindow& window) {
    std::vector<int> shown;
    for (const auto& frame : window.Frames()) {
      const std::uint32_t pixel = PixelAt(frame, 400, 300);
      int block = -1;
      for (size_t i = 0; i < kBlocks.size(); ++i) {
        int distance = 0;
        for (int shift : {0, 8, 16}) distance += std::abs(int((pixel >> shift) & 0xFF) - int((kBlocks[i] >> shift) & 0xFF));
        if (distance < 48) block = static_cast<int>(i);
      }
      if (shown.empty() || shown.back() != block) shown.push_back(block);
    }
    return shown;
  }

  StopLog stops_;
  size_t logStart_ = 0;
};

TEST_F(MovieTest, ForcedMoviePlaysItsBlocksInOrderToTheEndPastEsc) {
  for (eKeyCode key : {KEY_ESCAPE, KEY_BACKSPACE, KEY_RBUTTON_UP}) window_.Add(key);
  SceneTest::Line("movie", "movies/opening.ogg FoRcE");
  EXPECT_EQ(BlocksShown(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(stops_.stops, 1);
  EXPECT_FALSE(sdk::directx::IsMoviePlaying());
}

TEST_F(MovieTest, CancelKeysEndAnUnforcedMovieEarlyAndTheKeyMapEndsAForcedOne) {
  const struct {
    eKeyCode key;
    const char* params;
  } cases[] = {
      {KEY_ESCAPE, "movies/opening.ogg"},
      {KEY_BACKSPACE, "movies/opening.ogg other force"},
      {KEY_RBUTTON_UP, "movies/opening.ogg"},
      {static_cast<eKeyCode>(KEY_JOY_BUTTON1 + 1), "movies/opening.ogg force"},
  };
  for (const auto& c : cases) {
    cScriptedWindow window;
    window.QuitWhenDone(false);
    window.AddIdle(3);
    window.Add(c.key);
    SceneTest::Line("movie", c.params);
    EXPECT_EQ(window.PumpCount(), 4u) << c.params;
    EXPECT_FALSE(sdk::directx::IsMoviePlaying());
  }
}

TEST_F(MovieTest, TwoMoviesInARowBothPlay) {
  SceneTest::Line("movie", "movies/opening.ogg");
  SceneTest::Line("movie", "movies/opening.ogg");
  EXPECT_EQ(BlocksShown(), (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}));
}

// By the clock a slow caller may miss frames, but what it shows comes in
// order, from the first block on, and the movie ends.
TEST_F(MovieTest, ClockPacedMovieShowsItsBlocksInOrderAndEnds) {
  DShow::SetPacing(DShow::Pacing::Clock);
  SceneTest::Line("movie", "movies/opening.ogg");
  const std::vector<int> shown = BlocksShown();
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << testing::PrintToString(shown);
  EXPECT_GE(shown.front(), 0);
  EXPECT_FALSE(sdk::directx::IsMoviePlaying());
}

TEST_F(MovieTest, UnplayableMoviesReturnAtOnceWithALogLine) {
  std::filesystem::create_directories(dir_ / "movies");
  std::ofstream(dir_ / "movies" / "broken.ogg") << "OggS not really";
  const struct {
    const char* params;
    const char* logged;
    int stops;
    size_t pumps;
  } cases[] = {
      {"movies/missing.ogg", "DShow::impl::Open:76", 1, 1},
      {"movies/broken.ogg", "DShow::impl::Open:76", 1, 1},
      {"../opening.ogg force", "movie name leaves the data folder: ../opening.ogg", 0, 0},
      {"/etc/passwd", "movie name leaves the data folder: /etc/passwd", 0, 0},
  };
  for (const auto& c : cases) {
    cScriptedWindow window;
    window.QuitWhenDone(false);
    const size_t before = kestra_test::ReadLogFile().size();
    stops_.stops = 0;
    SceneTest::Line("movie", c.params);
    EXPECT_NE(kestra_test::ReadLogFile().find(c.logged, before), std::string::npos) << c.params;
    EXPECT_EQ(stops_.stops, c.stops) << c.params;
    EXPECT_EQ(window.PumpCount(), c.pumps) << c.params;
    EXPECT_TRUE(window.Frames().empty());
  }
}

TEST_F(MovieTest, NoArgumentOrTheSettingPlaysNothingAndStopsNoSound) {
  SceneTest::Line("movie", "");
  Config.noOpeningMovie = 1;
  SceneTest::Line("movie", "movies/opening.ogg");
  EXPECT_EQ(stops_.stops, 0);
  EXPECT_EQ(window_.PumpCount(), 0u);
}

// Movie names are found as every loose data file is: a CP936 name in a data
// folder whose own name is not ASCII reaches the file system in UTF-8, ASCII
// letter case is ignored and "\\" separates levels as "/" does.
TEST_F(MovieTest, NamesFollowTheDataFolderRules) {
  const std::filesystem::path game = dir_ / u8"游戏";
  std::filesystem::create_directories(game / u8"动画");
  std::filesystem::copy_file(dir_ / "movies" / "opening.ogg", game / u8"动画" / u8"开场.ogg");
  std::filesystem::create_directories(game / "Movies");
  std::filesystem::copy_file(dir_ / "movies" / "opening.ogg", game / "Movies" / "Opening.ogg");
  struct folder_guard {
    std::string restore;
    ~folder_guard() { sdk::pack::PackStorage::SetDataFolder(restore); }
  } guard{sdk::pack::PackStorage::GetDataFolder()};
  sdk::pack::PackStorage::SetDataFolder(sdk::strings::FromUtf8(game.string()));
  for (const char* params : {"动画/开场.ogg", "mOVIES\\OPENING.ogg force", "动画\\开场.OGG"}) {
    cScriptedWindow window;
    window.QuitWhenDone(false);
    SceneTest::Line("movie", params);
    // Found and played.
    EXPECT_EQ(BlocksShown(window), (std::vector<int>{0, 1, 2, 3})) << sdk::strings::ToUtf8(params);
  }
  // Leaving the data folder stays refused, whatever the spelling.
  for (const char* params : {"..\\游戏\\动画\\开场.ogg", "MOVIES\\..\\..\\movies\\opening.ogg"}) {
    cScriptedWindow window;
    SceneTest::Line("movie", params);
    EXPECT_EQ(window.PumpCount(), 0u) << sdk::strings::ToUtf8(params);
  }
}

}  // namespace
