#include "script/ScriptLogger.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "strings/Strings.h"

namespace sdk::script {

namespace {

// One inclusive range of line indexes. Ordered by first, descending.
struct context_t {
  int first;
  int last;
  bool operator<(const context_t& other) const { return first > other.first; }
};

using list_t = std::vector<context_t>;
using table_t = std::map<std::string, list_t, sdk::strings::str_lessi>;

const char kTag[] = "ReadData";

table_t* g_table = nullptr;

void DestroyReadTable() {
  delete g_table;
  g_table = nullptr;
}

// Built on first use and destroyed at exit; a log that flushes after that
// finds a fresh, empty table.
table_t& GetReadTable() {
  if (!g_table) {
    g_table = new table_t();
    std::atexit(DestroyReadTable);
  }
  return *g_table;
}

void WriteU32(sdk::stream::stream_out& out, uint32_t value) { out.Write(&value, 4); }

uint32_t ReadU32(sdk::stream::stream_in& in) {
  uint32_t value = 0;
  in.Read(&value, 4);
  return value;
}

}  // namespace

class ScriptLogger::impl {
public:
  ~impl() { Clear(); }

  void SetScript(const char* script) {
    Clear();
    name = script;
    auto& table = GetReadTable();
    auto it = table.find(name);
    if (it != table.end()) ranges.insert(it->second.begin(), it->second.end());
  }

  void AddLine(int line) {
    if (runFirst < 0 || runFirst > line) runFirst = line;
    if (line > runLast) runLast = line;
  }

  void Flush() {
    if (runFirst >= 0 && runLast >= 0) ranges.insert({runFirst, runLast});
    Merge();
    runFirst = runLast = INT_MIN;
  }

  bool IsRead(int line) const {
    auto it = ranges.lower_bound({line, line});  // greatest first at or below line
    return it != ranges.end() && it->last >= line;
  }

private:
  void Clear() {
    Flush();
    name.clear();
    ranges.clear();
  }

  void Merge() {
    auto& table = GetReadTable();
    auto entry = table.find(name);
    if (entry != table.end()) ranges.insert(entry->second.begin(), entry->second.end());

    // Join overlapping and touching ranges, walking by first ascending.
    // A range joined to one with a negative first is dropped with it. A range
    // whose last lies before its first (only a damaged record holds one) is
    // dropped: copies of it would never join and would double at every merge.
    std::multiset<context_t> merged;
    int64_t curFirst = INT_MIN, curLast = INT_MIN;
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
      if (it->last < it->first) continue;
      if (it->first > curLast + 1) {
        if (curFirst >= 0) merged.insert({int(curFirst), int(curLast)});
        curFirst = it->first;
        curLast = it->last;
      } else if (it->last > curLast) {
        curLast = it->last;
      }
    }
    if (curFirst >= 0) merged.insert({int(curFirst), int(curLast)});
    ranges.swap(merged);

    if (name.empty() || ranges.empty()) return;
    table[name] = list_t(ranges.begin(), ranges.end());
  }

  std::multiset<context_t> ranges;
  int runFirst = INT_MIN;
  int runLast = INT_MIN;
  std::string name;
};

ScriptLogger::ScriptLogger() = default;

ScriptLogger::~ScriptLogger() = default;

void ScriptLogger::SetScript(const char* name) { impl_->SetScript(name); }

void ScriptLogger::AddLine(int line) { impl_->AddLine(line); }

void ScriptLogger::Flush() { impl_->Flush(); }

bool ScriptLogger::IsRead(int line) { return impl_->IsRead(line); }

void ScriptLogger::Save(sdk::stream::stream_out& out) {
  const table_t& table = GetReadTable();
  sdk::stream::WriteString(out, kTag);
  WriteU32(out, static_cast<uint32_t>(table.size()));
  for (const auto& [name, list] : table) {
    sdk::stream::WriteString(out, name);
    WriteU32(out, static_cast<uint32_t>(list.size()));
    for (const context_t& range : list) {
      out.Write(&range.first, 4);
      out.Write(&range.last, 4);
    }
  }
}

void ScriptLogger::Load(sdk::stream::stream_in& in) {
  if (sdk::stream::ReadString(in) != kTag) throw std::runtime_error("ScriptLogger::Load:236");
  // Read into a new table; the old one is replaced only when all went well.
  table_t loaded;
  uint32_t scripts = ReadU32(in);
  // Every entry takes at least 5 bytes, every range 8.
  if (scripts > static_cast<uint32_t>(in.GetRemain()) / 5) throw std::runtime_error("ScriptLogger::Load:243");
  for (uint32_t s = 0; s < scripts; ++s) {
    std::string name = sdk::stream::ReadString(in);
    uint32_t count = ReadU32(in);
    if (count > static_cast<uint32_t>(in.GetRemain()) / 8) throw std::runtime_error("ScriptLogger::Load:243");
    list_t& list = loaded[name];
    for (uint32_t r = 0; r < count; ++r) {
      context_t range;
      in.Read(&range.first, 4);
      in.Read(&range.last, 4);
      list.push_back(range);
    }
  }
  GetReadTable().swap(loaded);
}

}  // namespace sdk::script
