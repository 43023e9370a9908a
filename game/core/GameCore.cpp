#include "core/GameCoreImpl.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <ostream>
#include <stdexcept>

#include "core/SystemCommand.h"
#include "data/Config.h"
#include "data/GameData.h"
#include "data/GameParam.h"
#include "data/GameSave.h"
#include "data/SafeName.h"
#include "debug/ErrorContext.h"
#include "debug/LogStream.h"
#include "debug/RepeatFilter.h"
#include "mode/MainMode.h"
#include "mode/ModeBase.h"
#include "mode/SelectMode.h"
#include "script/ScriptError.h"
#include "screens/DebugWindow.h"
#include "screens/KestraMode.h"
#include "screens/MapMode.h"
#include "screens/SystemMode.h"

using sdk::debug::operator<<;

namespace {

enum eCoreWord { WORD_LINE = 0, WORD_SELECT = 1, WORD_KESTRA = 2, WORD_MAP = 3, WORD_SYSTEM = 4 };

// name begins with prefix, ASCII letters compared without case.
bool HasPrefix(const char* name, const char* prefix) {
  for (; *prefix; ++name, ++prefix) {
    char c = *name;
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    if (c != *prefix) return false;
  }
  return true;
}

void LogError(const std::exception& e) { sdk::debug::log_stream() << e << std::endl; }

bool IsReadFailure(const sdk::script::script_error& e) { return e.detail == "读取失败"; }

// Calls `explain` with the error held by `error`.
template <class Explain>
void WithCause(const std::exception_ptr& error, Explain&& explain) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    explain(e);
  } catch (...) {
  }
}

// Fills the sentences that tell why `e` left no script: the first cause
// (a script that cannot be read, with why and where) and the script line
// that could not run, the outermost that names one.
void Explain(const std::exception& e, std::string& cause, std::string& line) {
  const auto* failed = dynamic_cast<const sdk::script::script_error*>(&e);
  if (failed && line.empty() && !failed->SCRIPT_CODE.empty())
    line = "the script line " + failed->SCRIPT_LINE + " (" + failed->SCRIPT_CODE + ") cannot be run";
  if (failed && IsReadFailure(*failed)) {
    cause = "the script \"" + failed->SCRIPT_LINE + "\" cannot be read";
    WithCause(failed->cause, [&](const std::exception& why) {
      cause += std::string(" (") + why.what();
      for (const char* label : {"SCRIPT_BLOCK", "SCRIPT_LABEL"}) {
        const std::string where = sdk::debug::AttachedContext(why, label);
        if (!where.empty()) cause += " at " + where;
      }
      cause += ")";
    });
    return;
  }
  if (failed && failed->cause) {
    WithCause(failed->cause, [&](const std::exception& inner) { Explain(inner, cause, line); });
    if (!cause.empty()) return;
  }
  cause = e.what();
}

}  // namespace

const char* GetScriptFolder(const char* name) {
  if (name[0] == '_' || HasPrefix(name, "KK") || HasPrefix(name, "MAP") || HasPrefix(name, "SYS") ||
      HasPrefix(name, "ROOM"))
    return "system";
  return "script";
}

namespace {
cGameCore*& Installed() {
  static cGameCore* core = nullptr;
  return core;
}
}  // namespace

cGameCore* cGameCore::Instance() {
  if (Installed()) return Installed();
  static impl core;
  return &core;
}

void cGameCore::Install(cGameCore* core) { Installed() = core; }

cGameCore::impl::impl(bool startInit) {
  if (startInit) CreateScriptCommands();
  Register("", WORD_LINE);
  Register(".", WORD_LINE);
  Register("select", WORD_SELECT);
  Register("kestra", WORD_KESTRA);
  Register("map", WORD_MAP);
  Register("system", WORD_SYSTEM);
  if (startInit) ScriptExecution::Load("_init");
}

cGameCore::impl::~impl() { state_.reset(); }

void cGameCore::impl::LoadBase() { cGameSave::Instance()->LoadBase(); }
void cGameCore::impl::SaveBase() { cGameSave::Instance()->SaveBase(); }
void cGameCore::impl::Snapshot() { cGameSave::Instance()->Snapshot(); }

cStateBase* cGameCore::impl::CreateMainState(bool alreadyRead) {
  return cMainMode::Create(alreadyRead);
}

void cGameCore::impl::Turn() {
  Snapshot();
  const bool alreadyRead = IsRead();
  // A reading state that cannot be built (a missing frame set) is logged and
  // the step still runs: the script moves on and ends instead of failing the
  // same turn forever; the turn then fails for want of a state.
  try {
    state_.reset(CreateMainState(alreadyRead));
  } catch (const std::exception& e) {
    state_.reset();
    LogError(e);
  }
  stateLine_.clear();
  // The story's natural end inside a step ("終端") still shows what the step
  // gave, as a step that runs out of its script does; the end follows.
  std::exception_ptr end;
  try {
    Step();
  } catch (const sdk::script::script_error&) {
    if (!HasEnded() || !state_.valid()) throw;
    end = std::current_exception();
  }
  cDebugWindow::Instance()->SetPosition(GetPosition().c_str());
  // What the state meets (a missing voice of the message) names the line
  // that gave it.
  try {
    sdk::debug::WithContext("SCRIPT_LINE", stateLine_, [this] { state_->Run(); });
  } catch (const std::exception& e) {
    if (!end) throw;
    LogError(e);
  }
  // A save loaded on that page goes on from the save.
  if (end && HasEnded()) std::rethrow_exception(end);
}

