/*
 * Tests the settings record that cConfig writes and reads, along with its key lookup, its text
 * timing and its actor voice switches. Record and LoadRecord pass a config through an in-memory
 * stream, so the tests can check fixed byte offsets and compare whole records. PutInt and GetInt
 * patch and read little-endian 4-byte fields at those offsets to plant bad stored values. Each
 * load test starts from a freshly written record, so only the patched field differs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/Config.h"
#include "stream/StreamBuffer.h"

namespace {

// Exercises the actor list parser with a catch-all "*", double spaces, a CRLF ending, a tab
// separator, a one-word line and a blank line; only three actors come out of it.
const char kActors[] =
    "Narrator *\n"
    "Alice  ali  al2\r\n"
    "lonely\n"
    "\n"
    "Bob\tbob\n";

// The bytes Save writes serve both to check the layout and as a snapshot of every saved field for
// comparisons.
std::vector<unsigned char> Record(const cConfig& config) {
  sdk::stream::buffer_io out;
  config.Save(out);
  return out.bytes;
}

void LoadRecord(cConfig& config, const std::vector<unsigned char>& bytes) {
  sdk::stream::buffer_io in;
  in.bytes = bytes;
  config.Load(in);
}

// Least significant byte first: 0x12345678 at offset 11 becomes bytes 11..14 = 78 56 34 12.
void PutInt(std::vector<unsigned char>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// The top byte is widened to uint32_t before its shift, so a byte of 0x80 or more is not shifted
// into an int's sign bit.
uint32_t GetInt(const std::vector<unsigned char>& bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t(bytes[at + 3]) << 24);
}

TEST(ConfigRecord, DefaultLayout) {
  const cConfig config(kActors);
  ASSERT_EQ(config.voiceMasks.size(), 3u);
  const std::vector<unsigned char> bytes = Record(config);
  // 146 fixed bytes, plus the 13-byte default font name, plus one byte for each of the three
  // actors.
  ASSERT_EQ(bytes.size(), 159u + 3u);
  // The record opens with a length byte of 10 and then the tag "ConfigData".
  EXPECT_EQ(bytes[0], 10);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 11), "ConfigData");
  EXPECT_EQ(GetInt(bytes, 11), 2u);   // readSpeed
  EXPECT_EQ(GetInt(bytes, 15), 2u);   // unreadSpeed
  EXPECT_EQ(GetInt(bytes, 19), 15u);  // autoWaitPerChar
  EXPECT_EQ(GetInt(bytes, 23), 25u);  // autoWaitPerPage
  EXPECT_EQ(bytes[27], 13);           // font name length
  EXPECT_EQ(std::string(bytes.begin() + 28, bytes.begin() + 41),
            "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E");
  EXPECT_EQ(bytes[41], 0);  // fontBold
  EXPECT_EQ(bytes[42], 1);  // fontOutline
  EXPECT_EQ(GetInt(bytes, 56), 50u);   // bgmVolume
  EXPECT_EQ(GetInt(bytes, 60), 50u);   // envVolume
  EXPECT_EQ(GetInt(bytes, 64), 100u);  // voiceVolume
  EXPECT_EQ(GetInt(bytes, 68), 100u);  // seVolume
  // 21 key entries of 4 bytes each run from offset 75 to 75 + 84 = 159, where one flag byte per
  // actor begins.
  const uint32_t keys[21] = {1, 18, 2, 5, 1, 3, 2, 8, 9, 7, 6, 12, 13, 10, 11, 0, 0, 1, 16, 4, 3};
  for (int i = 0; i < 21; ++i) EXPECT_EQ(GetInt(bytes, 75 + 4 * i), keys[i]) << "key " << i;
  EXPECT_EQ(bytes[159], 1);
  EXPECT_EQ(bytes[161], 1);
}

TEST(ConfigRecord, RoundTripKeepsEveryField) {
  cConfig written(kActors);
  written.readSpeed = 0;
  written.unreadSpeed = 4;
  written.autoWaitPerChar = 30;
  written.autoWaitPerPage = 1;
  written.fontName = "SimSun";
  written.fontBold = 1;
  written.fontOutline = 0;
  written.noOverwriteConfirm = 1;
  written.skipUnread = 1;
  written.bgmVolume = 0;
  written.envVolume = 7;
  written.voiceVolume = 99;
  written.seVolume = 1;
  written.duckBgmOnVoice = 1;
  written.keyMap[0] = 17;
  written.keyMap[20] = 0;
  written.voiceMasks[1].enabled = false;
  const std::vector<unsigned char> bytes = Record(written);
  // The 6-byte "SimSun" replaces the 13-byte default name in the same 146 fixed bytes, followed by
  // three actor flags.
  EXPECT_EQ(bytes.size(), 146u + 6u + 3u);

  cConfig read(kActors);
  LoadRecord(read, bytes);
  // A reload that writes identical bytes shows that every saved field was read back, not only the
  // few checked below.
  EXPECT_EQ(Record(read), bytes);
  EXPECT_EQ(read.fontName, "SimSun");
  EXPECT_EQ(read.unreadSpeed, 4);
  EXPECT_EQ(read.keyMap[0], 17);
  EXPECT_TRUE(read.voiceMasks[0].enabled);
  EXPECT_FALSE(read.voiceMasks[1].enabled);
}

// Stored values outside their scales come back inside them.
TEST(ConfigRecord, LoadClampsBadValues) {
  struct Case {
    const char* what;
    size_t offset;
    uint32_t stored;
    int expected;
    // A pointer to member lets one loop check a different int field in each case.
    int cConfig::*field;
  };
  const Case cases[] = {
      {"speed above top", 11, 99, 4, &cConfig::readSpeed},
      {"negative speed", 15, uint32_t(-5), 0, &cConfig::unreadSpeed},
      {"char wait above top", 19, 31, 30, &cConfig::autoWaitPerChar},
      {"page wait huge", 23, 0x7FFFFFFF, 50, &cConfig::autoWaitPerPage},
      {"volume above top", 56, 1000, 100, &cConfig::bgmVolume},
      {"negative volume", 68, uint32_t(-1), 0, &cConfig::seVolume},
      {"volume in scale", 64, 37, 37, &cConfig::voiceVolume},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes = Record(cConfig(""));
    PutInt(bytes, c.offset, c.stored);
    cConfig config("");
    LoadRecord(config, bytes);
    EXPECT_EQ(config.*c.field, c.expected) << c.what;
  }
}

TEST(ConfigRecord, LoadNormalisesFlagsAndKeys) {
  struct Case {
    const char* what;
    uint32_t stored;  // key entry 1 (right button)
    int expected;
  };
  // A key entry keeps only its low byte, read as signed: 0xFFFFFF12 gives 0x12 = 18, and 0xFF
  // gives -1, which becomes 0. Values above 21 also become 0.
  const Case cases[] = {
      {"low byte taken", 0xFFFFFF12u, 18},
      {"negative command", 0x000000FFu, 0},
      {"screen spot number", 22, 0},
      {"last system command", 21, 21},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes = Record(cConfig(""));
    PutInt(bytes, 75 + 4, c.stored);
    // Flag bytes other than 0 are read back as 1, so 2 and 0xFF both load as 1.
    bytes[41] = 2;   // fontBold
    bytes[74] = 0xFF;  // duckBgmOnVoice
    cConfig config("");
    LoadRecord(config, bytes);
    EXPECT_EQ(config.keyMap[1], c.expected) << c.what;
    EXPECT_EQ(config.fontBold, 1);
    EXPECT_EQ(config.duckBgmOnVoice, 1);
  }
}

// A wrong tag or a record cut short changes nothing.
TEST(ConfigRecord, BadRecordChangesNothing) {
  cConfig source(kActors);
  source.readSpeed = 0;
  source.voiceMasks[2].enabled = false;
  const std::vector<unsigned char> good = Record(source);

  std::vector<unsigned char> wrongTag = good;
  // Changing 'C' to 'c' shows that the tag is compared with its letter case.
  wrongTag[1] = 'c';
  cConfig config(kActors);
  // This snapshot is compared after each failed load to prove that the config was left untouched.
  const std::vector<unsigned char> before = Record(config);
  try {
    LoadRecord(config, wrongTag);
    ADD_FAILURE() << "wrong tag loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "cConfig::Load:262");
  }
  EXPECT_EQ(Record(config), before);

  // The cuts fall inside the first integer, inside the font name, inside the key entries and one
  // byte before the last actor flag.
  for (size_t cut : {size_t(12), size_t(30), size_t(100), good.size() - 1}) {
    std::vector<unsigned char> shortened(good.begin(), good.begin() + cut);
    EXPECT_THROW(LoadRecord(config, shortened), std::exception) << cut;
    EXPECT_EQ(Record(config), before) << cut;
  }
}

TEST(ConfigKeys, DefaultCommands) {
  const cConfig config("");
  // Pairs of key code and expected command. Keys without an entry give 0, as do the out-of-range
  // codes -1 and 255.
  const std::pair<int, int> cases[] = {
      {15, 1},  {3, 18},  {4, 2},   {11, 5},  {12, 1},  {22, 3},  {23, 2},  {24, 8},
      {25, 9},  {26, 7},  {27, 6},  {28, 12}, {29, 13}, {30, 10}, {31, 11}, {32, 0},
      {33, 0},  {34, 1},  {35, 16}, {36, 4},  {37, 3},  {38, 0},  {41, 0},  {16, 0},
      {5, 0},   {0, 0},   {2, 0},   {13, 0},  {-1, 0},  {255, 0},
  };
  for (const auto& [key, command] : cases) EXPECT_EQ(config.GetKeyCommand(key), command) << key;

  cConfig changed("");
  changed.keyMap[16] = -3;  // F12: the signed byte comes back as it is
  changed.keyMap[20] = 17;  // joystick button 4
  EXPECT_EQ(changed.GetKeyCommand(33), -3);
  EXPECT_EQ(changed.GetKeyCommand(37), 17);
}

TEST(ConfigTiming, SpeedsAndWaits) {
  cConfig config("");
  EXPECT_EQ(config.GetGlyphCount(1000, false), 40);
  EXPECT_EQ(config.GetGlyphCount(1000, true), 40);
  EXPECT_EQ(config.GetAutoWait(20), 5500);
  config.unreadSpeed = 4;
  config.readSpeed = 0;
  EXPECT_EQ(config.GetGlyphCount(1000, false), -1);
  EXPECT_EQ(config.GetGlyphCount(1000, true), 20);
  config.readSpeed = 3;
  EXPECT_EQ(config.GetGlyphCount(0x7FFFFFFF, true), 107374182);  // no overflow
}

TEST(ConfigVoices, ActorListDecides) {
  struct Case {
    const char* actors;
    const char* voice;
    bool expected;
  };
  // In each list the actor named "off" is switched off.
  const Case cases[] = {
      {"off *\non abc\n", "ABC001", true},       // listed prefix, any case
      {"off *\non abc\n", "xyz001", false},      // unlisted: the catch-all decides
      {"on abc\noff *\n", "abc001", true},       // a later catch-all does not override
      {"on *\noff *\n", "zzz", false},           // the later catch-all decides
      {"off *\non *\n", "zzz", true},
      {"off ab\n", "ab", false},                 // a two-byte name is its own prefix
      {"off abc\n", "ab", true},
      {"on xyz\n", "abc", true},                 // nobody decides: on
      {"off\n", "abc", true},                    // one word makes no actor
  };
  for (const Case& c : cases) {
    cConfig config(c.actors);
    // Switches an actor off by its name, so each case reads as which entry decides.
    for (cConfig::voice_mask_t& actor : config.voiceMasks) actor.enabled = actor.name != "off";
    EXPECT_EQ(config.IsVoiceOn(c.voice), c.expected) << c.actors << " / " << c.voice;
  }
}

TEST(ConfigVoices, ParsesActorLines) {
  const cConfig config(kActors);
  // "lonely" has only one word and the blank line has none, so neither becomes an actor.
  ASSERT_EQ(config.voiceMasks.size(), 3u);
  EXPECT_EQ(config.voiceMasks[0].name, "Narrator");
  // The catch-all "*" is stored with no prefixes.
  EXPECT_TRUE(config.voiceMasks[0].prefixes.empty());
  EXPECT_EQ(config.voiceMasks[1].prefixes, (std::vector<std::string>{"ali", "al2"}));
  EXPECT_EQ(config.voiceMasks[2].name, "Bob");
  EXPECT_EQ(config.voiceMasks[2].prefixes, (std::vector<std::string>{"bob"}));
  EXPECT_TRUE(config.voiceMasks[2].enabled);
}

}  // namespace
