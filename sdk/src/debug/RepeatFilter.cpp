#include "debug/RepeatFilter.h"

#include <cstdint>
#include <mutex>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "debug/LogStream.h"

namespace sdk::debug {
namespace {

struct count_t {
  std::size_t order = 0;    // place among the records remembered
  std::uint64_t count = 0;  // times not written
  std::uint64_t told = 0;   // the count last told
};

struct filter_t {
  int scopes = 0;
  std::unordered_map<std::string, count_t> records;  // by their key
  count_t past;  // the records past those remembered
};

std::mutex& FilterLock() {
  static std::mutex lock;
  return lock;
}

filter_t& Filter() {
  static filter_t* filter = new filter_t;  // workers may log during exit
  return *filter;
}

bool IsPowerOfTen(std::uint64_t n) {
  if (n < 10) return false;
  while (n % 10 == 0) n /= 10;
  return n == 1;
}

// "REPEATED: <count> more times, not written: <line> / <line> ...\n".
std::string TellLine(const std::string& text, std::uint64_t count) {
  std::string joined;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::size_t first = start;
    while (first < end && text[first] == '\t') ++first;
    if (first < end) {
      if (!joined.empty()) joined += " / ";
      joined.append(text, first, end - first);
    }
    start = end + 1;
  }
  return "REPEATED: " + std::to_string(count) + " more times, not written: " + joined + "\n";
}

std::string PastLine(std::uint64_t count) {
  return "NOT WRITTEN: " + std::to_string(count) + " more records, past the " + std::to_string(kRememberedRecords) +
         " distinct ones remembered\n";
}

// Counts one more record: its count's line when the count reaches a power of
// ten, else "".
template <class Line>
std::string Counted(count_t& record, Line line) {
  if (!IsPowerOfTen(++record.count)) return "";
  record.told = record.count;
  return line(record.count);
}

// The lines of the counts that changed since last told, in the order the
// records were first written; then forgets every record. Under the lock.
std::string TakeCounts(filter_t& filter) {
  std::vector<std::string> lines(filter.records.size());
  for (const auto& [text, record] : filter.records)
    if (record.count != record.told) lines[record.order] = TellLine(text, record.count);
  if (filter.past.count != filter.past.told) lines.push_back(PastLine(filter.past.count));
  filter.records.clear();
  filter.past = {};
  std::string all;
  for (const std::string& line : lines) all += line;
  return all;
}

// Writes counts' lines. Called under the lock, so that a record forgotten
// here and written again by another thread comes after its old count.
void Tell(const std::string& lines) {
  if (!lines.empty()) log_stream() << lines << std::flush;
}

}  // namespace

repeat_scope::repeat_scope() {
  std::lock_guard<std::mutex> guard(FilterLock());
  ++Filter().scopes;
}

repeat_scope::~repeat_scope() {
  std::lock_guard<std::mutex> guard(FilterLock());
  filter_t& filter = Filter();
  if (--filter.scopes == 0) Tell(TakeCounts(filter));
}

void ForgetRepeats() {
  std::lock_guard<std::mutex> guard(FilterLock());
  Tell(TakeCounts(Filter()));
}

namespace detail {

bool AdmitRecord(const std::string& key, std::ostream& log, const std::function<void()>& write) {
  std::lock_guard<std::mutex> guard(FilterLock());
  filter_t& filter = Filter();
  const auto found = filter.scopes == 0 ? filter.records.end() : filter.records.find(key);
  std::string tell;
  if (found != filter.records.end()) {
    tell = Counted(found->second, [&key](std::uint64_t count) { return TellLine(key, count); });
  } else if (filter.scopes == 0 || filter.records.size() < kRememberedRecords) {
    if (filter.scopes != 0) filter.records.emplace(key, count_t{filter.records.size()});
    write();
    return true;
  } else {
    tell = Counted(filter.past, PastLine);
  }
  if (!tell.empty()) log << tell << std::flush;
  return false;
}

}  // namespace detail
}  // namespace sdk::debug
