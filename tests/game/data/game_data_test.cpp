#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <map>
#include <filesystem>
#include <functional>
#include <sstream>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "PackWriter.h"
#include "data/Config.h"
#include "data/GameDataImpl.h"
#include "data/GameParam.h"
#include "data/ServiceLinks.h"
#include "debug/LogStream.h"
#include "PackWriter.h"
#include "graphic/ImageCodec.h"
#include "pack/LooseFile.h"
#include "pack/PackStorage.h"
#include "script/ScriptCommand.h"
#include "sound/SoundData.h"
#include "stream/StreamBuffer.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes PngBytes(int width, int height, unsigned char value = 0) {
  sdk::graphic::Image image(3, width, height);
  std::fill(image.Data(), image.Data() + image.Size(), value);
  sdk::stream::buffer_io out;
  sdk::graphic::Save(image, out);
  return out.bytes;
}

void PutBE(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// A chunk with a zero checksum; the frame-set scanner does not check it.
void Chunk(Bytes& out, const char* type, const Bytes& data) {
  PutBE(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBE(out, 0);
}

struct Layer {
  std::string title;
  int x, y, width, height;
};

// A frame set as the engine's frame-set files hold it: per layer a DEFI
// position, a tEXt title and an embedded PNG image.
Bytes MngBytes(const std::vector<Layer>& layers) {
  Bytes out = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes header;
  PutBE(header, 800);
  PutBE(header, 600);
  header.resize(28, 0);
  Chunk(out, "MHDR", header);
  for (const Layer& layer : layers) {
    Bytes defi = {0, 1, 0, 0};
    PutBE(defi, static_cast<uint32_t>(layer.x));
    PutBE(defi, static_cast<uint32_t>(layer.y));
    Chunk(out, "DEFI", defi);
    Bytes text = {'t', 'i', 't', 'l', 'e', 0};
    text.insert(text.end(), layer.title.begin(), layer.title.end());
    Chunk(out, "tEXt", text);
    const Bytes png = PngBytes(layer.width, layer.height);
    out.insert(out.end(), png.begin() + 8, png.end());
  }
  Chunk(out, "MEND", {});
  return out;
}

// The diagnostic log as written so far (the file lies in the working folder).
std::string ReadLog() {
  std::ifstream in("debug.txt", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Word(const char* word, const char* params) {
  cGameParam::Instance();
  sdk::script::ScriptInvoker::Instance()->Invoke(word, params);
}

class GameDataTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kestra_gamedata_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // An archive whose index cannot be read is skipped at mounting.
    Write("broken.dat", Bytes{'K', 'E', 'S', 'T', 'R', 'A', 'P', 'K', 1, 2, 3});
  }
  void TearDown() override {
    sdk::pack::PackStorage::SetDataFolder("");
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  void Write(const std::string& path, const Bytes& bytes) {
    const fs::path file = root_ / path;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  void Write(const std::string& path, const std::string& text) { Write(path, Bytes(text.begin(), text.end())); }

  // The error message of loading a text, or "" when it loads.
  std::string TextError(cGameData& data, const char* folder, const char* name) {
    std::string text;
    try {
      data.LoadText(text, folder, name);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  }

  // Dates a file or folder as changed `minutes` ago.
  void Date(const std::string& path, int minutes) {
    fs::last_write_time(root_ / path, fs::file_time_type::clock::now() - std::chrono::minutes(minutes));
  }

  fs::path root_;
};

// Changes count as settled at once: the tests date their files themselves.
struct settled_at_once_t {
  std::int64_t saved = sdk::pack::SetSettlingAge(0);
  ~settled_at_once_t() { sdk::pack::SetSettlingAge(saved); }
};

struct picture_t {
  int width;
  unsigned char first;         // the first pixel byte
  const unsigned char* pixels;  // where the pixels are
};

picture_t LoadPicture(cGameData& data, const char* folder, const char* name) {
  sdk::graphic::Image image;
  data.LoadImage(image, folder, name);
  const sdk::graphic::Image& read = image;
  return {read.Width(), read.Data()[0], read.Data()};
}

TEST_F(GameDataTest, DefaultExtensions) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain.txt"},
      {"named.dat", "named.dat"},
      {"v1.0/plain", "v1.0/plain"},  // a "." in a folder part counts too
      {"", ".txt"},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(cGameData::impl::WithExtension(name, ".txt"), expected) << name;
}

// Every "*.dat" of the folder is mounted, whatever the letter case of its
// extension; ".dat" not at the end of the name is no archive.
TEST_F(GameDataTest, MountsArchivesInAnyLetterCase) {
  std::uint32_t version = 0;  // an archive of a version already mounted is never read
  const auto archive = [&](const char* file, const char* entry) {
    packer::WriteArchive(root_ / file, {{"system", {packer::MakeEntry(entry, {'x'})}}}, ++version);
  };
  archive("SAMPLE.DAT", "gd_upper.txt");
  archive("Patch.Dat", "gd_mixed.txt");
  archive("lower.dat", "gd_lower.txt");
  archive("kept.dat.bak", "gd_backup.txt");
  cGameData::impl data(root_.string());
  for (const char* name : {"gd_upper", "gd_mixed", "gd_lower"}) EXPECT_EQ(TextError(data, "system", name), "") << name;
  EXPECT_EQ(TextError(data, "system", "gd_backup"), "数据  : system gd_backup.txt");
}

TEST_F(GameDataTest, LoadTextKeepsBytesAndReportsMisses) {
  Write("system/crlf.txt", std::string("a\r\nb\0c", 6));
  Write("system/empty.txt", std::string());
  cGameData::impl data(root_.string());

  std::string text = "old";
  data.LoadText(text, "system", "crlf");
  EXPECT_EQ(text, std::string("a\r\nb\0c", 6));
  data.LoadText(text, "system", "empty");
  EXPECT_EQ(text, "");

  text = "kept";
  EXPECT_EQ(TextError(data, "system", "missing"), "数据  : system missing.txt");
  EXPECT_EQ(TextError(data, "script", "missing.ks"), "数据  : script missing.ks");
  EXPECT_EQ(TextError(data, "image/back", "v1.0/crlf"), "数据  : image/back v1.0/crlf");
  EXPECT_EQ(text, "kept");
}

TEST_F(GameDataTest, SeenFlagsOnlyWithoutExtension) {
  Write("image/back/gd_bg.png", PngBytes(4, 2));
  Write("script/gd_text.txt", std::string("x"));
  Word("data", "F960 gd_bg");
  Word("data", "F961 gd_text");
  Word("data", "F962 gd_gone");
  Word("data", "F963 gd_explicit");
  Write("image/back/gd_explicit.png", PngBytes(1, 1));
  cGameData::impl data(root_.string());

  sdk::graphic::Image image;
  data.LoadImage(image, "image/back", "gd_explicit.png");
  EXPECT_EQ(cGameParam::Instance()->Evaluate("@gd_explicit"), 0);

  data.LoadImage(image, "image/back", "gd_bg");
  EXPECT_EQ(image.Width(), 4);
  EXPECT_EQ(image.Height(), 2);
  EXPECT_EQ(cGameParam::Instance()->Evaluate("@gd_bg"), 1);

  std::string text;
  data.LoadText(text, "script", "gd_text");
  EXPECT_EQ(cGameParam::Instance()->Evaluate("@gd_text"), 1);

  // The flag is set before the file is looked for.
  EXPECT_NE(TextError(data, "script", "gd_gone"), "");
  EXPECT_EQ(cGameParam::Instance()->Evaluate("@gd_gone"), 1);

  // Frame sets set no flag.
  std::vector<sdk::graphic::ImageSet> frames;
  Word("data", "F964 gd_frames");
  Write("system/gd_frames.mng", MngBytes({{"a", 0, 0, 1, 1}}));
  data.Load(frames, "system", "gd_frames");
  EXPECT_EQ(cGameParam::Instance()->Evaluate("@gd_frames"), 0);
}

TEST_F(GameDataTest, FrameSets) {
  Write("system/set.mng", MngBytes({{"base", 10, 20, 3, 2}, {"top#normal", -5, 7, 1, 4}}));
  Write("system/flat.png", PngBytes(2, 2));
  Write("system/junk.mng", std::string("not an image at all"));
  cGameData::impl data(root_.string());

  std::vector<sdk::graphic::ImageSet> frames(5);
  data.Load(frames, "system", "set");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].info.title, "base");
  EXPECT_EQ(frames[0].info.x, 10);
  EXPECT_EQ(frames[0].info.y, 20);
  EXPECT_EQ(frames[0].image.Width(), 3);
  EXPECT_EQ(frames[1].info.title, "top#normal");
  EXPECT_EQ(frames[1].info.x, -5);
  EXPECT_EQ(frames[1].image.Height(), 4);

  try {
    data.Load(frames, "system", "junk");
    ADD_FAILURE() << "junk loaded";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "cGameData::impl::Load:111");
  }
  EXPECT_EQ(frames.size(), 2u);

  data.Load(frames, "system", "flat.png");
  EXPECT_TRUE(frames.empty());
}

TEST_F(GameDataTest, UnknownPictureLeavesImage) {
  Write("image/visual/junk.png", std::string("nothing to see in here"));
  cGameData::impl data(root_.string());
  sdk::graphic::Image image(1, 2, 2);
  try {
    data.LoadImage(image, "image/visual", "junk");
    ADD_FAILURE() << "junk loaded";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "graphic::Load:48");
  }
  EXPECT_EQ(image.Width(), 2);
}

