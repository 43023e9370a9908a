#pragma once
#include "gui/Control.h"
#include "gui/DialogTemplate.h"
#include "gui/ListView.h"
#include "gui/TrackBar.h"
#include "screens/ConfigPage.h"

// The Sound page: four master volumes that act at once, test sounds, three
// sound options and one voice switch per actor.
class cConfigPageSound : public cConfigPage {
public:
  static cConfigPageSound& Instance();
  static const sdk::gui::dialog_template_t kTemplate;

  // The test sounds: music and ambient sound loop while their button is on.
  static const char* const kBgmTest;    // channel 0, "BGM207.ogg"
  static const char* const kEnvTest;    // channel 1, "ENV_215.ogg"
  static const char* const kVoiceTest;  // channel 3, "KAE_0100A00_0004"
  static const char* const kSeTest;     // channel 2, "SE_263.ogg"

  // Sets every volume to its track bar's position and its label to "%3d".
  void OnHScroll() override;
  // 2001 and 2004 toggle the looping tests; 2002 and 2003 play once; 2042 and
  // 2043 check and clear every voice; the option boxes report the page changed.
  bool OnCommand(int id, int code) override;
  // Starts or stops the looping tests to match their buttons. A test sound
  // that does not play is logged and its button turned off.
  void OnTimer() override;
  bool OnNotify(const sdk::gui::PageMessage& header) override;
  void OnInitDialog(const sdk::gui::ControlPage& page) override;
  void OnApply() override;
  void OnReset() override {}

  bool IsBgmTestOn() const { return m_bgmTestOn; }
  bool IsEnvTestOn() const { return m_envTestOn; }

private:
  cConfigPageSound() = default;
  ~cConfigPageSound() override = default;

  sdk::gui::TrackBar m_volumes[4];   // 2011 music, 2012 voice, 2013 effects, 2014 ambient
  sdk::gui::StaticLabel m_labels[4]; // 2021..2024
  sdk::gui::CheckBox m_options[3];   // 2031..2033
  sdk::gui::ListView m_voices;       // 2041
  bool m_bgmTestOn = false;
  bool m_envTestOn = false;
};
