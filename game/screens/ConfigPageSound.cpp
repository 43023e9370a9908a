/*
 * Implements the Sound page: volume track bars that set the sound system's master volumes as they
 * move, test sound buttons, three option check boxes and a check list of per-voice switches taken
 * from Config.voiceMasks. The track bars act at once through OnHScroll, while Config itself
 * changes only in OnApply. The two looping tests are toggled by OnCommand and started or stopped
 * by OnTimer through StepLoop.
 */
#include "screens/ConfigPageSound.h"

#include <cstdint>
#include <exception>
#include <ostream>

#include "data/Config.h"
#include "debug/LogStream.h"
#include "sound/SoundAction.h"
#include "strings/Strings.h"

using sdk::gui::ControlKind;

namespace {

// Per volume row: its field and its channel.
int32_t* VolumeField(int row) {
  // Row order is music, voice, effects and ambient, matching ids 2011 to 2014 and kVolumeChannels.
  int32_t* const fields[4] = {&Config.bgmVolume, &Config.voiceVolume, &Config.seVolume, &Config.envVolume};
  return fields[row];
}
// Each row's channel is music 0, voice 3, effects 2 and ambient 1, so row 1 (voice) sets channel
// 3.
constexpr eSoundChannel kVolumeChannels[4] = {0, 3, 2, 1};

uint8_t* OptionField(int index) {
  uint8_t* const fields[3] = {&Config.noSystemSE, &Config.keepVoiceOnPage, &Config.duckBgmOnVoice};
  return fields[index];
}

// The list's column: its width less a vertical scroll bar's.
constexpr int kListWidth = 90 * sdk::gui::kDialogUnitX - 20;

// Keeps a looping test in step with its button: starts it at full volume or
// stops it. A test sound that does not play clears the button.
void StepLoop(eSoundChannel channel, const char* name, bool& on) {
  cSoundAction* sound = cSoundAction::Instance();
  // When the channel already matches the button nothing happens, so each tick acts only on a
  // change; a loop that stopped while its button is on is started again.
  if (sound->IsPlaying(channel) == on) return;
  if (!on) {
    sound->Stop(channel);
    return;
  }
  // The channel volume is set to 100 before the test plays.
  sound->SetVolume(channel, 100);
  std::ostream& log = sdk::debug::log_stream();
  try {
    sound->Play(channel, name, true);
    // Play can return without the sound playing; that case and a thrown exception both fall
    // through to clear the button and log the name.
    if (sound->IsPlaying(channel)) return;
  } catch (const std::exception& e) {
    using sdk::debug::operator<<;
    log << e << std::endl;
  }
  on = false;
  log << "cConfigPageSound::OnTimer: the test sound \"" << name << "\" does not play" << std::endl;
}

}  // namespace

const char* const cConfigPageSound::kBgmTest = "BGM207.ogg";
const char* const cConfigPageSound::kEnvTest = "ENV_215.ogg";
const char* const cConfigPageSound::kVoiceTest = "KAE_0100A00_0004";
const char* const cConfigPageSound::kSeTest = "SE_263.ogg";

const sdk::gui::dialog_template_t cConfigPageSound::kTemplate = {
    "声音", 304, 220,
    {
        {-1, ControlKind::Frame, 5, 5, 190, 80, "音量"},
        {-1, ControlKind::Label, 15, 20, 38, 10, "ＢＧＭ"},
        {-1, ControlKind::Label, 15, 35, 38, 10, "语音"},
        {-1, ControlKind::Label, 15, 50, 38, 10, "效果音"},
        {-1, ControlKind::Label, 15, 65, 38, 10, "环境音"},
        {2001, ControlKind::Button, 55, 18, 30, 13, "测试"},
        {2002, ControlKind::Button, 55, 33, 30, 13, "测试"},
        {2003, ControlKind::Button, 55, 48, 30, 13, "测试"},
        {2004, ControlKind::Button, 55, 63, 30, 13, "测试"},
        {2011, ControlKind::TrackBar, 90, 18, 80, 13, nullptr},
        {2012, ControlKind::TrackBar, 90, 33, 80, 13, nullptr},
        {2013, ControlKind::TrackBar, 90, 48, 80, 13, nullptr},
        {2014, ControlKind::TrackBar, 90, 63, 80, 13, nullptr},
        {2021, ControlKind::RightLabel, 172, 20, 20, 10, "100"},
        {2022, ControlKind::RightLabel, 172, 35, 20, 10, "100"},
        {2023, ControlKind::RightLabel, 172, 50, 20, 10, "100"},
        {2024, ControlKind::RightLabel, 172, 65, 20, 10, "100"},
        {-1, ControlKind::Frame, 5, 90, 190, 125, "选项"},
        {2031, ControlKind::CheckBox, 15, 105, 175, 10, "不播放系统音效"},
        {2032, ControlKind::CheckBox, 15, 120, 175, 10, "换页时不中断语音"},
        {2033, ControlKind::CheckBox, 15, 135, 175, 10, "语音播放时背景音乐减少音量"},
        {-1, ControlKind::Frame, 200, 5, 100, 210, "语音"},
        {2041, ControlKind::ListView, 205, 20, 90, 150, nullptr},
        {2042, ControlKind::Button, 205, 175, 90, 15, "全部打开"},
        {2043, ControlKind::Button, 205, 195, 90, 15, "全部关闭"},
    }};

