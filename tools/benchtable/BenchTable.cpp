/*
 * Reads Google Benchmark results and a goals file and renders a text table that tells, for each
 * result, whether it met its goal. Goal lines become Goals that keep their line numbers; the
 * iteration rows of a parsed JSON document become Results with their time, unit, error and numeric
 * counters. MakeRow gives each result to the first goal whose glob pattern matches its name and
 * compares either the time, converted between time units, or the named counter with the goal's
 * value; UnmatchedGoals lists lines that decide no result, and FormatTable aligns all rows and
 * appends the counts. Bad goal lines and a result document without a benchmarks array throw
 * runtime_error.
 */
#include "BenchTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "Json.h"

namespace benchtable {
namespace {

// Nanoseconds per unit; 0 for an unknown unit.
double UnitScale(const std::string& unit) {
  // Scales count from nanoseconds, so a value moves from unit A to unit B by multiplying with
  // scale(A) / scale(B); the 0 lets callers tell an unknown unit.
  if (unit == "ns") return 1;
  if (unit == "us") return 1e3;
  if (unit == "ms") return 1e6;
  if (unit == "s") return 1e9;
  return 0;
}

// Magnitudes of 1000 and more print without decimals, smaller ones with three significant digits:
// 1234.4 gives "1234", 49999 gives "49999", 3.01 gives "3.01", 0.125 gives "0.125".
std::string Number(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, v >= 1000 || v <= -1000 ? "%.0f" : "%.3g", v);
  return buffer;
}

// Anything past the first three tests is taken as ">="; ParseGoals lets through only the four
// comparisons.
bool Compare(double figure, const std::string& comparison, double goal) {
  if (comparison == "<") return figure < goal;
  if (comparison == "<=") return figure <= goal;
  if (comparison == ">") return figure > goal;
  return figure >= goal;
}

}  // namespace

// Blank and comment-only lines are skipped but still counted, so n is the line number as it stands
// in the file.
std::vector<Goal> ParseGoals(const std::string& text) {
  std::vector<Goal> goals;
  std::istringstream lines(text);
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n) {
    // Everything from the first '#' on is comment, wherever it stands on the line.
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::vector<std::string> f;
    // Fields split on any run of whitespace, so columns may be aligned with spaces or tabs.
    for (std::string w; fields >> w;) f.push_back(w);
    if (f.empty()) continue;
    auto fail = [n](const std::string& why) {
      throw std::runtime_error("goals line " + std::to_string(n) + ": " + why);
    };
    // Two fields only choose what the row shows; four add a comparison and a value.
    if (f.size() != 2 && f.size() != 4) fail("expected <pattern> <measure> [<comparison> <value>]");
    Goal g;
    g.line = n;
    g.pattern = f[0];
    g.measure = f[1];
    if (f.size() == 4) {
      g.comparison = f[2];
      if (g.comparison != "<" && g.comparison != "<=" && g.comparison != ">" && g.comparison != ">=")
        fail("comparison \"" + f[2] + "\" is none of < <= > >=");
      const char* start = f[3].c_str();
      char* end = nullptr;
      // strtod reads the numeric prefix and leaves `end` on the first byte it did not use; that
      // rest is the unit, so "50ms" gives value 50 and unit "ms".
      g.value = std::strtod(start, &end);
      if (end == start) fail("no number in \"" + f[3] + "\"");
      g.unit = end;
      // A unit is accepted only on a time goal and only if UnitScale knows it: "3ms" on a copies
      // goal and "3min" on a time goal both fail.
      if (!g.unit.empty() && (g.measure != "time" || UnitScale(g.unit) == 0))
        fail("unit \"" + g.unit + "\" is no time unit of a time goal");
    }
    goals.push_back(g);
  }
  return goals;
}

