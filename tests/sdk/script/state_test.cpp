// The call-stack record "ScriptData".
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "script/ScriptError.h"
#include "script/ScriptLogger.h"
#include "stream/StreamBuffer.h"
#include "stream/StreamMemory.h"
#include "script_test_support.h"

namespace {

using sdk::stream::buffer_io;
using script_test::Engine;
using script_test::ErrorOf;
using script_test::Lines;
using script_test::Recorder;

// The record is the tag string, a 4-byte count and one string per entry. A count of zero or more
// overrides entries.size(), so a record can claim more frames than it carries. The position is
// rewound so LoadState reads from the start.
buffer_io Record(const std::vector<std::string>& entries, const char* tag = "ScriptData", int32_t count = -1) {
  buffer_io out;
  sdk::stream::WriteString(out, tag);
  if (count < 0) count = static_cast<int32_t>(entries.size());
  out.Write(&count, 4);
  for (const auto& e : entries) sdk::stream::WriteString(out, e);
  out.SetPos(0);
  return out;
}

// Position 11 skips the tag "ScriptData", written as a length byte plus 10 characters (see
// EmptyStackRecord). The helper then reads the count and that many frame strings, and expects no
// bytes to remain.
std::vector<std::string> Saved(Engine& engine) {
  buffer_io out;
  engine.SaveState(out);
  out.SetPos(11);
  int32_t count = 0;
  out.Read(&count, 4);
  std::vector<std::string> frames;
  for (int i = 0; i < count; ++i) frames.push_back(sdk::stream::ReadString(out));
  EXPECT_EQ(out.GetRemain(), 0);
  return frames;
}

class ScriptState : public ::testing::Test {
protected:
  void SetUp() override {
    std::string forty;
    // Forty "line" lines plus "end" make each script 41 lines long, so restored lines up to 41 (as
    // in "sub [41]") are in range.
    for (int i = 0; i < 40; ++i) forty += "line / ";
    forty += "end";
    for (const char* name : {"main", "Main", "sub", "A", "B"}) engine.scripts[name] = Lines(forty);
  }
  Engine engine;
  Recorder rec;
};

TEST_F(ScriptState, EmptyStackRecord) {
  buffer_io out;
  engine.SaveState(out);
  // An empty stack saves as the length-prefixed tag followed by a zero 4-byte count.
  EXPECT_EQ(out.bytes, (std::vector<unsigned char>{10, 'S', 'c', 'r', 'i', 'p', 't', 'D', 'a', 't', 'a', 0, 0, 0, 0}));
}

TEST_F(ScriptState, RestoreLoadsOrCopies) {
  struct restore_case_t {
    std::vector<std::string> entries;
    std::vector<std::string> frames;  // as saved again
    std::vector<std::string> loads;
  };
  // Each case gives the record's entries, the frames saved again after LoadState, and the names
  // passed to LoadScript. A frame naming the same script as the frame just below it, ignoring
  // case, is copied rather than loaded and takes that frame's spelling. "A" after "B" is loaded
  // again. "+7" is saved back as 7.
  const restore_case_t cases[] = {
      {{"main [5]", "sub [1]"}, {"main [5]", "sub [1]"}, {"main", "sub"}},
      {{"main [11]", "main [31]"}, {"main [11]", "main [31]"}, {"main"}},   // a self-call is copied
      {{"Main [3]", "main [8]"}, {"Main [3]", "Main [8]"}, {"Main"}},       // names compared without case
      {{"A [3]", "B [1]", "A [9]"}, {"A [3]", "B [1]", "A [9]"}, {"A", "B", "A"}},
      {{"main [+7]", "sub [41]"}, {"main [7]", "sub [41]"}, {"main", "sub"}},
      {{}, {}, {}},
  };
  for (const auto& c : cases) {
    // Cleared per case so each expectation covers only that case's LoadState.
    engine.loads.clear();
    buffer_io record = Record(c.entries);
    engine.LoadState(record);
    EXPECT_EQ(Saved(engine), c.frames);
    EXPECT_EQ(engine.loads, c.loads);
    // A restored non-empty stack counts as running, and an empty one does not.
    EXPECT_EQ(engine.IsRunning(), !c.frames.empty());
  }
}

TEST_F(ScriptState, RoundTrip) {
  engine.scripts["main"] = Lines("a / b / c / d / .call sub / after");
  engine.scripts["sub"] = Lines("x / .call #L / #L / y");
  engine.Load("main");
  for (int i = 0; i < 4; ++i) engine.Next();
  engine.Run();
  engine.Next();
  engine.Run();
  const std::vector<std::string> frames = {"main [5]", "sub [2]", "sub [3]"};
  EXPECT_EQ(Saved(engine), frames);
  buffer_io record;
  engine.SaveState(record);
  record.SetPos(0);
  Engine other;
  other.scripts = engine.scripts;
  other.LoadState(record);
  EXPECT_EQ(Saved(other), frames);
  // sub is loaded once; its label frame is copied from the sub frame below it.
  EXPECT_EQ(other.loads, (std::vector<std::string>{"main", "sub"}));
}

TEST_F(ScriptState, FailedRestoreKeepsTheRunningStack) {
  struct failure_case_t {
    buffer_io record;
    std::string message;
  };
  // A valid two-frame record with its last three bytes dropped, so reading the final string runs
  // out of data.
  std::vector<unsigned char> cut = Record({"main [1]", "sub [2]"}).bytes;
  cut.resize(cut.size() - 3);
  // Tag with wrong case, entry without brackets, line zero, empty, negative or beyond the int
  // range, unloadable script, a count of 1000000 with only one entry, and the truncated record.
  failure_case_t cases[] = {
      {Record({"main [1]"}, "ScriptDatA"), "ScriptExecution::impl::LoadState:205"},
      {Record({"main [1]", "A"}), "ScriptExecution::impl::LoadState:215"},
      {Record({"main [1]", "A [0]"}), "ScriptExecution::impl::LoadState:218"},
      {Record({"main [1]", "A []"}), "ScriptExecution::impl::LoadState:218"},
      {Record({"main [1]", "A [-4]"}), "ScriptExecution::impl::LoadState:218"},
      {Record({"main [1]", "A [2147483648]"}), "ScriptExecution::impl::LoadState:218"},
      {Record({"main [1]", "A [99999999999999999999]"}), "ScriptExecution::impl::LoadState:218"},
      {Record({"main [1]", "missing [1]"}), script_test::ScriptMessage("读取失败")},
      {Record({"main [1]"}, "ScriptData", 1000000), "ScriptExecution::impl::LoadState:210"},
      {buffer_io(), "buffer_io::Read:47"},
  };
  // The tenth case starts as an empty buffer and is filled with the cut bytes here, then rewound.
  cases[9].record.Write(cut.data(), static_cast<unsigned>(cut.size()));
  cases[9].record.SetPos(0);
  // The running stack B [2], sub [1] is built first; after each failed restore it must still be
  // saved exactly as before.
  engine.Load("B");
  engine.Next();
  engine.Call("sub");
  const std::vector<std::string> running = {"B [2]", "sub [1]"};
  for (auto& c : cases) {
    engine.loads.clear();
    EXPECT_EQ(ErrorOf([&] { engine.LoadState(c.record); }), c.message);
    EXPECT_EQ(Saved(engine), running) << c.message;
  }
}

TEST_F(ScriptState, RestoredFramesSeeWhatWasReadBefore) {
  buffer_io emptyTable;
  sdk::stream::WriteString(emptyTable, "ReadData");
  const uint32_t zero = 0;
  emptyTable.Write(&zero, 4);
  emptyTable.SetPos(0);
  // The logger starts from a ReadData table with a zero count, so only the Run below marks lines
  // as read.
  sdk::script::ScriptLogger::Load(emptyTable);

  engine.Load("main");
  engine.Run();  // reads the text lines of main
  buffer_io record = Record({"main [5]"});
  engine.LoadState(record);
  EXPECT_TRUE(engine.IsRead());
}

TEST_F(ScriptState, LargestLineNumberStaysWellDefined) {
  // 2147483647 is the largest accepted line. After two Next calls the saved line reads 2147483648
  // without wrapping. Run then throws because the line lies past the script's end, and that frame
  // is removed.
  buffer_io record = Record({"main [2147483647]"});
  engine.LoadState(record);
  EXPECT_EQ(Saved(engine), (std::vector<std::string>{"main [2147483647]"}));
  engine.Next();
  engine.Next();
  EXPECT_EQ(Saved(engine), (std::vector<std::string>{"main [2147483648]"}));
  EXPECT_THROW(engine.Run(), sdk::script::script_error);  // past the end: removed
  EXPECT_FALSE(engine.IsRunning());
}

}  // namespace
