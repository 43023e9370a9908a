// Base of the system's own error classes.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>

namespace sdk::debug {

// An error that can describe itself in the diagnostic log. Its message is a
// location text such as "stream_file::impl::OpenRead:75". Only derived classes
// are thrown.
class error_base : public std::runtime_error {
 public:
  explicit error_base(const std::string& message) : std::runtime_error(message) {}
  ~error_base() override = default;

  // Writes the detail lines, each "\t<label>: <value>" ended with std::endl.
  // The base class writes nothing.
  virtual void Dump(std::ostream& os) const;
  // Writes, in the same form, the detail lines that may differ between
  // repeats of one error (names another library numbers afresh each time);
  // the log writes them after Dump's lines, but counts repeats without them
  // (RepeatFilter.h). The base class writes nothing.
  virtual void DumpIncidental(std::ostream& os) const;
};

}  // namespace sdk::debug
