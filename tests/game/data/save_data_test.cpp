/*
 * Tests the save record and the image shrink behind its thumbnail, using in-memory streams, a
 * temporary data folder and the game's singletons. Filled and Pixel build and read images by
 * stride. Declare and Set create game variables once per process. The fixture points the data
 * folder at a fresh temporary folder, fills the scene screen, declares the variables and sets a
 * chapter before each Create test, then undoes all of it afterwards.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "data/GameParam.h"
#include "data/SaveData.h"
#include "graphic/ImageCodec.h"
#include "pack/PackStorage.h"
#include "scene/ImageScreen.h"
#include "script/ScriptCommand.h"
#include "stream/StreamBuffer.h"

namespace fs = std::filesystem;
using sdk::graphic::Image;

namespace {

// Declares a variable once per process (the declarations outlive a test).
void Declare(const char* bankSlot, const char* name) {
  cGameParam::Instance();
  try {
    // Any exception is swallowed, so declaring the same name again in a later test of this process
    // passes quietly.
    sdk::script::ScriptInvoker::Instance()->Invoke("data", (std::string(bankSlot) + " " + name).c_str());
  } catch (const std::exception&) {
  }
}

void Set(const char* name, int value) { cGameParam::Instance()->Set(name, value); }

// Every byte of each pixel is written at y * Stride + x * depth + c. With depth 3, pixel (2, 1)
// channel 0 lands at Stride + 6.
Image Filled(int depth, int width, int height, unsigned char (*byte)(int x, int y, int c)) {
  Image image(depth, width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < depth; ++c) image.Data()[y * image.Stride() + x * depth + c] = byte(x, y, c);
  return image;
}

const unsigned char* Pixel(const Image& image, int x, int y) {
  return image.Data() + y * image.Stride() + x * image.Depth();
}

TEST(ShrinkImage, AreaAverageOfTheThumbnail) {
  // 800x600 into 276x207: destination column 0 gathers source columns 0..2
  // with weights 88, 88, 80; column 1 gathers 2..5 with 264, 88, 88, 72 (the
  // first weight counts the whole of 2*88 below 256 again); rows alike. With
  // byte = 10 * column (and 10 * row in channel 1):
  //   column 0: (88*0 + 88*10 + 80*20) / 256           = 9
  //   column 1: (264*20 + 88*30 + 88*40 + 72*50) / 512 = 29
  // The last column gathers 797..799 with 336, 88, 344; channel 2 holds the
  // column modulo 200 there: (336*197 + 88*198 + 344*199) / 768 = 198.
  const Image src = Filled(3, 800, 600, [](int x, int y, int c) -> unsigned char {
    // Channels 0 and 1 wrap past column or row 25, so the checked cases stay in the first
    // destination columns and rows. Channel 2 stays below 200 and is checked at the right edge
    // instead.
    return static_cast<unsigned char>(c == 0 ? x * 10 : c == 1 ? y * 10 : x % 200);
  });
  Image dst(3, 276, 207);
  ASSERT_TRUE(ShrinkImage(dst, src));
  struct case_t {
    int x, y, c;
    int expected;
  } cases[] = {
      {0, 0, 0, 9},   {1, 0, 0, 29}, {1, 5, 0, 29},  // columns, whatever the row
      {0, 0, 1, 9},   {0, 1, 1, 29}, {7, 1, 1, 29},  // rows, whatever the column
      {275, 0, 2, 198}, {275, 206, 2, 198},
  };
  for (const case_t& k : cases)
    EXPECT_EQ(Pixel(dst, k.x, k.y)[k.c], k.expected) << k.x << "," << k.y << " channel " << k.c;

  // One colour stays exactly that colour.
  const Image uniform = Filled(3, 800, 600, [](int, int, int c) -> unsigned char { return "\x12\x9a\xfe"[c]; });
  // An average of one value is that value, so every byte must match whatever weights are used.
  ASSERT_TRUE(ShrinkImage(dst, uniform));
  for (int i = 0; i < dst.Size(); ++i) ASSERT_EQ(dst.Data()[i], static_cast<unsigned char>("\x12\x9a\xfe"[i % 3])) << i;
}

TEST(ShrinkImage, RefusesOtherDepthsAndEnlarging) {
  Image dst(3, 4, 4);
  std::memset(dst.Data(), 7, dst.Size());
  // Each refusal covers one case: a source of another depth, a source narrower than the
  // destination, and a destination of depth 4. The final loop shows no refused call touched dst.
  EXPECT_FALSE(ShrinkImage(dst, Image(4, 8, 8)));
  EXPECT_FALSE(ShrinkImage(dst, Image(3, 2, 8)));
  Image wide(4, 4, 4);
  EXPECT_FALSE(ShrinkImage(wide, Image(3, 8, 8)));
  for (int i = 0; i < dst.Size(); ++i) ASSERT_EQ(dst.Data()[i], 7);
}

// The bytes of a "SaveInfo" block after its PNG.
std::string Tail(const cSaveData& record) {
  sdk::stream::buffer_io out;
  record.Save(out);
  // The block starts with the thumbnail's PNG. Encoding the same image alone gives that PNG's
  // length, and everything after that length is the rest of the block.
  sdk::stream::buffer_io png;
  sdk::graphic::Save(record.thumbnail, png);
  return std::string(out.bytes.begin() + png.GetSize(), out.bytes.end());
}

TEST(SaveData, BlockLayoutAndRoundTrip) {
  cSaveData record;
  record.chapter = "第一章";  // CP936: six bytes
  record.date = "26/12/12";
  record.time = "09:05";
  record.thumbnail = Filled(3, 276, 207, [](int x, int y, int c) -> unsigned char { return x + y + c; });
  record.memoriesSeen[0] = record.memoriesSeen[25] = true;
  record.keywordCount = 29;
  const std::string tail = Tail(record);
  // Each string carries a one-byte length prefix. The literals are split so that each hex escape
  // stops after its two digits and does not swallow the "26" or "09" that follows.
  const std::string expected = std::string("\x08SaveInfo\x06") + "第一章" + "\x08" "26/12/12" "\x05" "09:05" +
                               "\x01" + std::string(24, '\0') + "\x01" + "\x1d";
  // Fixed parts: tag 9, chapter length byte 1, date 9, time 6, 26 flag bytes and 1 count byte make
  // 52. The six chapter bytes bring the total to 58.
  EXPECT_EQ(tail.size(), 52u + 6u);
  EXPECT_EQ(tail, expected);

  sdk::stream::buffer_io block;
  record.Save(block);
  // The string written after the block shows that Load consumes exactly the block, its PNG
  // included, and no more.
  sdk::stream::WriteString(block, "after");
  block.SetPos(0);
  cSaveData loaded;
  loaded.Load(block);
  EXPECT_EQ(sdk::stream::ReadString(block), "after");  // the PNG ends right after IEND
  EXPECT_EQ(loaded.chapter, record.chapter);
  EXPECT_EQ(loaded.date, record.date);
  EXPECT_EQ(loaded.time, record.time);
  EXPECT_EQ(loaded.keywordCount, 29);
  for (int i = 0; i < cSaveData::kMemories; ++i) EXPECT_EQ(loaded.memoriesSeen[i], i == 0 || i == 25) << i;
  ASSERT_EQ(loaded.thumbnail.Width(), 276);
  ASSERT_EQ(loaded.thumbnail.Height(), 207);
  EXPECT_EQ(std::memcmp(loaded.thumbnail.Data(), record.thumbnail.Data(), record.thumbnail.Size()), 0);

  // A 300-byte chapter is stored as its first 255 bytes.
  record.chapter = std::string(300, 'c');
  // Assigning a fresh buffer empties both the bytes and the position before the second save.
  block = sdk::stream::buffer_io();
  record.Save(block);
  block.SetPos(0);
  loaded.Load(block);
  // The one-byte length prefix caps the stored chapter at 255 bytes.
  EXPECT_EQ(loaded.chapter, std::string(255, 'c'));
}

TEST(SaveData, LoadReadsAnyFlagByteAndRefusesAnotherTag) {
  cSaveData record;
  record.thumbnail = Image(3, 2, 2);
  sdk::stream::buffer_io png;
  sdk::graphic::Save(record.thumbnail, png);
  // The block is built by hand: PNG, tag, chapter "ch", an empty date, time "t", 26 flag bytes
  // with `flag` at index 3, then the count byte.
  auto block = [&](const char* tag, unsigned char flag, unsigned char count) {
    sdk::stream::buffer_io b;
    b.Write(png.bytes.data(), png.GetSize());
    for (const char* s : {tag, "ch", "", "t"}) sdk::stream::WriteString(b, s);
    for (int i = 0; i < cSaveData::kMemories; ++i) b.Write(i == 3 ? static_cast<const void*>(&flag) : "\0", 1);
    b.Write(&count, 1);
    b.SetPos(0);
    return b;
  };
  cSaveData loaded;
  // Flags of 2 and 255 both read as seen, and a count of 200 reads back as 200, so the count byte
  // is unsigned.
  for (unsigned char flag : {2, 255}) {
    sdk::stream::buffer_io b = block("SaveInfo", flag, 200);
    loaded.Load(b);
    EXPECT_TRUE(loaded.memoriesSeen[3]) << int(flag);
    EXPECT_FALSE(loaded.memoriesSeen[2]);
    EXPECT_EQ(loaded.keywordCount, 200);
  }
  // The tag differs only in the case of one letter, and that alone is enough to refuse the block.
  sdk::stream::buffer_io wrong = block("Saveinfo", 1, 1);
  try {
    loaded.Load(wrong);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "cSaveData::Load:46");
  }
  // The failed load leaves the record cleared rather than holding the earlier "ch", 200 and seen
  // flag.
  EXPECT_EQ(loaded.chapter, "");
  EXPECT_EQ(loaded.keywordCount, 0);
  EXPECT_FALSE(loaded.memoriesSeen[3]);

  // Clear zeroes the pixels in place: copies sharing them see it too.
  loaded.thumbnail = Filled(3, 2, 2, [](int, int, int) -> unsigned char { return 9; });
  // The copy shares the pixel buffer, as the equal Data pointers below show.
  const Image shared = loaded.thumbnail;
  loaded.Clear();
  EXPECT_EQ(shared.Data(), loaded.thumbnail.Data());
  EXPECT_EQ(shared.Data()[0], 0);
}

TEST(SaveData, StampFormatsLocalDateAndTime) {
  struct case_t {
    int year, month, day, hour, minute;
    const char *date, *time;
  } cases[] = {
      {2000, 1, 2, 9, 5, "00/01/02", "09:05"},
      {2026, 12, 31, 23, 59, "26/12/31", "23:59"},
      {1999, 7, 4, 0, 0, "99/07/04", "00:00"},
  };
  for (const case_t& c : cases) {
    std::tm local{};
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    local.tm_sec = 30;
    // With -1, mktime works out daylight saving itself. The 30 seconds never show in the hh:mm
    // time.
    local.tm_isdst = -1;
    cSaveData record;
    record.Stamp(std::mktime(&local));
    // The year is printed as two digits: 1999 becomes "99" and 2000 becomes "00".
    EXPECT_EQ(record.date, c.date);
    EXPECT_EQ(record.time, c.time);
  }
}

// A data folder with the two tables, the scene screen filled with one colour.
class SaveDataCreateTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kestra_savedata_XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so `pattern` then names the new folder.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "system");
    sdk::pack::PackStorage::SetDataFolder(dir_.string());
    Image& scene = cImageScreen::Instance()->GetCurrent();
    // The bytes repeat 0x30, 0x31, 0x32. The thumbnail checks in the Create test read these back
    // per channel.
    for (int i = 0; i < scene.Size(); ++i) scene.Data()[i] = static_cast<unsigned char>(0x30 + i % 3);
    for (int i = 0; i < 3; ++i) {
      const std::string name = "sd_on" + std::to_string(i);
      Declare(("F" + std::to_string(980 + i)).c_str(), name.c_str());
      // Each variable is declared under its bare name and set under the "@" form, the same form
      // the tables use.
      Set(("@" + name).c_str(), 1);
    }
    Declare("L980", "sd_off");
    Set("sd_off", 0);
    // The current chapter is kept so TearDown can restore it through the same command.
    chapter_ = cGameParam::Instance()->GetChapter();
    sdk::script::ScriptInvoker::Instance()->Invoke("chapter", "第二章");
  }
  void TearDown() override {
    cImageScreen::Instance()->Clear();
    sdk::script::ScriptInvoker::Instance()->Invoke("chapter", chapter_.c_str());
    sdk::pack::PackStorage::SetDataFolder("");
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  void Table(const char* name, const std::string& text) { std::ofstream(dir_ / "system" / name) << text; }

  fs::path dir_;
  std::string chapter_;
};

TEST_F(SaveDataCreateTest, FillsEveryFieldFromTheGame) {
  // Memories: line 0 on, line 1 off, line 2 blank, line 3 on (with its label
  // words), then lines of "on" up to 30: only the first 26 count.
  std::string memories = "@sd_on0 lakeside 湖边\nsd_off x y\n\n@sd_on1\tz w\n";
  for (int i = 4; i < 30; ++i) memories += "@sd_on2\n";
  Table("sys_memories.txt", memories);
  std::string keywords;
  for (int i = 0; i < 40; ++i) keywords += "@sd_on" + std::to_string(i % 3) + " info\n";
  Table("sys_keywords.txt", keywords);

  cSaveData record;
  // The date is compared with a stamp taken just before Create, not with a fixed value.
  const std::time_t before = std::time(nullptr);
  record.Create();
  EXPECT_EQ(record.chapter, "第二章");
  bool expected[cSaveData::kMemories] = {true, false, false, true};
  for (int i = 4; i < cSaveData::kMemories; ++i) expected[i] = true;
  for (int i = 0; i < cSaveData::kMemories; ++i) EXPECT_EQ(record.memoriesSeen[i], expected[i]) << i;
  // Forty lines, all of them on, give 29, so the count stops there.
  EXPECT_EQ(record.keywordCount, 29);
  cSaveData stamped;
  stamped.Stamp(before);
  EXPECT_EQ(record.date, stamped.date);
  ASSERT_EQ(record.thumbnail.Width(), 276);
  ASSERT_EQ(record.thumbnail.Height(), 207);
  ASSERT_EQ(record.thumbnail.Depth(), 3);
  // Shrinking a screen of one colour per channel gives that colour at any pixel, corners included.
  EXPECT_EQ(Pixel(record.thumbnail, 100, 100)[0], 0x30);
  EXPECT_EQ(Pixel(record.thumbnail, 275, 206)[2], 0x32);

  // Ten keyword lines, some off: only those on count.
  Table("sys_keywords.txt", "sd_off a\n@sd_on0 b\n\n@sd_on1 c\n");
  record.Create();
  EXPECT_EQ(record.keywordCount, 2);
  // A table naming an undeclared variable fails the record.
  Table("sys_keywords.txt", "sd_nowhere a\n");
  // Both a variable that was never declared and a missing memories table make Create throw.
  EXPECT_THROW(record.Create(), std::runtime_error);
  fs::remove(dir_ / "system" / "sys_memories.txt");
  EXPECT_THROW(record.Create(), std::runtime_error);
}

}  // namespace
