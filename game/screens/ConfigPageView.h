#pragma once
#include <memory>
#include <string>
#include <vector>

#include "graphic/Image.h"
#include "gui/ComboBox.h"
#include "gui/Control.h"
#include "gui/DialogTemplate.h"
#include "gui/PictureBox.h"
#include "gui/TrackBar.h"
#include "screens/ConfigPage.h"

namespace sdk::graphic {
class GlyphPrint;
}

// The View page: text speeds, auto-mode waits, the message font with a
// preview redrawn every 500 ms, screen mode, effects and nine options.
class cConfigPageView : public cConfigPage {
public:
  static cConfigPageView& Instance();
  static const sdk::gui::dialog_template_t kTemplate;

  void OnInitDialog(const sdk::gui::ControlPage& page) override;
  void OnApply() override;
  void OnHScroll() override;
  void OnReset() override {}
  void OnTimer() override;
  bool OnCommand(int id, int code) override;
  bool OnNotify(const sdk::gui::PageMessage&) override { return false; }

  // The texts of the value labels: a text speed 0..speedMax ("1".."4", then
  // "瞬间" at speedMax), a wait per character in 10 ms ("无  " at 0, ".15秒"),
  // a wait per page in 100 ms ("无  " at 0, "2.5秒").
  static std::string SpeedText(int position, int speedMax);
  static std::string CharWaitText(int position);
  static std::string PageWaitText(int position);

  // Makes `image` the preview picture for an area of width x height pixels:
  // 3 bytes per pixel, the width rounded down to a multiple of 4; released
  // (nothing to draw) when that leaves no width or height.
  static void CreateSampleImage(sdk::graphic::Image& image, int width, int height);
  // The preview: grey 0x666666, two lines of text in the chosen face, bold
  // and decoration, 22 pixels high; nothing while the preview area has no
  // width or height.
  void DrawSample();
  // The preview picture (empty while there is none).
  const sdk::graphic::Image& SampleImage() const { return m_sampleImage; }

private:
  cConfigPageView();
  ~cConfigPageView() override;
  sdk::graphic::GlyphPrint& Printer();

  sdk::gui::TrackBar m_unreadSpeed, m_readSpeed;
  sdk::gui::StaticLabel m_unreadLabel, m_readLabel;
  sdk::gui::TrackBar m_charWait, m_pageWait;
  sdk::gui::StaticLabel m_charWaitLabel, m_pageWaitLabel;
  sdk::gui::ComboBox m_face, m_decoration;
  sdk::gui::CheckBox m_bold;
  sdk::gui::ComboBox m_screenMode, m_effects;
  sdk::gui::CheckBox m_options[9];  // 1041..1049
  sdk::gui::PictureBox m_sample;
  std::vector<std::string> m_faces;  // the face list's entries
  int m_faceAtStart = -1;            // the entry shown when the page was built; -1 none

  sdk::graphic::Image m_sampleImage;
  std::unique_ptr<sdk::graphic::GlyphPrint> m_printer;  // bound to m_sampleImage, built on first use
};
