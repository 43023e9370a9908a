// Records repeated inside a repeat_scope: counted, told at powers of ten and
// when the scope closes or the repeats are forgotten.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "debug/ErrorBase.h"
#include "debug/ErrorContext.h"
#include "debug/LogStream.h"
#include "debug/RepeatFilter.h"
#include "debug/WindowsError.h"
#include "log_dir.h"
#include "stream/StreamFile.h"

namespace {

using sdk::debug::operator<<;

const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new kestra_test::LogDirEnvironment);

// The log's size; its first use empties the file.
size_t LogSize() {
  sdk::debug::log_stream().flush();
  return kestra_test::ReadLogFile().size();
}

// What the log gained since `from` bytes.
std::string LogSince(size_t from) { return kestra_test::ReadLogFile().substr(from); }

void Write(const std::exception& e) { sdk::debug::log_stream() << e << std::endl; }

class RepeatFilter : public ::testing::Test {
protected:
  void SetUp() override {
    if (sdk::debug::IsDebuggerPresent()) GTEST_SKIP() << "a tracer takes the log";
    start_ = LogSize();
  }
  std::string Written() const { return LogSince(start_); }

private:
  size_t start_ = 0;
};

// A record with detail and context lines, written `times` times in a scope:
// once in full, then a count line at 10 and 100 and the total at the close
// when it changed since.
TEST_F(RepeatFilter, RepeatsAreCountedAndToldAtPowersOfTenAndAtTheClose) {
  const std::string record =
      "ERROR: sdk::debug::windows_error(repeat:1)\n"
      "\tERROR CODE : 2 (0x00000002)\n"
      "\tDESCRIPTION: No such file or directory\n"
      "\tSCRIPT_LINE: _init [2]\n";
  const std::string told =
      " more times, not written: ERROR: sdk::debug::windows_error(repeat:1) / ERROR CODE : 2 (0x00000002) / "
      "DESCRIPTION: No such file or directory / SCRIPT_LINE: _init [2]\n";
  const struct {
    int times;
    std::vector<int> counts;  // the counts told, in order
  } cases[] = {{1, {}}, {10, {9}}, {11, {10}}, {12, {10, 11}}, {101, {10, 100}}, {151, {10, 100, 150}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.times);
    const size_t from = LogSize();
    {
      const sdk::debug::repeat_scope repeats;
      sdk::debug::WithContext("SCRIPT_LINE", "_init [2]", [&] {
        for (int i = 0; i < c.times; ++i) Write(sdk::debug::windows_error("repeat:1", 2));
      });
    }
    std::string expected = record + "\n";
    for (int count : c.counts) expected += "REPEATED: " + std::to_string(count) + told;
    EXPECT_EQ(LogSince(from), expected);
  }
}

// Records that differ in any line are each written; outside a scope and to
// other streams every record is written.
TEST_F(RepeatFilter, OnlyTheSameRecordInAScopeIsCounted) {
  std::ostringstream other;
  {
    const sdk::debug::repeat_scope repeats;
    Write(std::runtime_error("a"));
    Write(std::logic_error("a"));
    sdk::debug::WithContext("SCRIPT_LINE", "_init [3]", [] { Write(std::runtime_error("a")); });
    Write(std::runtime_error("a"));
    Write(std::runtime_error("b"));
    for (int i = 0; i < 2; ++i) other << std::runtime_error("a") << std::endl;
  }
  for (int i = 0; i < 2; ++i) Write(std::runtime_error("a"));
  EXPECT_EQ(Written(),
            "ERROR: std::runtime_error(a)\n\n"
            "ERROR: std::logic_error(a)\n\n"
            "ERROR: std::runtime_error(a)\n\tSCRIPT_LINE: _init [3]\n\n"
            "ERROR: std::runtime_error(b)\n\n"
            "REPEATED: 1 more times, not written: ERROR: std::runtime_error(a)\n"
            "ERROR: std::runtime_error(a)\n\nERROR: std::runtime_error(a)\n\n");
  EXPECT_EQ(other.str(), "ERROR: std::runtime_error(a)\n\nERROR: std::runtime_error(a)\n\n");
}

// What a writer puts after a record is dropped with it: the empty line, and
// the path of a file that failed (a line of the record itself, so another
// file's failure is written).
TEST_F(RepeatFilter, WhatTheWriterAddsGoesWithTheRecord) {
  const std::string missing = (std::filesystem::current_path() / "missing").string();
  const std::string other = (std::filesystem::current_path() / "other").string();
  {
    const sdk::debug::repeat_scope repeats;
    for (const std::string& path : {missing, missing, other, missing})
      EXPECT_THROW(sdk::stream::file_in in(path.c_str()), std::runtime_error);
    Write(std::runtime_error("c"));
    sdk::debug::log_stream() << std::runtime_error("c") << std::endl << "next" << std::endl;
  }
  const std::string open =
      "ERROR: sdk::debug::windows_error(stream_file::impl::OpenRead:75)\n"
      "\tERROR CODE : 2 (0x00000002)\n"
      "\tDESCRIPTION: No such file or directory\n"
      "\tFILE_PATH: ";
  EXPECT_EQ(Written(), open + missing + "\n" + open + other + "\n" +
                           "ERROR: std::runtime_error(c)\n\nnext\n"
                           "REPEATED: 2 more times, not written: ERROR: "
                           "sdk::debug::windows_error(stream_file::impl::OpenRead:75) / ERROR CODE : 2 (0x00000002) / "
                           "DESCRIPTION: No such file or directory / FILE_PATH: " + missing + "\n" +
                           "REPEATED: 1 more times, not written: ERROR: std::runtime_error(c)\n");
}