std::vector<Result> ReadResults(const std::string& json) {
  const JsonValue doc = ParseJson(json);
  const JsonValue* rows = doc.Find("benchmarks");
  if (!rows || rows->kind != JsonValue::Array) throw std::runtime_error("no \"benchmarks\" array in the results");
  std::string program;
  // With no '/' in the path find_last_of returns npos, and npos + 1 wraps to 0, so the whole path
  // is kept.
  if (const JsonValue* context = doc.Find("context"))
    if (const JsonValue* exe = context->Find("executable"); exe && exe->kind == JsonValue::String)
      program = exe->text.substr(exe->text.find_last_of('/') + 1);

  // Members every row has that are no counters.
  static const char* const kFields[] = {"name", "family_index", "per_family_instance_index", "run_name",
                                        "run_type", "repetitions", "repetition_index", "threads",
                                        "iterations", "real_time", "cpu_time", "time_unit",
                                        "aggregate_name", "aggregate_unit", "error_occurred",
                                        "error_message", "label"};
  std::vector<Result> results;
  for (const JsonValue& row : rows->items) {
    const JsonValue* type = row.Find("run_type");
    // Aggregate rows such as means are skipped, so each run appears once.
    if (type && type->kind == JsonValue::String && type->text == "aggregate") continue;
    Result r;
    r.program = program;
    // Members are walked in file order, so counters keep the file's order; a known field of the
    // wrong JSON kind is left out rather than failing the read.
    for (const auto& [key, value] : row.members) {
      if (key == "name" && value.kind == JsonValue::String) r.name = value.text;
      else if (key == "real_time" && value.kind == JsonValue::Number) r.time = value.number;
      else if (key == "time_unit" && value.kind == JsonValue::String) r.unit = value.text;
      else if (key == "error_message" && value.kind == JsonValue::String) r.error = value.text;
      else if (value.kind == JsonValue::Number &&
               std::none_of(std::begin(kFields), std::end(kFields), [&k = key](const char* f) { return k == f; }))
        r.counters.emplace_back(key, value.number);
    }
    // A failed row without a message still gets the error "failed", so MakeRow shows it as an
    // error and not as a timing.
    if (const JsonValue* failed = row.Find("error_occurred"); failed && failed->boolean && r.error.empty())
      r.error = "failed";
    // A row with no time_unit is taken to be in nanoseconds.
    if (r.unit.empty()) r.unit = "ns";
    results.push_back(r);
  }
  return results;
}

// '?' matches one byte and '*' any run of bytes, the empty one included. On a mismatch after a '*'
// that star swallows one more byte of the name and matching resumes just after it; only the last
// star is remembered. "BM_*Second" against "BM_StillSecond/iterations:3/real_time" keeps
// backtracking until the name is used up with pattern left, and fails.
bool MatchName(const std::string& pattern, const std::string& name) {
  // Iterative glob with one backtrack point for the last "*".
  std::size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Trailing stars match the empty rest, so "BM_Idle*" also matches "BM_Idle".
  return p == pattern.size();
}

// The first matching line in file order wins; the pointer returned points into `goals`, which
// UnmatchedGoals uses to find its index.
const Goal* FindGoal(const Result& result, const std::vector<Goal>& goals) {
  for (const Goal& g : goals)
    if (MatchName(g.pattern, result.name)) return &g;
  return nullptr;
}

// The goal's comparison as the table shows it, e.g. "<= 3 copies".
std::string GoalText(const Goal& goal, const std::string& rowUnit) {
  // A goal line without comparison has no goal text.
  if (goal.comparison.empty()) return "";
  // A counter goal shows the counter name as its unit; a time goal shows its own unit, or the
  // row's when the value had none.
  const std::string unit = goal.measure != "time" ? goal.measure : goal.unit.empty() ? rowUnit : goal.unit;
  return goal.comparison + " " + Number(goal.value) + (unit.empty() ? "" : " " + unit);
}

