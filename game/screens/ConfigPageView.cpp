/*
 * Builds and runs the View page of the settings dialog: its control layout, the link between each
 * control and a Config field, and a preview of the message font. OnInitDialog attaches every
 * control by id, loads the current Config values into them and draws the preview. OnHScroll
 * refreshes the value labels from the track bars, and OnCommand redraws the preview when face,
 * bold or decoration change. OnApply writes every control back into Config. The preview image and
 * the GlyphPrint bound to it live with the page's single instance, and DrawSample draws only after
 * CreateSampleImage has given the image a size.
 */
#include "screens/ConfigPageView.h"

#include <cstdint>

#include "graphic/blend/Blend.h"
#include "data/Config.h"
#include "device/FontList.h"
#include "graphic/glyph/GlyphPrint.h"
#include "strings/Strings.h"

using sdk::gui::ControlKind;

namespace {

// First id of the nine option check boxes: m_options[i] has id kOptionFirst + i and its value
// lives in OptionField(i).
constexpr int kOptionFirst = 1041;
constexpr int kSampleHeight = 22;
constexpr std::uint32_t kSampleBackground = 0x666666;
const char* const kSampleText = "ㄅㄆㄇㄈㄉㄊㄋㄌㄐㄑ\nKestra？Kestra！    ";

// The option fields of check boxes 1041..1049.
uint8_t* OptionField(int index) {
  // The order must match the check boxes, since index i belongs to id 1041 + i both when loading
  // and when applying. Index must be 0..8, which both callers' loops keep.
  uint8_t* const fields[9] = {&Config.noPopupHelp,    &Config.hideCursor,          &Config.autoMoveCursor,
                              &Config.skipUnread,     &Config.keepSkipOnChoice,    &Config.noOpeningMovie,
                              &Config.noSystemScriptStaging, &Config.noOverwriteConfirm, &Config.noQuitConfirm};
  return fields[index];
}

// Entry of `faces` that begins with `name`, ASCII letters without case; -1
// when none does.
int FindFace(const std::vector<std::string>& faces, const std::string& name) {
  // An empty name would match every entry as a prefix, so it matches none instead.
  if (name.empty()) return -1;
  // The first match in list order wins, and only the first name.size() characters count, without
  // case: faces {"Serif", "Sans Bold", "Sans"} and name "sans" give 1.
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (faces[i].size() >= name.size() && sdk::strings::EqualsNoCase(faces[i].substr(0, name.size()), name))
      return int(i);
  return -1;
}

}  // namespace