// The settings record reads its actor list through the game data; a missing
// list leaves it empty and is logged by the first Apply, never thrown.
TEST_F(GameDataTest, SettingsActorList) {
  cGameData::impl data(root_.string());  // loose files now come from root_
  const cServiceLinks savedLinks = cServiceLinks::Instance();
  cServiceLinks::Instance() = cServiceLinks();
  {
    const cConfig config;
    EXPECT_TRUE(config.voiceMasks.empty());
    sdk::debug::log_stream().flush();
    const std::string before = ReadLog();
    cConfig(config).Apply();
    sdk::debug::log_stream().flush();
    const std::string after = ReadLog();
    ASSERT_GT(after.size(), before.size());
    EXPECT_NE(after.find("system sys_actors.txt", before.size()), std::string::npos);
  }
  cServiceLinks::Instance() = savedLinks;
  Write("system/sys_actors.txt", std::string("All *\nAlice ali\n"));
  const cConfig config;
  ASSERT_EQ(config.voiceMasks.size(), 2u);
  EXPECT_EQ(config.voiceMasks[1].prefixes, std::vector<std::string>{"ali"});
}

// Mounting names each problem of the data folder once, when the kept
// start-up errors are reported: in the log as a record with the path, and in
// the returned causes as a sentence. Archives that mount are no problem.
TEST_F(GameDataTest, MountProblemsAreNamedWithTheirReason) {
  ReportStartupErrors();  // those of earlier tests
  fs::remove(root_ / "broken.dat");
  const fs::path good = root_ / "game" / "a.dat";
  fs::create_directories(good.parent_path());
  packer::WriteArchive(good, {{"system", {packer::MakeEntry("_init.txt", Bytes(3000, 'x'))}}}, 1);
  const std::uintmax_t size = fs::file_size(good);
  fs::copy_file(good, root_ / "game" / "cut.dat");
  fs::resize_file(root_ / "game" / "cut.dat", size - 100);
  Write("game/junk.dat", Bytes(5120, 0x5A));
  Write("loose/system/_init.txt", std::string("x"));
  fs::create_directories(root_ / "empty" / "sub");
  fs::create_directories(root_ / "dangling");
  fs::create_symlink(root_ / "gone.dat", root_ / "dangling" / "sample.dat");
  const std::string dataOf = (root_ / "game").string();
  const struct {
    const char* folder;
    std::vector<std::string> causes;
    std::vector<std::string> logged;  // reason, path
  } cases[] = {
      {"none", {"the data folder " + (root_ / "none").string() + " is missing"},
       {"the data folder is missing", (root_ / "none").string()}},
      {"empty", {"the data folder " + (root_ / "empty").string() + " holds no archive (*.dat) and no loose files"},
       {"the data folder holds no archive (*.dat) and no loose files", (root_ / "empty").string()}},
      {"dangling",
       {"the archive " + (root_ / "dangling").string() +
        "/sample.dat is not mounted: cannot be opened: No such file or directory"},
       {"archive not mounted: cannot be opened: No such file or directory",
        (root_ / "dangling").string() + "/sample.dat"}},
      {"loose", {}, {}},
      {"game",
       {"the archive " + dataOf + "/cut.dat is not mounted: short: " + std::to_string(size - 100) +
            " bytes, its data runs to byte " + std::to_string(size) + " (system/_init.txt)",
        "the archive " + dataOf + "/junk.dat is not mounted: bad header: its index does not decipher (not an "
                                  "archive of this engine, or a damaged table)"},
       {"archive not mounted: short: ", dataOf + "/cut.dat", "archive not mounted: bad header: ", dataOf + "/junk.dat"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    sdk::debug::log_stream().flush();
    const size_t before = ReadLog().size();
    {
      cGameData::impl data((root_ / c.folder).string());
      std::vector<std::string> causes = ReportStartupErrors();
      std::sort(causes.begin(), causes.end());
      EXPECT_EQ(causes, c.causes);
      if (c.causes.empty()) {
        std::string text;
        data.LoadText(text, "system", "_init");
        EXPECT_EQ(text, "x");
      }
    }
    EXPECT_TRUE(ReportStartupErrors().empty()) << "reported once";
    sdk::debug::log_stream().flush();
    const std::string log = ReadLog().substr(before);
    for (size_t i = 0; i < c.logged.size(); i += 2) {
      const std::string record = "ERROR: sdk::pack::mount_error(" + c.logged[i];
      const size_t at = log.find(record);
      ASSERT_NE(at, std::string::npos) << log;
      EXPECT_NE(log.find(")\n\tFILE_PATH: " + c.logged[i + 1] + "\n\n", at), std::string::npos) << log;
    }
    size_t records = 0;
    for (size_t at = log.find("mount_error"); at != std::string::npos; at = log.find("mount_error", at + 1)) ++records;
    EXPECT_EQ(records, c.logged.size() / 2) << log;
  }
}

// A file that fails to decode is named in its error record: where it came
// from, an archive or a loose file.
TEST_F(GameDataTest, DecodingErrorsNameTheDataFile) {
  Bytes png = PngBytes(64, 64);
  std::fill(png.begin() + 60, png.end(), 0);
  const Bytes ogg(2000, 0);
  // A frame set whose layer's picture data is zeroed.
  Bytes mng = MngBytes({{"a", 0, 0, 64, 64}});
  const char idat[] = "IDAT";
  const auto idatData = std::search(mng.begin(), mng.end(), idat, idat + 4) + 4;
  std::fill(idatData, idatData + 16, 0);
  packer::WriteArchive(root_ / "a.dat",
                       {{"image/back", {packer::MakeEntry("packed.png", png)}},
                        {"sound/bgm", {packer::MakeEntry("packed.ogg", ogg)}},
                        {"system", {packer::MakeEntry("packed.mng", mng)}}},
                       1);
  Write("image/back/loose.png", png);
  cGameData::impl data(root_.string());
  ReportStartupErrors();
  sdk::graphic::Image image;
  cSoundData sound;
  const struct {
    const char* what;
    std::function<void()> load;
    std::string named;
  } cases[] = {
      {"packed picture", [&] { data.LoadImage(image, "image/back", "packed"); },
       "image/back/packed.png in " + (root_ / "a.dat").string()},
      {"loose picture", [&] { data.LoadImage(image, "image/back", "loose"); },
       (root_ / "image" / "back" / "loose.png").string()},
      {"frame set", [&] { std::vector<sdk::graphic::ImageSet> frames; data.Load(frames, "system", "packed"); },
       "system/packed.mng in " + (root_ / "a.dat").string()},
      {"packed sound", [&] { data.LoadSound(sound, "sound/bgm", "packed"); },
       "sound/bgm/packed.ogg in " + (root_ / "a.dat").string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.load();
      ADD_FAILURE() << "decoded";
    } catch (const std::exception& e) {
      using sdk::debug::operator<<;
      std::ostringstream record;
      record << e;
      EXPECT_NE(record.str().find(")\n\tDATA_FILE: " + c.named + "\n"), std::string::npos) << record.str();
    }
  }
  // A missing file is named by its message alone.
  try {
    data.LoadImage(image, "image/back", "gone");
  } catch (const std::exception& e) {
    using sdk::debug::operator<<;
    std::ostringstream record;
    record << e;
    EXPECT_EQ(record.str(), "ERROR: std::runtime_error(数据  : image/back gone.png)\n");
  }
}

}  // namespace

// A picture is decoded once and then given again while its file is
// unchanged; a loose file added, changed or removed is read again, as the
// game maker edits.
TEST_F(GameDataTest, ChangedLooseFilesAreDecodedAgain) {
  const settled_at_once_t settled;
  packer::WriteArchive(root_ / "base.dat", {{"system", {packer::MakeEntry("gd_pic.png", PngBytes(2, 1, 10))}}}, 1);
  Date("", 60);
  cGameData::impl data(root_.string());

  const picture_t archived = LoadPicture(data, "system", "gd_pic");
  EXPECT_EQ(archived.width, 2);
  EXPECT_EQ(archived.first, 10);
  EXPECT_EQ(LoadPicture(data, "system", "gd_pic").pixels, archived.pixels);  // not decoded again
  {
    // What a caller draws into is its own.
    sdk::graphic::Image image;
    data.LoadImage(image, "system", "gd_pic");
    image.Data()[0] = 99;
  }
  EXPECT_EQ(LoadPicture(data, "system", "gd_pic").first, 10);

  Write("system/gd_pic.png", PngBytes(3, 1, 20));  // a loose file overrides the archive
  Date("system/gd_pic.png", 50);
  Date("system", 50);
  Date("", 50);
  EXPECT_EQ(LoadPicture(data, "system", "gd_pic").first, 20);

  Write("system/gd_pic.png", PngBytes(3, 1, 30));  // edited in place: the same size
  Date("system/gd_pic.png", 40);
  EXPECT_EQ(LoadPicture(data, "system", "gd_pic").first, 30);
  EXPECT_EQ(LoadPicture(data, "system", "gd_pic").first, 30);

  fs::remove(root_ / "system" / "gd_pic.png");  // the archive's again
  Date("system", 30);
  EXPECT_EQ(LoadPicture(data, "system", "gd_pic").width, 2);

  std::vector<sdk::graphic::ImageSet> frames;
  Write("system/gd_set.mng", MngBytes({{"one", 0, 0, 1, 1}}));
  Date("system/gd_set.mng", 20);
  data.Load(frames, "system", "gd_set");
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].info.title, "one");
  Write("system/gd_set.mng", MngBytes({{"two", 0, 0, 1, 1}}));
  Date("system/gd_set.mng", 10);
  data.Load(frames, "system", "gd_set");
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].info.title, "two");
}

