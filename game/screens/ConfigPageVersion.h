#pragma once
#include <functional>
#include <ostream>
#include <string>

#include "gui/DialogTemplate.h"
#include "screens/ConfigPage.h"

// The Version page: the program's version texts and a summary of the
// machine, which it copies to the clipboard or writes to "version.txt" in the
// save folder and opens with the desktop's viewer. It edits no setting.
class cConfigPageVersion : public cConfigPage {
public:
  static cConfigPageVersion& Instance();
  static const sdk::gui::dialog_template_t kTemplate;

  // The information text (CP936), asking every source anew: 25 lines ending
  // in CR LF, then one NUL.
  static void WriteInfo(std::ostream& out);
  // Writes the information text (UTF-8, without the NUL) to "version.txt" in
  // `folder`, replacing it whole, and returns its path; "" when it could not
  // be written (logged).
  static std::string WriteTextFile(const std::string& folder);

  // WriteTextFile into `folder`, then opens the file with the desktop's
  // viewer when it was written; when no viewer opens it, a message box
  // (ShowErrorMessage) tells the file's path.
  static void ShowTextFile(const std::string& folder);
  // Opens a file with the desktop's viewer and returns true, or logs why not
  // and returns false. Tests replace it (an empty function restores it).
  using open_hook_t = std::function<bool(const std::string& path)>;
  static void SetOpenHook(open_hook_t hook);

  void OnInitDialog(const sdk::gui::ControlPage& page) override;
  // 4031 copies the text to the clipboard; 4032 is ShowTextFile of the save
  // folder.
  bool OnCommand(int id, int code) override;
  void OnApply() override {}
  void OnHScroll() override {}
  void OnReset() override {}
  bool OnNotify(const sdk::gui::PageMessage&) override { return false; }

private:
  cConfigPageVersion() = default;
  ~cConfigPageVersion() override = default;
};
