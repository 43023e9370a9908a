/*
 * Drives the benchmark table tool from end to end: reading a Google Benchmark result file into
 * results, parsing goal lines, turning each result into a row with its figure, goal and verdict,
 * listing goal lines that decide no row, and formatting the aligned table with its summary line.
 * Results are mostly built with Timed, so a case varies only its name, time, unit and one counter.
 * Goals are given as text, so the line numbers in error messages and in unmatched rows are part of
 * what is pinned.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "BenchTable.h"
#include "Json.h"

using namespace benchtable;

namespace {

// A result file as Google Benchmark writes it, cut to what the table reads:
// an iteration row with counters, an aggregate row, a failed row.
const char* const kResults = R"({
  "context": {"date": "2026-12-12", "executable": "/b/bench/scene/scene_bench", "num_cpus": 8,
              "caches": [{"type": "Data", "level": 1, "size": 32768}]},
  "benchmarks": [
    {"name": "BM_Transition/fade", "family_index": 0, "run_type": "iteration", "repetitions": 1,
     "iterations": 52, "real_time": 1.25e+04, "cpu_time": 1.2e+04, "time_unit": "us",
     "copies": 2.5, "bytes_per_second": 1.0e9},
    {"name": "BM_Transition/fade_mean", "run_type": "aggregate", "aggregate_name": "mean",
     "real_time": 1, "time_unit": "us", "copies": 99},
    {"name": "BM_Mount\"50000\"\u00e9", "run_type": "iteration", "iterations": 0, "real_time": 0,
     "time_unit": "ms", "error_occurred": true, "error_message": "mount failed"}
  ]
})";

// Always adds the "copies" counter, even with value 0; a result without it has to be built by
// hand, as the BM_Missing case does.
Result Timed(const char* name, double time, const char* unit, double copies) {
  Result r;
  r.program = "p";
  r.name = name;
  r.time = time;
  r.unit = unit;
  r.counters = {{"copies", copies}};
  return r;
}

}  // namespace

// The aggregate row is skipped, leaving two of three; the program is the executable path after its
// last '/', real_time is kept in its own unit, and each numeric member outside the fixed fields
// becomes a counter in file order.
TEST(BenchTable, ReadsIterationRowsOfAResultFile) {
  const std::vector<Result> rows = ReadResults(kResults);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].program, "scene_bench");
  EXPECT_EQ(rows[0].name, "BM_Transition/fade");
  EXPECT_EQ(rows[0].time, 12500);
  EXPECT_EQ(rows[0].unit, "us");
  using Counters = std::vector<std::pair<std::string, double>>;
  EXPECT_EQ(rows[0].counters, (Counters{{"copies", 2.5}, {"bytes_per_second", 1e9}}));
  // The JSON escapes in the name come back as a plain quote and the UTF-8 bytes of U+00E9.
  EXPECT_EQ(rows[1].name, "BM_Mount\"50000\"\xc3\xa9");
  EXPECT_EQ(rows[1].error, "mount failed");
  // An errored row shows its message in place of a figure and gets no goal or verdict.
  EXPECT_EQ(MakeRow(rows[1], {}).figure, "error: mount failed");

  // Empty input, an unclosed array, a non-array "benchmarks", trailing text, a trailing comma, an
  // unknown escape and a number with a leading zero each throw.
  for (const char* bad : {"", "{\"benchmarks\": [", "{\"benchmarks\": 3}", "{} x", "[1,]", "{\"a\": \"\\q\"}",
                          "{\"a\": 01.}"})
    EXPECT_THROW(ReadResults(bad), std::runtime_error) << bad;
  // Nesting depth is bounded: 300 levels are refused and 200 parse, so the limit lies between
  // them.
  EXPECT_THROW(ParseJson(std::string(300, '[') + std::string(300, ']')), std::runtime_error);
  EXPECT_EQ(ParseJson(std::string(200, '[') + std::string(200, ']')).kind, JsonValue::Array);
}

// Goal lines are tried in order and the first whose pattern matches decides, so the final "*" line
// only takes names no earlier line matched.
TEST(BenchTable, FigureAndGoalOfEachRow) {
  const std::vector<Goal> goals = ParseGoals(
      "# scene rows\n"
      "BM_Idle*       copies  <= 3    # at most three copies\n"
      "BM_Refuse/?    time    <  50ms\n"
      "BM_Mix*        core_pct\n"
      "BM_Missing     copies  >  1\n"
      "*              copies  >= 2\n");
  struct Case {
    Result result;
    const char* figure;
    const char* goal;
    const char* verdict;
  };
  // The core_pct line has no comparison, so this row shows its counter but neither a goal nor a
  // verdict.
  Result mix = Timed("BM_Mix8", 900, "us", 0);
  mix.counters.emplace_back("core_pct", 0.125);
  const Case cases[] = {
      {Timed("BM_IdleFrame", 1, "ns", 3), "3 copies", "<= 3 copies", "met"},
      {Timed("BM_IdlePageFrame", 1, "ns", 3.01), "3.01 copies", "<= 3 copies", "MISSED"},
      // 49 999 us is under 50 ms; 50 000 us is not.
      {Timed("BM_Refuse/4", 49999, "us", 0), "49999 us", "< 50 ms", "met"},
      {Timed("BM_Refuse/5", 50000, "us", 0), "50000 us", "< 50 ms", "MISSED"},
      {Timed("BM_Refuse/10", 1, "us", 1), "1 copies", ">= 2 copies", "MISSED"},  // "?" is one character
      {mix, "0.125 core_pct", "", ""},
      {Result{"p", "BM_Missing", 1, "ns", {}, ""}, "no copies", "> 1 copies", "MISSED"},
      {Timed("BM_Other", 0.5, "ms", 2), "2 copies", ">= 2 copies", "met"},
  };
  // The result name goes with each failure so a failing case names itself.
  for (const Case& c : cases) {
    const Row row = MakeRow(c.result, goals);
    EXPECT_EQ(row.figure, c.figure) << c.result.name;
    EXPECT_EQ(row.goal, c.goal) << c.result.name;
    EXPECT_EQ(row.verdict, c.verdict) << c.result.name;
  }
  // Without a matching line the figure is the time.
  EXPECT_EQ(MakeRow(Timed("BM_x", 1234.4, "ns", 0), {}).figure, "1234 ns");
}

// Line numbers count from 1 and include blank and comment lines; a unit is allowed only on a time
// goal and only as a known time unit.
TEST(BenchTable, MalformedGoalLinesNameTheirLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"a copies\nb\n", "goals line 2: expected <pattern> <measure> [<comparison> <value>]"},
      {"a copies <= 3 4\n", "goals line 1: expected <pattern> <measure> [<comparison> <value>]"},
      {"\n# c\na copies ~ 3\n", "goals line 3: comparison \"~\" is none of < <= > >="},
      {"a copies < x\n", "goals line 1: no number in \"x\""},
      {"a copies < 3ms\n", "goals line 1: unit \"ms\" is no time unit of a time goal"},
      {"a time < 3min\n", "goals line 1: unit \"min\" is no time unit of a time goal"},
  };
  // ParseGoals returning means the line was accepted, which fails the case; a throw must carry
  // exactly the expected message.
  for (const auto& c : cases) {
    try {
      ParseGoals(c.text);
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

// A goal line that decides no row is listed: its pattern matches no name
// (Google Benchmark adds "/iterations:3/real_time" to a row run so), or every
// name it matches goes to an earlier line.
TEST(BenchTable, GoalLinesThatDecideNoRowAreListed) {
  const std::vector<Goal> goals = ParseGoals(
      "BM_*Second        cpu_pct  <= 3\n"
      "BM_Idle*          copies   <= 3\n"
      "# an earlier line takes BM_IdleFrame\n"
      "BM_IdleFrame      copies   <= 2\n"
      "BM_Refuse/*       time     <  50ms\n"
      "BM_ScreenCopy     time\n");
  const std::vector<Result> results = {Timed("BM_StillSecond/iterations:3/real_time", 1000, "ms", 0),
                                       Timed("BM_IdleFrame", 1, "ns", 2), Timed("BM_Refuse/4", 1, "us", 0)};
  const std::vector<Row> rows = UnmatchedGoals(goals, results);
  ASSERT_EQ(rows.size(), 3u);
  // An unmatched row puts the line reference in the program column and the pattern in the
  // benchmark column; a goal line without comparison shows an empty goal.
  const Row expected[] = {{"goals line 1", "BM_*Second", "matches nothing", "<= 3 cpu_pct", "NO MATCH"},
                          {"goals line 4", "BM_IdleFrame", "matches nothing", "<= 2 copies", "NO MATCH"},
                          {"goals line 6", "BM_ScreenCopy", "matches nothing", "", "NO MATCH"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].program, expected[i].program);
    EXPECT_EQ(rows[i].name, expected[i].name);
    EXPECT_EQ(rows[i].figure, expected[i].figure);
    EXPECT_EQ(rows[i].goal, expected[i].goal);
    EXPECT_EQ(rows[i].verdict, expected[i].verdict);
  }
  // A trailing "*" also swallows the appended suffix, so the same results leave no line unmatched.
  EXPECT_TRUE(UnmatchedGoals(ParseGoals("BM_*Second* cpu_pct <= 3\n"), results).empty());
  // NO MATCH rows are counted neither as benchmarks nor as goals; the summary names them only when
  // there is at least one.
  EXPECT_EQ(FormatTable({{"p", "b", "1 copies", "<= 3 copies", "met"}, rows[0]}),
            "program       benchmark   figure           goal          result\n"
            "p             b           1 copies         <= 3 copies   met\n"
            "goals line 1  BM_*Second  matches nothing  <= 3 cpu_pct  NO MATCH\n"
            "1 benchmarks, 1 goals met, 0 missed, 1 goal lines match nothing\n");
}

// Each column is as wide as its widest cell plus two spaces, trailing spaces are cut so the
// pack_bench line ends after its figure, and the summary counts met and MISSED verdicts.
TEST(BenchTable, TableAlignsColumnsAndCountsGoals) {
  const std::vector<Row> rows = {{"scene_bench", "BM_IdleFrame", "2.5 copies", "<= 3 copies", "met"},
                                 {"pack_bench", "BM_Decipher/256", "81.2 us", "", ""},
                                 {"a", "b", "c", "< 1 d", "MISSED"}};
  EXPECT_EQ(FormatTable(rows),
            "program      benchmark        figure      goal         result\n"
            "scene_bench  BM_IdleFrame     2.5 copies  <= 3 copies  met\n"
            "pack_bench   BM_Decipher/256  81.2 us\n"
            "a            b                c           < 1 d        MISSED\n"
            "3 benchmarks, 1 goals met, 1 missed\n");
}