// A file that cannot be decoded is reported at every use: it is never kept,
// and a good picture kept before does not stand in for it.
TEST_F(GameDataTest, DamagedPicturesFailAtEveryUse) {
  const settled_at_once_t settled;
  const Bytes good = PngBytes(8, 8, 7);
  const Bytes cut(good.begin(), good.end() - 20);
  const Bytes set = MngBytes({{"one", 0, 0, 4, 4}});
  Write("system/gd_bad.png", cut);
  Write("system/gd_bad.mng", Bytes(set.begin(), set.end() - 30));
  Write("system/gd_turn.png", good);
  for (const char* file : {"system/gd_bad.png", "system/gd_bad.mng", "system/gd_turn.png", "system"}) Date(file, 60);
  cGameData::impl data(root_.string());

  sdk::graphic::Image image;
  std::vector<sdk::graphic::ImageSet> frames;
  for (int use = 0; use < 2; ++use) {
    SCOPED_TRACE(use);
    EXPECT_THROW(data.LoadImage(image, "system", "gd_bad"), std::exception);
    EXPECT_THROW(data.Load(frames, "system", "gd_bad"), std::exception);
  }
  EXPECT_EQ(data.Cache().Count(), 0u);

  EXPECT_EQ(LoadPicture(data, "system", "gd_turn").first, 7);
  Write("system/gd_turn.png", cut);
  Date("system/gd_turn.png", 50);
  for (int use = 0; use < 2; ++use) EXPECT_THROW(data.LoadImage(image, "system", "gd_turn"), std::exception) << use;
}