void cGameCore::impl::Step() {
  for (bool resume = false;; resume = true) {
    try {
      if (resume) {
        Resume();
      } else {
        ScriptExecution::Run();
      }
      return;
    } catch (const sdk::script::script_error& e) {
      if (!CanResume()) throw;
      LogError(e);
    }
  }
}

void cGameCore::impl::Run() {
  // A record repeated while the player gives no input is written once and
  // counted (a script that loops over a failing line).
  const sdk::debug::repeat_scope repeats;
  LoadBase();
  // The closing save runs on every way out of the loop, also when an error
  // leaves it. It is armed only once the base files were read, so a failed
  // start never overwrites them with defaults.
  struct closing_save_t {
    impl* core;
    ~closing_save_t() {
      try {
        core->SaveBase();
      } catch (const std::exception& e) {
        LogError(e);
      } catch (...) {
        sdk::debug::log_stream() << "ERROR: UNKNOWN" << std::endl;
      }
    }
  } closing{this};

  std::srand(static_cast<unsigned>(std::time(nullptr)));
  std::string cause = "no script is left to run", line;
  while (IsRunning() && cModeBase::ClearBreak()) {
    const std::string start = GetPosition();
    const uint32_t pumps = cModeBase::PumpCount(), inputs = cModeBase::InputCount();
    try {
      Turn();
    } catch (const std::exception& e) {
      LogError(e);
      // When the last script has ended there is no line to step over: the
      // loop simply ends.
      if (IsRunning()) {
        if (StandsOnFailedLine(e, start)) Next();
      } else if (!HasEnded()) {
        cause.clear();
        Explain(e, cause, line);
      }
    }
    // A turn that showed nothing still answers the window, so that its close
    // button and the quit signals end a script that loops without a page.
    if (cModeBase::PumpCount() == pumps) cModeBase::PumpBetweenTurns();
    // The player's input ends the repeats: a page seen again logs again.
    if (cModeBase::InputCount() != inputs) sdk::debug::ForgetRepeats();
  }
  if (!IsRunning() && !HasEnded()) throw game_stopped(cause, line);
}

bool cGameCore::impl::StandsOnFailedLine(const std::exception& error, const std::string& start) {
  const std::string now = GetPosition();
  // A failed line names itself. A failed command has already been stepped
  // over; a failed control word still stands on its line.
  if (const auto* failed = dynamic_cast<const sdk::script::script_error*>(&error);
      failed && !failed->SCRIPT_CODE.empty())
    return now == failed->SCRIPT_LINE;
  // Another error: the loop steps on only where the turn made no progress,
  // so that it cannot fail on the same line for ever.
  return now == start;
}

void cGameCore::impl::Start(const char* script) {
  ScriptExecution::Load(script);
  cModeBase::BreakAll();
  SaveBase();
}

void cGameCore::impl::Call(const char* script) {
  // The caller already stands on the line it runs next (a word is passed
  // before it runs, a state runs after its step), and the called script's end
  // moves it one line on: it steps back onto the line that called first.
  const bool back = IsRunning() && Back();
  try {
    ScriptExecution::Call(script);
  } catch (...) {
    if (back) Next();
    throw;
  }
  cModeBase::BreakAll();
  SaveBase();
}

void cGameCore::impl::Save(sdk::stream::stream_out& out) { SaveState(out); }

void cGameCore::impl::Load(sdk::stream::stream_in& in) {
  LoadState(in);
  cModeBase::BreakAll();
  ClearViewMode();
}

void cGameCore::impl::LoadScript(const char* name, std::string& text) {
  if (!IsSafeDataName(name)) throw std::runtime_error("cGameCore::impl::LoadScript:145");
  cGameData::Instance()->LoadText(text, GetScriptFolder(name), name);
}

int cGameCore::impl::Evaluate(const char* expression) {
  return cGameParam::Instance()->Evaluate(expression);
}

void cGameCore::impl::Execute(int id, const char* params) {
  try {
    if (id != WORD_LINE) {
      ClearAutoMode();
      if (!Config.keepSkipOnChoice) ClearSkipMode();
    }
    if (id != WORD_LINE || stateLine_.empty()) stateLine_ = GetLinePosition();
    cStateBase* (*factory)() = nullptr;
    switch (id) {
      case WORD_LINE:
        state_->AddLine(params);
        return;
      case WORD_SELECT: factory = &cSelectMode::Create; break;
      case WORD_KESTRA: factory = &cKestraMode::Create; break;
      case WORD_MAP: factory = &cMapMode::Create; break;
      case WORD_SYSTEM: factory = &cSystemMode::Create; break;
      default: return;
    }
    // The new state is built while the old one still exists.
    sdk::smart_ptr<cStateBase> next(factory());
    state_ = next;
  } catch (const std::exception& e) {
    LogError(e);
  }
}
