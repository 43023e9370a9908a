#pragma once
#include "gui/PropertySheet.h"

// A page of the configuration sheet, which edits the settings record Config:
// View, Sound, Operation and Version, built when their tab is first shown.
// Each page object lives for the whole run and loads its controls from the
// settings every time its page is built; a page writes them back only on OK,
// and only when it was built. Main thread only.
class cConfigPage : public sdk::gui::PropertyPage {
public:
  virtual ~cConfigPage() = default;

  // Loads the controls of a freshly built page.
  virtual void OnInitDialog(const sdk::gui::ControlPage& page) = 0;
  // OK: writes the controls into the settings.
  virtual void OnApply() = 0;
  // A track bar moved.
  virtual void OnHScroll() = 0;
  // Cancel.
  virtual void OnReset() = 0;
  // Every 500 ms while the sheet is open.
  virtual void OnTimer() {}
  // A button, check box or list choice; true reports the page changed.
  virtual bool OnCommand(int id, int code) = 0;
  // A list row changed; true reports the page changed.
  virtual bool OnNotify(const sdk::gui::PageMessage& header) = 0;

  // Opens the sheet "設定" above the main window on the View page and returns
  // when it has closed. Whatever the player chose, the sound state is then
  // put back as it was before (channels 0 to 2) and the settings are applied
  // (Config.Apply). Without a display the sheet answers Cancel.
  static void OpenSheet();

  // Routes one message to the operations above: Init, Command, Notify, Apply,
  // Reset, Timer; HScroll always reports the page changed.
  bool OnPageMessage(const sdk::gui::ControlPage& page, const sdk::gui::PageMessage& message) final;

  // The sheet's caption and page captions (CP936).
  static const char* const kCaption;
};
