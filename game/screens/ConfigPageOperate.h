#pragma once
#include "data/Config.h"
#include "gui/ComboBox.h"
#include "gui/DialogTemplate.h"
#include "screens/ConfigPage.h"

// The Operation page: the system command of each configurable input (the
// settings' key map), chosen from the commands each input offers.
class cConfigPageOperate : public cConfigPage {
public:
  static cConfigPageOperate& Instance();
  static const sdk::gui::dialog_template_t kTemplate;

  // The name of a system command as the lists show it; "" for a code
  // without one. Never null.
  static const char* CommandName(signed char code);

  // Fills each list with its commands and selects the key map's; a command
  // the list does not offer selects nothing.
  void OnInitDialog(const sdk::gui::ControlPage& page) override;
  // Each key map entry = the chosen command, the list's first with none chosen.
  void OnApply() override;
  void OnHScroll() override {}
  void OnReset() override {}
  bool OnCommand(int, int) override { return false; }
  bool OnNotify(const sdk::gui::PageMessage&) override { return false; }

private:
  cConfigPageOperate() = default;
  ~cConfigPageOperate() override = default;

  sdk::gui::ComboBox m_boxes[cConfig::kKeyCount];  // by key map index
};
