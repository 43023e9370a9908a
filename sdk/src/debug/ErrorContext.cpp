/*
 * Keeps two sources of context lines. One is a per-thread stack that context_scope pushes and
 * pops. The other is a mutex-guarded list of the last kKeptErrors exceptions, with the lines
 * attached to each as it left WithContext calls. WriteContext merges an exception's attached lines
 * with the writing thread's scopes, innermost first. It leaves out empty values, repeated labels
 * and labels the detail text already holds.
 */
#include "debug/ErrorContext.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

namespace sdk::debug {
namespace {

struct line_t {
  std::string label;
  std::string value;
};

// The lines of the WithContext calls running on this thread, outermost first.
std::vector<line_t>& Scopes() {
  // thread_local, so one thread's scopes never show in another thread's records.
  thread_local std::vector<line_t> scopes;
  return scopes;
}

// Lines attached to an exception. The pointer keeps the exception alive, so
// no other exception can take its address while it is listed.
struct attached_t {
  std::exception_ptr error;
  const std::exception* object;
  std::vector<line_t> lines;
};

// The exceptions that left a WithContext last: only those can still be
// waiting for their record.
constexpr std::size_t kKeptErrors = 8;

std::mutex& AttachedLock() {
  static std::mutex lock;
  return lock;
}

std::deque<attached_t>& Attached() {
  static std::deque<attached_t> attached;
  return attached;
}

bool HasLabel(const std::vector<line_t>& lines, const std::string& label) {
  return std::any_of(lines.begin(), lines.end(), [&](const line_t& l) { return l.label == label; });
}

// The labels of detail lines "\t<label>: <value>" ("\tERROR CODE : 2" has
// the label "ERROR CODE").
std::vector<line_t> LabelsOf(const std::string& detail) {
  std::vector<line_t> labels;
  std::size_t start = 0;
  while (start < detail.size()) {
    std::size_t end = detail.find('\n', start);
    if (end == std::string::npos) end = detail.size();
    const std::string line = detail.substr(start, end - start);
    const std::size_t colon = line.find(':');
    // Lines that do not start with a tab, or have no colon, hold no label.
    if (!line.empty() && line[0] == '\t' && colon != std::string::npos) {
      // The label is the text between the tab and the first colon, with trailing spaces removed;
      // "\tERROR_CODE : 5" gives "ERROR_CODE". The value is not kept.
      std::string label = line.substr(1, colon - 1);
      while (!label.empty() && label.back() == ' ') label.pop_back();
      labels.push_back({label, {}});
    }
    // Moves past the '\n'; after a last line without one, start becomes size + 1 and the loop
    // ends.
    start = end + 1;
  }
  return labels;
}

}  // namespace

context_scope::context_scope(const char* label, const std::string& value) {
  Scopes().push_back({label, value});
}

// Pops the last line, so scopes on one thread must end in reverse order of creation, as the stack
// objects in WithContext do.
context_scope::~context_scope() { Scopes().pop_back(); }

void AttachContext(const char* label, const std::string& value) {
  const std::exception_ptr error = std::current_exception();
  // Outside a catch handler there is no current exception and nothing is attached; an empty value
  // would never be written.
  if (!error || value.empty()) return;
  const std::exception* object = nullptr;
  try {
    // Rethrowing is how the std::exception object is reached; other thrown types get no lines.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    object = &e;
  } catch (...) {
    return;
  }
  std::lock_guard<std::mutex> guard(AttachedLock());
  std::deque<attached_t>& attached = Attached();
  auto found = std::find_if(attached.begin(), attached.end(),
                            [&](const attached_t& a) { return a.object == object; });
  if (found == attached.end()) {
    attached.push_back({error, object, {}});
    // Past eight entries the oldest exception is dropped with its lines, and later lookups for it
    // find nothing.
    if (attached.size() > kKeptErrors) attached.pop_front();
    found = attached.end() - 1;
  }
  // Inner WithContext calls attach first, so an inner line wins over an outer one with the same
  // label.
  if (!HasLabel(found->lines, label)) found->lines.push_back({label, value});
}

std::string AttachedContext(const std::exception& e, const char* label) {
  std::lock_guard<std::mutex> guard(AttachedLock());
  for (const attached_t& a : Attached())
    if (a.object == &e)
      for (const line_t& line : a.lines)
        if (line.label == label) return line.value;
  return {};
}

void WriteContext(std::ostream& os, const std::exception& e, const std::string& detail) {
  std::vector<line_t> lines;
  {
    std::lock_guard<std::mutex> guard(AttachedLock());
    for (const attached_t& a : Attached())
      if (a.object == &e) lines = a.lines;
  }
  const std::vector<line_t>& scopes = Scopes();
  // Scopes are appended innermost first and after the attached lines, so attached lines win on a
  // shared label.
  lines.insert(lines.end(), scopes.rbegin(), scopes.rend());
  std::vector<line_t> written = LabelsOf(detail);
  for (const line_t& line : lines) {
    // written starts with the detail labels and grows with each written line, so every label
    // appears at most once.
    if (line.value.empty() || HasLabel(written, line.label)) continue;
    os << '\t' << line.label << ": " << line.value << std::endl;
    written.push_back(line);
  }
}

}  // namespace sdk::debug