// Title, page size, then for each control its id (-1 where the code never addresses it), kind,
// position, size and text. The ids must match the ones OnInitDialog attaches and OnCommand
// switches on, and 1041..1049 must stay consecutive for the option loops.
const sdk::gui::dialog_template_t cConfigPageView::kTemplate = {
    "表示", 304, 240,
    {
        {-1, ControlKind::Frame, 5, 5, 145, 50, "显示速度"},
        {-1, ControlKind::Label, 15, 20, 33, 10, "未读剧本"},
        {-1, ControlKind::Label, 15, 35, 33, 10, "已读剧本"},
        {1001, ControlKind::TrackBar, 50, 18, 74, 13, nullptr},
        {1002, ControlKind::TrackBar, 50, 33, 74, 13, nullptr},
        {1003, ControlKind::Label, 126, 20, 22, 10, nullptr},
        {1004, ControlKind::Label, 126, 35, 22, 10, nullptr},
        {-1, ControlKind::Frame, 5, 60, 145, 50, "自动模式之等待时间"},
        {-1, ControlKind::Label, 10, 75, 38, 10, "文字单位"},
        {-1, ControlKind::Label, 10, 90, 38, 10, "分页单位"},
        {1011, ControlKind::TrackBar, 50, 73, 74, 13, nullptr},
        {1012, ControlKind::TrackBar, 50, 88, 74, 13, nullptr},
        {1013, ControlKind::Label, 126, 75, 22, 10, "0.5"},
        {1014, ControlKind::Label, 126, 90, 22, 10, "0.5"},
        {-1, ControlKind::Frame, 5, 115, 145, 50, "字体"},
        {-1, ControlKind::Label, 10, 130, 33, 10, "字体"},
        {-1, ControlKind::Label, 10, 145, 30, 10, "修饰"},
        {1021, ControlKind::ComboBox, 45, 127, 100, 14, nullptr},
        {1023, ControlKind::ComboBox, 45, 143, 65, 14, nullptr},
        {1022, ControlKind::CheckBox, 115, 145, 32, 10, "粗体"},
        {-1, ControlKind::Frame, 155, 5, 145, 210, "选项"},
        {-1, ControlKind::Label, 165, 20, 48, 10, "画面模式"},
        {-1, ControlKind::Label, 165, 40, 48, 10, "画面效果"},
        {1031, ControlKind::ComboBox, 215, 17, 65, 14, nullptr},
        {1032, ControlKind::ComboBox, 215, 37, 65, 14, nullptr},
        {1041, ControlKind::CheckBox, 165, 65, 130, 10, "不显示跳出式说明支援"},
        {1042, ControlKind::CheckBox, 165, 80, 130, 10, "隐藏滑鼠游标"},
        {1043, ControlKind::CheckBox, 165, 95, 130, 10, "游标自动移动"},
        {1044, ControlKind::CheckBox, 165, 110, 130, 10, "SKIP时未读之脚本亦跳过"},
        {1045, ControlKind::CheckBox, 165, 125, 130, 10, "遇选择肢时不解除SKIP"},
        {1046, ControlKind::CheckBox, 165, 140, 130, 10, "不播放OP视频"},
        {1047, ControlKind::CheckBox, 165, 155, 130, 10, "关闭系统脚本演出"},
        {1048, ControlKind::CheckBox, 165, 170, 130, 10, "保存進度时覆盖不显示确认讯息"},
        {1049, ControlKind::CheckBox, 165, 185, 130, 10, "结束游戏时不确认"},
        {-1, ControlKind::Frame, 5, 170, 145, 45, "表示范例"},
        {1051, ControlKind::Picture, 10, 180, 135, 30, nullptr},
    }};

// A static local, so it is made on the first call and the same object comes back each time; its
// controls are attached again whenever OnInitDialog runs.
cConfigPageView& cConfigPageView::Instance() {
  static cConfigPageView page;
  return page;
}

cConfigPageView::cConfigPageView() = default;

cConfigPageView::~cConfigPageView() = default;

// The printer keeps a pointer to m_sampleImage. m_printer is declared after the image, so it is
// destroyed first and never outlives it.
sdk::graphic::GlyphPrint& cConfigPageView::Printer() {
  if (!m_printer) m_printer = std::make_unique<sdk::graphic::GlyphPrint>(&m_sampleImage);
  return *m_printer;
}

// Positions below speedMax show as 1-based numbers, and the top position shows the instant text.
// With speedMax 4, position 0 gives "1", 3 gives "4" and 4 gives the instant label.
std::string cConfigPageView::SpeedText(int position, int speedMax) {
  return position < speedMax ? sdk::strings::Format("%d", position + 1) : std::string("瞬间");
}

// The position counts 10 ms units, printed as hundredths of a second: 15 gives ".15秒", which is
// 0.15 s.
std::string cConfigPageView::CharWaitText(int position) {
  return position == 0 ? std::string("无  ") : sdk::strings::Format(".%02d秒", position);
}

// The position counts 100 ms units: 25 gives 25 * 0.1 = 2.5, printed as "2.5秒".
std::string cConfigPageView::PageWaitText(int position) {
  return position == 0 ? std::string("无  ") : sdk::strings::Format("%.1f秒", position * 0.1);
}

void cConfigPageView::CreateSampleImage(sdk::graphic::Image& image, int width, int height) {
  // Clearing the low two bits rounds the width down to a multiple of 4: 135 becomes 132 (a
  // 396-byte row at 3 bytes a pixel), and 3 becomes 0, which releases the image.
  width &= ~3;
  if (width > 0 && height > 0)
    image.Create(3, width, height);
  else
    image.Release();
}

