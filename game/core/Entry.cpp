#include "core/Entry.h"

#include <cstdio>
#include <filesystem>
#include <ostream>

#include "core/GameCore.h"
#include "core/InstanceGuard.h"
#include "core/MainWindow.h"
#include "core/Question.h"
#include "core/SystemCommand.h"
#include "data/GameData.h"
#include "data/ServiceLinks.h"
#include "debug/FaultHandler.h"
#include "debug/LogStream.h"
#include "gui/QuitSignal.h"
#include "gui/Window.h"
#include "mode/ScreenImage.h"
#include "screens/DebugWindow.h"
#include "sound/SoundAction.h"
#include "strings/CodePage.h"

namespace {

void LogError(const std::exception* e) {
  using sdk::debug::operator<<;
  if (e) {
    sdk::debug::log_stream() << *e << std::endl;
  } else {
    sdk::debug::log_stream() << "ERROR: UNKNOWN" << std::endl;
  }
}

// Where the log goes, for a person to find it.
std::string LogPlace() {
  if (sdk::debug::IsDebuggerPresent()) return "the standard error stream";
  std::error_code ignored;
  const std::filesystem::path path = std::filesystem::absolute("debug.txt", ignored);
  return sdk::strings::FromFileSystem(path.string());
}

}  // namespace

std::string DescribeFailure(const std::string& what, const std::vector<std::string>& sentences) {
  std::string text = "Kestra? Kestra! " + what + ": ";
  bool first = true;
  for (std::string sentence : sentences) {
    if (sentence.empty()) continue;
    if (!first && sentence[0] >= 'a' && sentence[0] <= 'z') sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
    text += sentence + ".\n";
    first = false;
  }
  text += "The log is " + LogPlace() + ".";
  return text;
}

std::string DescribeStartupFailure(const std::string& stage, const std::string& reason,
                                   const std::vector<std::string>& causes) {
  std::vector<std::string> sentences = causes;
  sentences.push_back(reason.empty() ? stage : stage + " (" + reason + ")");
  return DescribeFailure("cannot start", sentences);
}

void LinkShellServices() {
  cServiceLinks& links = cServiceLinks::Instance();
  links.applyScreenMode = [] { cMainWindow::Instance()->ApplyScreenMode(); };
  links.applySoundConfig = [] { cSoundAction::Instance()->ApplyConfig(); };
  links.stopAllSound = [] { cSoundAction::Instance()->StopAll(); };
  links.setViewMode = [] { SetViewMode(); };
  links.clearViewMode = [] { ClearViewMode(); };
  links.saveScript = [](sdk::stream::stream_out& out) { cGameCore::Instance()->Save(out); };
  links.loadScript = [](sdk::stream::stream_in& in) { cGameCore::Instance()->Load(in); };
}

int RunKestra() {
  sdk::gui::CatchQuitSignals();
  sdk::debug::InstallFaultHandler();

  cInstanceGuard guard(cInstanceGuard::DefaultName());
  if (!guard.Acquire()) {
    guard.NotifyRunning();
    return 0;
  }
  // Only the copy that runs the game writes the log, which starts empty.
  sdk::debug::log_stream().flush();
  const std::vector<std::string> dataProblems = ReportDataProblems();

  cMainWindow* window = nullptr;
  const char* stage = "the main window cannot be opened";
  // Problems of the data folder come first once the game's data is read.
  std::vector<std::string> causes;
  std::string failure;  // what kept the game from starting or going on
  try {
    EnsureScreenImage();
    LinkShellServices();
    window = cMainWindow::Instance();
    cDebugWindow::Instance();
    stage = "the start script \"_init\" cannot be run";
    causes = dataProblems;
    cGameCore* core = cGameCore::Instance();
    stage = nullptr;
    core->Run();
  } catch (const game_stopped& e) {
    // The run loop has logged the errors.
    failure = DescribeFailure("cannot go on", {e.cause, e.line});
  } catch (const std::exception& e) {
    LogError(&e);
    failure = stage ? DescribeStartupFailure(stage, e.what(), causes) : DescribeFailure("cannot go on", {e.what()});
  } catch (...) {
    LogError(nullptr);
    failure = stage ? DescribeStartupFailure(stage, "", causes)
                    : DescribeFailure("cannot go on", {"an unknown error ended the game"});
  }

  // The sound workers end before anything they use goes away.
  try {
    cSoundAction::Instance()->StopAll();
  } catch (const std::exception& e) {
    using sdk::debug::operator<<;
    sdk::debug::log_stream() << e << std::endl;
  }

  // Orderly shutdown: Destroy unbinds full screen and sound and posts the
  // quit message, which one pump then takes. Before a failure is told the
  // window itself goes too, so no empty game window stands behind the
  // message.
  if (window) {
    const sdk::gui::WindowHandle handle = cMainWindow::GetHandle();
    try {
      window->Close();
      window->Pump();
      if (!failure.empty()) sdk::gui::Window::DestroyWindow(handle);
    } catch (const std::exception& e) {
      LogError(&e);
    } catch (...) {
      LogError(nullptr);
    }
  }
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", sdk::strings::ToUtf8(failure).c_str());
    sdk::debug::log_stream() << failure << std::endl;
    ShowErrorMessage(failure);
  }
  guard.Release();
  return failure.empty() ? 0 : 1;
}
