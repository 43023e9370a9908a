/*
 * Implements one call-stack frame. The constructor parses the source before pointing a fresh read
 * log at the name, and copies share the parsed text and log while flushing the log. Line movement
 * is clamped at both ends, and GetLine records a line as read before returning it.
 */
#include "script/ScriptInstance.h"

#include <climits>
#include <stdexcept>
#include <string>

#include "debug/ErrorContext.h"
#include "strings/Strings.h"

namespace sdk::script {

ScriptInstance::ScriptInstance(const std::string& name, const std::string& source, int line)
    : line(line), name(name) {
  try {
    text->Parse(source);
  } catch (...) {
    // The line at fault, in the script's own terms.
    if (text->FailedLine() >= 0)
      sdk::debug::AttachContext("SCRIPT_BLOCK", sdk::strings::Format("%s [%d]", name.c_str(), text->FailedLine() + 1));
    throw;
  }
  log->SetScript(name.c_str());
}

ScriptInstance::ScriptInstance(const ScriptInstance& other)
    : text(other.text), log(other.log), line(other.line), name(other.name) {
  log->Flush();
}

ScriptInstance::ScriptInstance(const ScriptInstance& other, int line)
    : text(other.text), log(other.log), line(line), name(other.name) {
  log->Flush();
}

ScriptInstance::~ScriptInstance() {
  // Checking valid first keeps the flush from creating an empty log on first access.
  if (log.valid()) log->Flush();
}

bool ScriptInstance::IsValid() const { return line < text->GetSize(); }

bool ScriptInstance::IsRead() const { return log->IsRead(line); }

const char* ScriptInstance::GetLine() {
  // The index is recorded even past the end, where "" is returned.
  log->AddLine(line);
  return IsValid() ? text->Get(line) : "";
}

std::string ScriptInstance::GetPosition() const {
  return name + " [" + std::to_string(static_cast<long long>(line) + 1) + "]";
}

void ScriptInstance::Next() {
  if (line < INT_MAX) ++line;
}

bool ScriptInstance::Back() {
  if (line <= 0) return false;
  --line;
  return true;
}

void ScriptInstance::SkipToBlockEnd() {
  if (!IsValid()) throw std::logic_error("ScriptInstance::SkipToBlockEnd:80");
  // Refused past the end, where no block can enclose the line.
  line = text->SertchBlockEnd(line);
}

void ScriptInstance::SkipToLabel(const char* label) {
  if (!IsValid()) throw std::logic_error("ScriptInstance::SkipToLabel:90");
  try {
    line = text->FindLabel(label);
  } catch (...) {
    sdk::debug::AttachContext("SCRIPT_LABEL", name + "#" + label);
    throw;
  }
}

void ScriptInstance::Flush() { log->Flush(); }

}  // namespace sdk::script