// Each control is attached to its kTemplate id before any later step sets or reads it.
void cConfigPageView::OnInitDialog(const sdk::gui::ControlPage& page) {
  m_unreadSpeed.Attach(page, 1001);
  m_readSpeed.Attach(page, 1002);
  m_unreadLabel.Attach(page, 1003);
  m_readLabel.Attach(page, 1004);
  m_charWait.Attach(page, 1011);
  m_pageWait.Attach(page, 1012);
  m_charWaitLabel.Attach(page, 1013);
  m_pageWaitLabel.Attach(page, 1014);
  m_face.Attach(page, 1021);
  m_decoration.Attach(page, 1023);
  m_bold.Attach(page, 1022);
  m_screenMode.Attach(page, 1031);
  m_effects.Attach(page, 1032);
  for (int i = 0; i < 9; ++i) m_options[i].Attach(page, kOptionFirst + i);
  m_sample.Attach(page, 1051);

  const struct {
    sdk::gui::TrackBar& bar;
    int max, value;
  } bars[] = {{m_unreadSpeed, Config.speedMax, Config.unreadSpeed},
              {m_readSpeed, Config.speedMax, Config.readSpeed},
              {m_charWait, Config.autoWaitPerCharMax, Config.autoWaitPerChar},
              {m_pageWait, Config.autoWaitPerPageMax, Config.autoWaitPerPage}};
  // Each bar's range comes from the matching *Max field and its position from the stored value.
  for (const auto& b : bars) {
    b.bar.SetRange(b.max);
    b.bar.SetPos(b.value);
  }

  // The list shows the face the text is drawn with: the one fontconfig
  // resolves the stored name to, else the first that begins with it. The
  // stored name stays as it is until the player picks another face.
  m_faces = sdk::device::ListChineseFaces();
  for (const std::string& face : m_faces) m_face.AddString(face.c_str());
  int face = sdk::device::FindDrawnFace(m_faces, Config.fontName.c_str());
  if (face < 0) face = FindFace(m_faces, Config.fontName);
  // When neither lookup finds the name, face stays -1 and the list shows no entry.
  m_face.SetCurSel(face);
  // Taken from what the list reports back, not from face. OnApply compares against it to tell
  // whether the player picked another entry.
  m_faceAtStart = m_face.GetCurSel();

  m_decoration.AddString("无  ");
  m_decoration.AddString("影");
  m_decoration.AddString("邊框  ");
  // Outline wins over shadow when both are stored: outline gives entry 2, shadow alone gives 1 and
  // neither gives 0.
  m_decoration.SetCurSel(Config.fontOutline ? 2 : Config.fontShadow ? 1 : 0);
  m_bold.SetCheck(Config.fontBold);

  sdk::graphic::GlyphPrint& printer = Printer();
  // The printer gets the stored name itself, not the list entry that matched it by prefix.
  printer.SetFace(Config.fontName.c_str());
  printer.SetBold(Config.fontBold);
  printer.shadow = Config.fontShadow;
  printer.outline = Config.fontOutline;
  printer.SetHeight(kSampleHeight);
  // The picture control's client size decides the image size. A zero size leaves no image, and
  // DrawSample then returns at once.
  int width = 0, height = 0;
  m_sample.GetClientSize(width, height);
  CreateSampleImage(m_sampleImage, width, height);
  DrawSample();

  m_screenMode.AddString("窗口      ");
  m_screenMode.AddString("全屏幕        ");
  m_screenMode.SetCurSel(Config.fullScreen ? 1 : 0);
  m_effects.AddString("无  ");
  m_effects.AddString("简易");
  m_effects.AddString("完全");
  // noEffects wins over simpleEffects: entry 0 when noEffects is set, 1 when only simpleEffects is
  // set, otherwise 2.
  m_effects.SetCurSel(Config.noEffects ? 0 : Config.simpleEffects ? 1 : 2);
  for (int i = 0; i < 9; ++i) m_options[i].SetCheck(*OptionField(i));
  // Fills the four value labels from the positions just set.
  OnHScroll();
}

