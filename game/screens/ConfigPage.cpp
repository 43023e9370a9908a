/*
 * Opens the settings sheet with its four pages and routes each page message to that page's
 * handlers. The sound state is saved into a buffer before the sheet runs, because the Sound page
 * changes volumes and plays tests while it is open. The state is loaded back after the sheet
 * closes, even when the sheet throws, and then the settings are applied.
 */
#include "screens/ConfigPage.h"

#include <exception>
#include <ostream>

#include "core/MainWindow.h"
#include "data/Config.h"
#include "debug/LogStream.h"
#include "screens/ConfigPageOperate.h"
#include "screens/ConfigPageSound.h"
#include "screens/ConfigPageVersion.h"
#include "screens/ConfigPageView.h"
#include "sound/SoundAction.h"
#include "stream/StreamBuffer.h"

using sdk::gui::PageEvent;

const char* const cConfigPage::kCaption = "設定";

void cConfigPage::OpenSheet() {
  sdk::stream::buffer_io sound;
  cSoundAction::Instance()->Save(sound);
  try {
    sdk::gui::PropertySheet sheet(kCaption, {
                                                {&cConfigPageView::kTemplate, &cConfigPageView::Instance()},
                                                {&cConfigPageSound::kTemplate, &cConfigPageSound::Instance()},
                                                {&cConfigPageOperate::kTemplate, &cConfigPageOperate::Instance()},
                                                {&cConfigPageVersion::kTemplate, &cConfigPageVersion::Instance()},
                                            });
    sheet.Run(cMainWindow::GetHandle());
  } catch (const std::exception& e) {
    using sdk::debug::operator<<;
    // A failing sheet is only logged, so the restore and Apply below still run.
    sdk::debug::log_stream() << e << std::endl;
  }
  sound.SetPos(0);
  // Loading starts from position 0, reading back what Save wrote before the sheet opened.
  cSoundAction::Instance()->Load(sound);
  Config.Apply();
}

bool cConfigPage::OnPageMessage(const sdk::gui::ControlPage& page, const sdk::gui::PageMessage& message) {
  switch (message.event) {
    case PageEvent::Init:
      OnInitDialog(page);
      // Init, Timer, Apply and Reset report no change and HScroll always reports one, while
      // Command and Notify pass on the handler's answer.
      return false;
    case PageEvent::Command:
      return OnCommand(message.id, message.code);
    case PageEvent::Notify:
      return OnNotify(message);
    case PageEvent::HScroll:
      OnHScroll();
      return true;
    case PageEvent::Timer:
      OnTimer();
      return false;
    case PageEvent::Apply:
      OnApply();
      return false;
    case PageEvent::Reset:
      OnReset();
      return false;
  }
  return false;
}
