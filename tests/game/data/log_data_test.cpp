/*
 * Tests the log singleton, which keeps at most a hundred messages and writes them as a tagged
 * record: a length-prefixed tag, a four-byte count, then each entry's name, code, voice and text
 * as length-prefixed strings. Add fills in a missing code. Save leaves out the newest entry unless
 * it predates the last MarkTurnStart. Load replaces the contents only when the whole record reads.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/LogData.h"
#include "stream/StreamBuffer.h"

namespace {

message_t Msg(const std::string& text, const std::string& code = "", const std::string& voice = "",
              const std::string& name = "") {
  return message_t{name, code, voice, text};
}

class LogDataTest : public ::testing::Test {
protected:
  // The log is one shared instance, so clearing before and after each test keeps entries from
  // leaking between tests.
  void SetUp() override { Log()->Clear(); }
  void TearDown() override { Log()->Clear(); }
  static cLogData* Log() { return cLogData::Instance(); }
  static std::string Saved() {
    sdk::stream::buffer_io io;
    Log()->Save(io);
    return std::string(io.bytes.begin(), io.bytes.end());
  }
  // A record of the given count followed by the entries' texts.
  static void LoadRecord(int count, const std::vector<std::string>& texts) {
    sdk::stream::buffer_io io;
    sdk::stream::WriteString(io, "LogData");
    // The count is written as four raw bytes in host order, matching what Save writes after the
    // tag.
    io.Write(&count, 4);
    for (const std::string& t : texts)
      for (const std::string& s : {std::string("n"), std::string("c"), std::string("v"), t})
        sdk::stream::WriteString(io, s);
    // Rewind so Load reads from the tag.
    io.SetPos(0);
    Log()->Load(io);
  }
};

TEST_F(LogDataTest, AddKeepsTheNewestHundredAndFillsTheCode) {
  Log()->Add(Msg(""));
  EXPECT_EQ(Log()->Count(), 0);
  const struct {
    const char *code, *voice, *stored;
  } codes[] = {{"", "ann_001", "ann"}, {"", "an", "an"}, {"", "", ""}, {"Xyz", "v", "XXX"}, {"xa", "", "xa"}, {"AN", "v", "AN"}};
  for (const auto& c : codes) {
    Log()->Add(Msg("t", c.code, c.voice, "name"));
    message_t m;
    Log()->Get(Log()->Count() - 1, m);
    EXPECT_EQ(m.code, c.stored) << c.code << "/" << c.voice;
    EXPECT_EQ(m.voice, c.voice);
    EXPECT_EQ(m.name, "name");
  }
  Log()->Clear();
  // The 101st Add drops the oldest entry, "0", so index 0 holds "1".
  for (int i = 0; i < 101; ++i) Log()->Add(Msg(std::to_string(i)));
  EXPECT_EQ(Log()->Count(), 100);
  message_t m;
  Log()->Get(0, m);
  EXPECT_EQ(m.text, "1");
  for (int index : {-1, 100}) {
    Log()->Get(index, m);
    // An index outside 0..Count()-1 leaves every field empty.
    EXPECT_EQ(m.text + m.name + m.code + m.voice, "");
  }
}

TEST_F(LogDataTest, SaveLeavesOutTheNewestEntry) {
  const std::string empty("\x07LogData\0\0\0\0", 12);
  EXPECT_EQ(Saved(), empty);
  Log()->Add(Msg("only"));
  EXPECT_EQ(Saved(), empty);

  Log()->Add(Msg(std::string(300, 'a'), "C", "v", "N"));
  Log()->Add(Msg("newest"));
  const std::string bytes = Saved();
  // Entry "only" takes 4 length bytes plus 4 text bytes; the long entry has one-letter name, code
  // and voice, and its text is cut to 255 bytes.
  ASSERT_EQ(bytes.size(), 12u + (1 + 0 + 1 + 0 + 1 + 0 + 1 + 4) + (1 + 1 + 1 + 1 + 1 + 1 + 1 + 255));
  // Low byte of the count: two entries, with "newest" left out.
  EXPECT_EQ(bytes[8], 2);

  sdk::stream::buffer_io io;
  Log()->Save(io);
  io.SetPos(0);
  Log()->Clear();
  Log()->Load(io);
  ASSERT_EQ(Log()->Count(), 2);
  message_t m;
  Log()->Get(1, m);
  EXPECT_EQ(m.text, std::string(255, 'a'));
  EXPECT_EQ(m.name, "N");
}

// Entries older than the turn are all written; one added since the turn
// began is left to the load, which shows it again. A loaded record is older
// than the turn.
TEST_F(LogDataTest, SaveKeepsTheNewestEntryOfAnEarlierTurn) {
  // Three zero bytes are the empty name, code and voice; then the text follows with its length
  // byte.
  auto entry = [](const char* text) { return std::string(3, '\0') + char(std::strlen(text)) + text; };
  auto record = [](int n) { return std::string("\x07LogData", 8) + char(n) + std::string(3, '\0'); };
  Log()->MarkTurnStart();
  EXPECT_EQ(Saved(), record(0));
  Log()->Add(Msg("a"));
  Log()->Add(Msg("bb"));
  EXPECT_EQ(Saved(), record(1) + entry("a"));
  Log()->MarkTurnStart();
  EXPECT_EQ(Saved(), record(2) + entry("a") + entry("bb"));
  Log()->Add(Msg(""));  // nothing added, nothing left out
  EXPECT_EQ(Saved(), record(2) + entry("a") + entry("bb"));
  Log()->Add(Msg("ccc"));
  EXPECT_EQ(Saved(), record(2) + entry("a") + entry("bb"));

  LoadRecord(1, {"x"});
  // The loaded entry counts as older than the turn, so it is written.
  EXPECT_EQ(Saved(), record(1) + "\x01n\x01" "c\x01v\x01x");
}

TEST_F(LogDataTest, LoadStopsAtAnEmptyTextAndRefusesAWrongTag) {
  // Reading stops at the empty text, so only "one" is kept.
  LoadRecord(3, {"one", "", "three"});
  EXPECT_EQ(Log()->Count(), 1);
  for (int count : {0, -1}) {
    LoadRecord(count, {"ignored"});
    EXPECT_EQ(Log()->Count(), 0) << count;
  }
  // Of more than a hundred entries the last hundred are kept.
  std::vector<std::string> many;
  for (int i = 0; i < 102; ++i) many.push_back(std::to_string(i));
  LoadRecord(102, many);
  ASSERT_EQ(Log()->Count(), 100);
  message_t first;
  Log()->Get(0, first);
  EXPECT_EQ(first.text, "2");
  // Cut short: nothing changes.
  LoadRecord(2, {"one", "two"});
  // The record claims three entries but holds two, so Load throws and the earlier two entries
  // stay.
  EXPECT_THROW(LoadRecord(3, {"three", "four"}), std::runtime_error);
  EXPECT_EQ(Log()->Count(), 2);
  Log()->Get(0, first);
  EXPECT_EQ(first.text, "one");

  sdk::stream::buffer_io io;
  sdk::stream::WriteString(io, "LogDatb");
  io.SetPos(0);
  try {
    Log()->Load(io);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "cLogData::impl::Load:101");
  }
  EXPECT_EQ(Log()->Count(), 2);
}

}  // namespace
