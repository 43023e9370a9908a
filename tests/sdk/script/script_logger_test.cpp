#include "script/ScriptLogger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "stream/StreamBuffer.h"
#include "stream/StreamMemory.h"
#include "script_test_support.h"

namespace {

using sdk::script::ScriptLogger;
using sdk::stream::buffer_io;
using script_test::ErrorOf;

using ranges_t = std::vector<std::pair<int, int>>;

// Builds a "ReadData" record.
buffer_io Record(const std::vector<std::pair<std::string, ranges_t>>& scripts, const char* tag = "ReadData") {
  buffer_io out;
  sdk::stream::WriteString(out, tag);
  uint32_t count = scripts.size();
  out.Write(&count, 4);
  for (const auto& [name, ranges] : scripts) {
    sdk::stream::WriteString(out, name);
    uint32_t r = ranges.size();
    out.Write(&r, 4);
    for (auto [first, last] : ranges) {
      out.Write(&first, 4);
      out.Write(&last, 4);
    }
  }
  out.SetPos(0);
  return out;
}

void LoadTable(const std::vector<std::pair<std::string, ranges_t>>& scripts) {
  buffer_io in = Record(scripts);
  ScriptLogger::Load(in);
}

// The saved table, read back as (name, ranges).
std::vector<std::pair<std::string, ranges_t>> Table() {
  buffer_io out;
  ScriptLogger::Save(out);
  out.SetPos(0);
  EXPECT_EQ(sdk::stream::ReadString(out), "ReadData");
  std::vector<std::pair<std::string, ranges_t>> table;
  uint32_t count = 0;
  out.Read(&count, 4);
  for (uint32_t i = 0; i < count; ++i) {
    std::pair<std::string, ranges_t> entry;
    entry.first = sdk::stream::ReadString(out);
    uint32_t r = 0;
    out.Read(&r, 4);
    for (uint32_t k = 0; k < r; ++k) {
      int32_t first = 0, last = 0;
      out.Read(&first, 4);
      out.Read(&last, 4);
      entry.second.emplace_back(first, last);
    }
    table.push_back(entry);
  }
  EXPECT_EQ(out.GetRemain(), 0);
  return table;
}

class ScriptReadLog : public ::testing::Test {
protected:
  void SetUp() override { LoadTable({}); }
};

TEST_F(ScriptReadLog, RunsAndMerges) {
  struct merge_case_t {
    std::vector<std::vector<int>> runs;  // lines added between flushes
    ranges_t table;                      // first descending
  };
  const merge_case_t cases[] = {
      {{{5, 3, 9}}, {{3, 9}}},
      {{{0, 5}, {6, 9}}, {{0, 9}}},             // touching ranges join
      {{{0, 5}, {7, 9}}, {{7, 9}, {0, 5}}},     // a gap keeps two
      {{{2, 8}, {4, 6}}, {{2, 8}}},
      {{{4}, {}, {4}}, {{4, 4}}},
      {{{10, 12}, {0}, {5, 9}}, {{5, 12}, {0, 0}}},
  };
  for (const auto& c : cases) {
    LoadTable({});
    ScriptLogger log;
    log.SetScript("s");
    for (const auto& run : c.runs) {
      for (int line : run) log.AddLine(line);
      log.Flush();
    }
    EXPECT_EQ(Table(), (std::vector<std::pair<std::string, ranges_t>>{{"s", c.table}}));
  }
}

TEST_F(ScriptReadLog, IsReadCountsFlushedRangesOnly) {
  ScriptLogger log;
  log.SetScript("s");
  for (int line : {5, 3, 9}) log.AddLine(line);
  EXPECT_FALSE(log.IsRead(5));  // only in the open run
  log.Flush();
  for (int line : {3, 4, 6, 9}) EXPECT_TRUE(log.IsRead(line)) << line;
  for (int line : {2, 10, -1}) EXPECT_FALSE(log.IsRead(line)) << line;
  log.AddLine(20);
  EXPECT_FALSE(log.IsRead(20));
}

TEST_F(ScriptReadLog, SharedTableAcrossLogsAndCase) {
  {
    ScriptLogger a, b, nameless;
    a.SetScript("Main");
    b.SetScript("MAIN");
    a.AddLine(1);
    b.AddLine(7);
    nameless.AddLine(3);
    a.Flush();
    b.Flush();
    nameless.Flush();
    EXPECT_TRUE(b.IsRead(1));  // b's merge took in what a stored
    EXPECT_FALSE(a.IsRead(7));  // a has not merged since
  }
  EXPECT_EQ(Table(), (std::vector<std::pair<std::string, ranges_t>>{{"Main", {{7, 7}, {1, 1}}}}));
}

TEST_F(ScriptReadLog, DestructionAndSetScriptFlush) {
  {
    ScriptLogger log;
    log.SetScript("a");
    log.AddLine(2);
    log.SetScript("b");  // flushes the run under "a"
    log.AddLine(4);
  }  // flushes the run under "b"
  EXPECT_EQ(Table(), (std::vector<std::pair<std::string, ranges_t>>{{"a", {{2, 2}}}, {"b", {{4, 4}}}}));
}

TEST_F(ScriptReadLog, LoadedRangesCountAfterTheNextFlush) {
  ScriptLogger early;
  early.SetScript("s");
  LoadTable({{"s", {{0, 3}, {8, 9}, {-5, 1}, {5, 5}}}, {"S", {{20, 20}}}});
  EXPECT_FALSE(early.IsRead(20));
  // A log set up now copies the loaded list as it stands.
  ScriptLogger late;
  late.SetScript("s");
  EXPECT_TRUE(late.IsRead(20));
  EXPECT_TRUE(late.IsRead(8));
  early.Flush();  // no open run: merges the loaded list
  EXPECT_TRUE(early.IsRead(20));
  // The negative range is dropped with everything joined to it.
  EXPECT_FALSE(early.IsRead(0));
  EXPECT_EQ(Table(), (std::vector<std::pair<std::string, ranges_t>>{{"s", {{20, 20}, {8, 9}, {5, 5}}}}));
}

// A damaged record may hold ranges whose last lies before their first. Copies
// of such a range never join, so without care every merge would double them.
TEST_F(ScriptReadLog, InvertedLoadedRangesAreDroppedNotMultiplied) {
  LoadTable({{"s", {{5, 2}, {0, 3}, {9, 8}, {12, 12}}}, {"t", {{7, 1}}}});
  ScriptLogger s, t;
  s.SetScript("s");
  t.SetScript("t");
  for (int i = 0; i < 16; ++i) {
    s.Flush();
    t.Flush();
  }
  EXPECT_TRUE(s.IsRead(3));
  EXPECT_FALSE(s.IsRead(5));
  EXPECT_TRUE(s.IsRead(12));
  // "t" held nothing usable: its entry stays as it was read.
  EXPECT_EQ(Table(), (std::vector<std::pair<std::string, ranges_t>>{
                         {"s", {{12, 12}, {0, 3}}}, {"t", {{7, 1}}}}));
}

TEST_F(ScriptReadLog, SaveFormat) {
  buffer_io out;
  ScriptLogger::Save(out);
  EXPECT_EQ(out.bytes, (std::vector<unsigned char>{8, 'R', 'e', 'a', 'd', 'D', 'a', 't', 'a', 0, 0, 0, 0}));
  LoadTable({{"zeta", {{1, 2}}}, {"_init", {{0, 0}}}, {"Alpha", {}}});
  EXPECT_EQ(Table(), (std::vector<std::pair<std::string, ranges_t>>{
                         {"Alpha", {}}, {"zeta", {{1, 2}}}, {"_init", {{0, 0}}}}));
}

TEST_F(ScriptReadLog, FailedLoadKeepsTheTable) {
  LoadTable({{"keep", {{1, 4}}}});
  const auto before = Table();
  buffer_io wrongTag = Record({{"x", {{0, 0}}}}, "ReadDatA");
  EXPECT_EQ(ErrorOf([&] { ScriptLogger::Load(wrongTag); }), "ScriptLogger::Load:236");
  // Cut short inside the second entry.
  buffer_io full = Record({{"x", {{0, 0}}}, {"y", {{1, 1}, {2, 2}}}});
  std::vector<unsigned char> cut(full.bytes.begin(), full.bytes.end() - 5);
  sdk::stream::memory_in shortIn(cut.data(), static_cast<int>(cut.size()));
  EXPECT_THROW(ScriptLogger::Load(shortIn), std::runtime_error);
  // Counts larger than the record are refused before anything is read.
  buffer_io huge;
  sdk::stream::WriteString(huge, "ReadData");
  uint32_t count = 0xFFFFFFFF;
  huge.Write(&count, 4);
  huge.SetPos(0);
  EXPECT_EQ(ErrorOf([&] { ScriptLogger::Load(huge); }), "ScriptLogger::Load:243");
  buffer_io manyRanges;
  sdk::stream::WriteString(manyRanges, "ReadData");
  uint32_t one = 1;
  manyRanges.Write(&one, 4);
  sdk::stream::WriteString(manyRanges, "x");
  manyRanges.Write(&count, 4);
  manyRanges.SetPos(0);
  EXPECT_EQ(ErrorOf([&] { ScriptLogger::Load(manyRanges); }), "ScriptLogger::Load:243");
  EXPECT_EQ(Table(), before);
}

}  // namespace
