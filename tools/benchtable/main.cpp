// kestra-benchtable <goals file> <result.json>...
// Prints one table of every benchmark's figure beside its goal, from the JSON
// result files of Google Benchmark programs (--benchmark_out=<file>
// --benchmark_out_format=json), and below it the goal lines that match none
// of them. Exit status 0 when the table was printed,
// whether goals were met or not; 1 when a file cannot be read or parsed.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "BenchTable.h"

namespace {

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kestra-benchtable <goals file> <result.json>...\n");
    return 2;
  }
  std::vector<benchtable::Row> rows;
  try {
    const std::vector<benchtable::Goal> goals = benchtable::ParseGoals(ReadFile(argv[1]));
    std::vector<benchtable::Result> all;
    for (int i = 2; i < argc; ++i) {
      std::vector<benchtable::Result> results;
      try {
        results = benchtable::ReadResults(ReadFile(argv[i]));
      } catch (const std::exception& e) {
        throw std::runtime_error(std::string(argv[i]) + ": " + e.what());
      }
      for (const benchtable::Result& r : results) rows.push_back(benchtable::MakeRow(r, goals));
      all.insert(all.end(), results.begin(), results.end());
    }
    for (benchtable::Row& r : benchtable::UnmatchedGoals(goals, all)) rows.push_back(std::move(r));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestra-benchtable: %s\n", e.what());
    return 1;
  }
  std::cout << benchtable::FormatTable(rows);
  return 0;
}