// Forgetting tells the counts that changed and writes each record again.
TEST_F(RepeatFilter, ForgettingWritesTheRecordsAgain) {
  {
    const sdk::debug::repeat_scope repeats;
    for (int i = 0; i < 4; ++i) Write(std::runtime_error("d"));
    sdk::debug::ForgetRepeats();
    Write(std::runtime_error("d"));
    sdk::debug::ForgetRepeats();  // no repeat since: nothing to tell
    for (int i = 0; i < 2; ++i) Write(std::runtime_error("d"));
  }
  const std::string record = "ERROR: std::runtime_error(d)\n\n";
  EXPECT_EQ(Written(), record + "REPEATED: 3 more times, not written: ERROR: std::runtime_error(d)\n" + record +
                           record + "REPEATED: 1 more times, not written: ERROR: std::runtime_error(d)\n");
}

// Past the records remembered, new ones are not written either: they are
// counted together and told as one count. Those remembered are still counted
// each by itself.
TEST_F(RepeatFilter, RecordsPastTheRememberedAreCountedTogether) {
  const auto numbered = [](size_t i) { return std::runtime_error("e" + std::to_string(i)); };
  std::string expected;
  {
    const sdk::debug::repeat_scope repeats;
    for (size_t i = 0; i < sdk::debug::kRememberedRecords; ++i) {
      Write(numbered(i));
      expected += "ERROR: std::runtime_error(e" + std::to_string(i) + ")\n\n";
    }
    for (int i = 0; i < 2; ++i) Write(std::runtime_error("past"));
    for (int i = 0; i < 10; ++i) Write(numbered(sdk::debug::kRememberedRecords + i));
    Write(numbered(0));
  }
  expected += "NOT WRITTEN: 10 more records, past the 4096 distinct ones remembered\n"
              "REPEATED: 1 more times, not written: ERROR: std::runtime_error(e0)\n"
              "NOT WRITTEN: 12 more records, past the 4096 distinct ones remembered\n";
  EXPECT_EQ(Written(), expected);
}

// The count past the remembered records starts afresh after a forget, and
// a count told at its power of ten is not told again at the forget or the
// close: exactly 10 past, twice, tell 10 twice and nothing more.
TEST_F(RepeatFilter, ThePastCountIsToldOnceAndStartsAfreshAfterAForget) {
  const auto numbered = [](size_t i) { return std::runtime_error("g" + std::to_string(i)); };
  const std::string past = "NOT WRITTEN: 10 more records, past the 4096 distinct ones remembered\n";
  std::string expected;
  {
    const sdk::debug::repeat_scope repeats;
    for (int round = 0; round < 2; ++round) {
      if (round == 1) sdk::debug::ForgetRepeats();
      for (size_t i = 0; i < sdk::debug::kRememberedRecords + 10; ++i) Write(numbered(i));
      for (size_t i = 0; i < sdk::debug::kRememberedRecords; ++i)
        expected += "ERROR: std::runtime_error(g" + std::to_string(i) + ")\n\n";
      expected += past;
    }
  }
  const std::string written = Written();
  // The log is long: a failure shows the lines other than the records.
  std::string counts;
  for (size_t at = written.find("NOT WRITTEN"); at != std::string::npos; at = written.find("NOT WRITTEN", at + 1))
    counts += written.substr(at, written.find('\n', at) + 1 - at);
  EXPECT_TRUE(written == expected) << counts;
}

// An error whose detail names something numbered afresh each time (as a
// media library numbers its elements): the numbered line is written with
// the record, but repeats are known without it, and told without it.
class numbered_error : public sdk::debug::error_base {
public:
  explicit numbered_error(int element) : error_base("numbered:1"), element_(element) {}
  void Dump(std::ostream& os) const override { os << "\tDETAIL : stream error" << std::endl; }
  void DumpIncidental(std::ostream& os) const override { os << "\tELEMENT : playbin" << element_ << std::endl; }

private:
  int element_;
};

TEST_F(RepeatFilter, IncidentalLinesDoNotMakeARecordNew) {
  {
    const sdk::debug::repeat_scope repeats;
    int element = 994;
    for (const char* line : {"_init [2]", "_init [2]", "_init [3]", "_init [2]"})
      sdk::debug::WithContext("SCRIPT_LINE", line, [&element] { Write(numbered_error(element++)); });
  }
  EXPECT_EQ(Written(),
            "ERROR: (anonymous namespace)::numbered_error(numbered:1)\n\tDETAIL : stream error\n"
            "\tELEMENT : playbin994\n\tSCRIPT_LINE: _init [2]\n\n"
            "ERROR: (anonymous namespace)::numbered_error(numbered:1)\n\tDETAIL : stream error\n"
            "\tELEMENT : playbin996\n\tSCRIPT_LINE: _init [3]\n\n"
            "REPEATED: 2 more times, not written: ERROR: (anonymous namespace)::numbered_error(numbered:1) / "
            "DETAIL : stream error / SCRIPT_LINE: _init [2]\n");
}

// Scopes nest: only the outermost one counts, so an inner scope that closes
// neither tells nor forgets the counts.
TEST_F(RepeatFilter, AnInnerScopeThatClosesForgetsNothing) {
  {
    const sdk::debug::repeat_scope outer;
    Write(std::runtime_error("f"));
    {
      const sdk::debug::repeat_scope inner;
      Write(std::runtime_error("f"));
    }
    Write(std::runtime_error("f"));
  }
  EXPECT_EQ(Written(),
            "ERROR: std::runtime_error(f)\n\n"
            "REPEATED: 2 more times, not written: ERROR: std::runtime_error(f)\n");
}

}  // namespace
