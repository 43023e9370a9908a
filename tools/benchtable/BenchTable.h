#pragma once
// One table of benchmark figures beside their goals, from the JSON result
// files of Google Benchmark programs and a goals file.
//
// Goals file: one line per goal, '#' starts a comment, fields split at blanks:
//   <name pattern> <measure> [<comparison> <value>]
// The pattern matches a benchmark's name ("*" any run, "?" one character);
// the first line that matches names the row's figure. The measure is a
// counter's name or "time" (the row's time per iteration); a time value may
// carry a unit: ns, us, ms or s (plain: the row's own unit). Comparisons:
// <, <=, >, >=. A line without comparison names the figure with no goal.
// Rows no line matches show their time.

#include <string>
#include <utility>
#include <vector>

namespace benchtable {

struct Goal {
  int line = 0;  // in the goals file, from 1
  std::string pattern;
  std::string measure;
  std::string comparison;  // empty: no goal
  double value = 0;
  std::string unit;        // time goals only; empty: the row's unit
};

// Throws std::runtime_error "goals line <n>: <reason>" for a malformed line.
std::vector<Goal> ParseGoals(const std::string& text);

// One measured row of a result file.
struct Result {
  std::string program;  // the executable's file name
  std::string name;
  double time = 0;        // real time per iteration, in `unit`
  std::string unit;       // ns, us, ms or s
  std::vector<std::pair<std::string, double>> counters;
  std::string error;      // the row's error message when it failed
};

// The iteration rows of one result file (aggregate rows are left out).
// Throws std::runtime_error for text that is no JSON or has no
// "benchmarks" array.
std::vector<Result> ReadResults(const std::string& json);

struct Row {
  std::string program, name, figure, goal;
  std::string verdict;  // "met", "MISSED", "NO MATCH", or empty without a goal
};

bool MatchName(const std::string& pattern, const std::string& name);
// The goal line a result's row follows: the first whose pattern matches its
// name; null for none.
const Goal* FindGoal(const Result& result, const std::vector<Goal>& goals);
Row MakeRow(const Result& result, const std::vector<Goal>& goals);
// A row for each goal line that is FindGoal's answer for none of `results`:
// program "goals line <n>", the pattern as the name, the figure "matches
// nothing", the goal, and the verdict "NO MATCH".
std::vector<Row> UnmatchedGoals(const std::vector<Goal>& goals, const std::vector<Result>& results);
// Columns aligned, a header line, then a line counting the rows that are
// benchmarks, the goals met and missed, and the goal lines matching nothing.
std::string FormatTable(const std::vector<Row>& rows);

}  // namespace benchtable
