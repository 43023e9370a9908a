#include "core/Entry.h"

#include <ostream>

#include "core/GameCore.h"
#include "core/InstanceGuard.h"
#include "core/MainWindow.h"
#include "core/SystemCommand.h"
#include "data/GameData.h"
#include "data/ServiceLinks.h"
#include "debug/FaultHandler.h"
#include "debug/LogStream.h"
#include "mode/ScreenImage.h"
#include "screens/DebugWindow.h"
#include "sound/SoundAction.h"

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
  sdk::debug::InstallFaultHandler();

  cInstanceGuard guard(cInstanceGuard::DefaultName());
  if (!guard.Acquire()) {
    guard.NotifyRunning();
    return 0;
  }
  // Only the copy that runs the game writes the log.
  ReportStartupErrors();

  cMainWindow* window = nullptr;
  try {
    EnsureScreenImage();
    LinkShellServices();
    window = cMainWindow::Instance();
    cDebugWindow::Instance();
    cGameCore::Instance()->Run();
  } catch (const std::exception& e) {
    using sdk::debug::operator<<;
    sdk::debug::log_stream() << e << std::endl;
  } catch (...) {
    sdk::debug::log_stream() << "ERROR: UNKNOWN" << std::endl;
  }

  // The sound workers end before anything they use goes away.
  try {
    cSoundAction::Instance()->StopAll();
  } catch (const std::exception& e) {
    using sdk::debug::operator<<;
    sdk::debug::log_stream() << e << std::endl;
  }

  // Orderly shutdown: Destroy unbinds full screen and sound and posts the
  // quit message, which one pump then takes.
  if (window) {
    try {
      window->Close();
      window->Pump();
    } catch (const std::exception& e) {
      using sdk::debug::operator<<;
      sdk::debug::log_stream() << e << std::endl;
    } catch (...) {
      sdk::debug::log_stream() << "ERROR: UNKNOWN" << std::endl;
    }
  }
  guard.Release();
  return 0;
}