// Reads the bars, not Config, so the labels follow the sliders before Apply.
void cConfigPageView::OnHScroll() {
  m_unreadLabel.SetText(SpeedText(m_unreadSpeed.GetPos(), Config.speedMax).c_str());
  m_readLabel.SetText(SpeedText(m_readSpeed.GetPos(), Config.speedMax).c_str());
  m_charWaitLabel.SetText(CharWaitText(m_charWait.GetPos()).c_str());
  m_pageWaitLabel.SetText(PageWaitText(m_pageWait.GetPos()).c_str());
}

// Returns true only for changes it accepts: selection changes of the four combo boxes and clicks
// of bold and the option boxes. Only face, bold and decoration redraw the preview, and any other
// id or code returns false.
bool cConfigPageView::OnCommand(int id, int code) {
  using sdk::gui::kButtonClicked;
  using sdk::gui::kSelectionChanged;
  switch (id) {
    case 1021:
      if (code != kSelectionChanged) return false;
      // Uses the entry's text, so the preview changes while Config.fontName stays as it is until
      // OnApply.
      Printer().SetFace(m_face.GetText().c_str());
      DrawSample();
      return true;
    case 1022:
      if (code != kButtonClicked) return false;
      Printer().SetBold(m_bold.GetCheck());
      DrawSample();
      return true;
    case 1023:
      if (code != kSelectionChanged) return false;
      // Uses the same mapping as OnApply: entry 1 is shadow, 2 is outline and 0 is neither.
      Printer().shadow = m_decoration.GetCurSel() == 1;
      Printer().outline = m_decoration.GetCurSel() == 2;
      DrawSample();
      return true;
    case 1031:
    case 1032:
      return code == kSelectionChanged;
    default:
      return id >= kOptionFirst && id < kOptionFirst + 9 && code == kButtonClicked;
  }
}

void cConfigPageView::OnTimer() { DrawSample(); }

// Stores the state of every control, whether or not it changed.
void cConfigPageView::OnApply() {
  Config.unreadSpeed = m_unreadSpeed.GetPos();
  Config.readSpeed = m_readSpeed.GetPos();
  Config.autoWaitPerChar = m_charWait.GetPos();
  Config.autoWaitPerPage = m_pageWait.GetPos();
  // The name is written only when the player picked an entry other than the one shown at start.
  // This way a stored name that matched by prefix, or not at all, is not replaced by the list's
  // text.
  if (m_face.GetCurSel() >= 0 && m_face.GetCurSel() != m_faceAtStart) Config.fontName = m_face.GetText();
  Config.fontShadow = m_decoration.GetCurSel() == 1;
  Config.fontOutline = m_decoration.GetCurSel() == 2;
  Config.fontBold = m_bold.GetCheck();
  Config.fullScreen = m_screenMode.GetCurSel() == 1;
  // Entry 0 sets noEffects and clears simpleEffects, entry 1 does the reverse, and entry 2 clears
  // both.
  Config.noEffects = m_effects.GetCurSel() == 0;
  Config.simpleEffects = m_effects.GetCurSel() == 1;
  for (int i = 0; i < 9; ++i) *OptionField(i) = m_options[i].GetCheck();
}

void cConfigPageView::DrawSample() {
  // No image means the preview area had no width or height (see CreateSampleImage).
  if (!m_sampleImage.IsValid()) return;
  // Copy mode at level 255 overwrites the whole image with the grey, which erases the previous
  // text before printing.
  sdk::graphic::BlendFill(m_sampleImage, kSampleBackground, 0, 0, m_sampleImage.Width(), m_sampleImage.Height(),
                          sdk::graphic::BlendMode::Copy, 255);
  Printer().Print(0, 0, kSampleText);
  // Hands the pixel buffer, with its stride, to the picture control.
  m_sample.SetPicture(m_sampleImage.Data(), m_sampleImage.Width(), m_sampleImage.Height(),
                      m_sampleImage.Stride());
}