// The kept pixels stay within the budget: the pictures used longest ago go
// first, and one larger than a quarter of the budget is never kept.
TEST_F(GameDataTest, KeptPicturesStayWithinTheBudget) {
  const settled_at_once_t settled;
  for (const char* name : {"a", "b", "c", "d", "e"}) Write(std::string("system/gd_") + name + ".png", PngBytes(16, 16));
  Write("system/gd_large.png", PngBytes(32, 16));
  fs::create_directories(root_ / "system");
  for (const auto& entry : fs::directory_iterator(root_ / "system"))
    Date(fs::relative(entry.path(), root_).string(), 60);
  Date("system", 60);
  cGameData::impl data(root_.string());
  const std::size_t picture = 16 * 16 * 3 + cImageCache::kLayerBytes;
  data.Cache().SetBudget(4 * picture);

  std::map<std::string, const unsigned char*> first;
  for (const char* name : {"gd_a", "gd_b", "gd_c", "gd_d"}) first[name] = LoadPicture(data, "system", name).pixels;
  EXPECT_EQ(data.Cache().Bytes(), 4 * picture);
  EXPECT_EQ(LoadPicture(data, "system", "gd_a").pixels, first["gd_a"]);  // now used last but one
  LoadPicture(data, "system", "gd_e");                                    // b goes
  EXPECT_EQ(data.Cache().Bytes(), 4 * picture);
  EXPECT_EQ(LoadPicture(data, "system", "gd_a").pixels, first["gd_a"]);
  EXPECT_EQ(LoadPicture(data, "system", "gd_c").pixels, first["gd_c"]);

  EXPECT_EQ(LoadPicture(data, "system", "gd_large").width, 32);
  EXPECT_EQ(data.Cache().Count(), 4u);
  EXPECT_LE(data.Cache().Bytes(), 4 * picture);
}