Row MakeRow(const Result& result, const std::vector<Goal>& goals) {
  // Columns: program, benchmark, figure, goal, verdict.
  Row row{result.program, result.name, "", "", ""};
  if (!result.error.empty()) {
    row.figure = "error: " + result.error;
    return row;
  }
  // Without a matching line the default is a time goal with no comparison, so the row shows only
  // its time.
  Goal goal;
  goal.pattern = "*";
  goal.measure = "time";
  if (const Goal* found = FindGoal(result, goals)) goal = *found;
  double figure = 0;
  if (goal.measure == "time") {
    figure = result.time;
    row.figure = Number(figure) + " " + result.unit;
  } else {
    const auto c = std::find_if(result.counters.begin(), result.counters.end(),
                                [&](const auto& kv) { return kv.first == goal.measure; });
    // A goal naming a counter the result lacks shows "no <counter>" and, if it has a comparison,
    // counts as missed.
    if (c == result.counters.end()) {
      row.figure = "no " + goal.measure;
      if (!goal.comparison.empty()) {
        row.goal = GoalText(goal, result.unit);
        row.verdict = "MISSED";
      }
      return row;
    }
    figure = c->second;
    row.figure = Number(figure) + " " + goal.measure;
  }
  if (goal.comparison.empty()) return row;
  double limit = goal.value;
  // A goal value with a unit is converted into the row's unit: 50 ms against a row in us gives 50
  // * 1e6 / 1e3 = 50000, so 49999 us meets "< 50ms" and 50000 us misses; a row unit UnitScale does
  // not know leaves the value as written.
  if (goal.measure == "time" && !goal.unit.empty()) {
    const double from = UnitScale(goal.unit), to = UnitScale(result.unit);
    if (to > 0) limit = goal.value * from / to;
  }
  row.goal = GoalText(goal, result.unit);
  row.verdict = Compare(figure, goal.comparison, limit) ? "met" : "MISSED";
  return row;
}

std::vector<Row> UnmatchedGoals(const std::vector<Goal>& goals, const std::vector<Result>& results) {
  // One flag per goal line, set once any result is decided by that line.
  std::vector<bool> used(goals.size());
  for (const Result& r : results)
    if (const Goal* g = FindGoal(r, goals)) used[std::size_t(g - goals.data())] = true;
  std::vector<Row> rows;
  for (std::size_t i = 0; i < goals.size(); ++i) {
    if (used[i]) continue;
    const Goal& g = goals[i];
    // The line reference takes the program column and the pattern the benchmark column; the empty
    // row unit makes a time goal without a unit show none.
    rows.push_back({"goals line " + std::to_string(g.line), g.pattern, "matches nothing", GoalText(g, ""), "NO MATCH"});
  }
  return rows;
}

std::string FormatTable(const std::vector<Row>& rows) {
  const char* const header[] = {"program", "benchmark", "figure", "goal", "result"};
  std::size_t width[5];
  // Widths start at the heading lengths, so no column is narrower than its heading.
  for (int i = 0; i < 5; ++i) width[i] = std::string(header[i]).size();
  for (const Row& r : rows) {
    const std::string* cells[] = {&r.program, &r.name, &r.figure, &r.goal, &r.verdict};
    for (int i = 0; i < 5; ++i) width[i] = std::max(width[i], cells[i]->size());
  }
  std::string out;
  auto line = [&](const std::string* const* cells) {
    std::string l;
    for (int i = 0; i < 5; ++i) {
      l += *cells[i];
      // Every column but the last is padded to its width plus two spaces; the last gets no
      // padding.
      if (i < 4) l += std::string(width[i] - cells[i]->size() + 2, ' ');
    }
    while (!l.empty() && l.back() == ' ') l.pop_back();
    out += l + "\n";
  };
  std::string head[5];
  for (int i = 0; i < 5; ++i) head[i] = header[i];
  const std::string* headCells[] = {&head[0], &head[1], &head[2], &head[3], &head[4]};
  line(headCells);
  int met = 0, missed = 0, unmatched = 0;
  for (const Row& r : rows) {
    const std::string* cells[] = {&r.program, &r.name, &r.figure, &r.goal, &r.verdict};
    line(cells);
    // Each comparison adds 1 or 0.
    met += r.verdict == "met";
    missed += r.verdict == "MISSED";
    unmatched += r.verdict == "NO MATCH";
  }
  // NO MATCH rows are no benchmarks, so they are taken off the row count; rows.size() is never
  // below unmatched, so the unsigned subtraction cannot wrap.
  out += std::to_string(rows.size() - unmatched) + " benchmarks, " + std::to_string(met) + " goals met, " +
         std::to_string(missed) + " missed";
  // The unmatched count is named only when there is at least one such line.
  if (unmatched) out += ", " + std::to_string(unmatched) + " goal lines match nothing";
  out += "\n";
  return out;
}

}  // namespace benchtable