cConfigPageSound& cConfigPageSound::Instance() {
  static cConfigPageSound page;
  return page;
}

void cConfigPageSound::OnInitDialog(const sdk::gui::ControlPage& page) {
  // The looping tests start off each time the page is built.
  m_bgmTestOn = m_envTestOn = false;
  for (int i = 0; i < 4; ++i) {
    m_volumes[i].Attach(page, 2011 + i);
    m_labels[i].Attach(page, 2021 + i);
  }
  for (int i = 0; i < 3; ++i) m_options[i].Attach(page, 2031 + i);
  m_voices.Attach(page, 2041);

  for (int i = 0; i < 4; ++i) {
    // Every bar spans Config.volumeMax and starts at the stored volume.
    m_volumes[i].SetRange(Config.volumeMax);
    m_volumes[i].SetPos(*VolumeField(i));
  }
  for (int i = 0; i < 3; ++i) m_options[i].SetCheck(*OptionField(i));
  m_voices.EnableCheckBoxes();
  m_voices.AddColumn("", kListWidth);
  for (std::size_t i = 0; i < Config.voiceMasks.size(); ++i) {
    // Rows follow the order of voiceMasks, so OnApply can read the checks back by the same index.
    const int row = m_voices.AddItem(Config.voiceMasks[i].name.c_str(), 0);
    m_voices.SetCheck(row, Config.voiceMasks[i].enabled);
  }
  // Calling OnHScroll fills the number labels and sends the stored volumes to the sound system.
  OnHScroll();
}

void cConfigPageSound::OnHScroll() {
  for (int i = 0; i < 4; ++i) {
    const int volume = m_volumes[i].GetPos();
    cSoundAction::Instance()->SetMasterVolume(kVolumeChannels[i], volume);
    // %3d pads to three characters, so a volume of 7 shows as "  7".
    m_labels[i].SetText(sdk::strings::Format("%3d", volume).c_str());
  }
}

bool cConfigPageSound::OnCommand(int id, int code) {
  switch (id) {
    case 2001:
      // Only the flag flips here; OnTimer starts or stops the loop on its next tick.
      m_bgmTestOn = !m_bgmTestOn;
      return false;
    case 2004:
      m_envTestOn = !m_envTestOn;
      return false;
    case 2002:
      cSoundAction::Instance()->Play(3, kVoiceTest, false);
      return false;
    case 2003:
      cSoundAction::Instance()->Play(2, kSeTest, false);
      return false;
    case 2031:
    case 2032:
    case 2033:
      // Only a click on an option box reports the page changed; other notifications from those
      // boxes do not.
      return code == sdk::gui::kButtonClicked;
    case 2042:
    case 2043:
      // id == 2042 is true for the check-all button and false for clear-all, so one loop serves
      // both.
      for (int row = 0, rows = m_voices.GetItemCount(); row < rows; ++row) m_voices.SetCheck(row, id == 2042);
      return false;
    default:
      return false;
  }
}

void cConfigPageSound::OnTimer() {
  StepLoop(0, kBgmTest, m_bgmTestOn);
  StepLoop(1, kEnvTest, m_envTestOn);
}

bool cConfigPageSound::OnNotify(const sdk::gui::PageMessage& header) {
  // A change is reported only when a row of the voice list flips its check: old XOR new state,
  // masked to the state-image bits, is nonzero, so selection changes alone do not count.
  return header.id == 2041 && header.code == sdk::gui::kItemChanged &&
         ((header.oldState ^ header.newState) & sdk::gui::kStateImageMask) != 0;
}

void cConfigPageSound::OnApply() {
  // The controls are copied into Config only here, on OK: volumes, then options, then voice
  // switches.
  for (int i = 0; i < 4; ++i) *VolumeField(i) = m_volumes[i].GetPos();
  for (int i = 0; i < 3; ++i) *OptionField(i) = m_options[i].GetCheck();
  for (std::size_t i = 0; i < Config.voiceMasks.size(); ++i)
    Config.voiceMasks[i].enabled = m_voices.GetCheck(int(i));
}
