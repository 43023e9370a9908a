#include "scene/TextViewImpl.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "data/Config.h"
#include "data/GameData.h"
#include "data/ServiceLinks.h"
#include "scene/Saturate.h"
#include "graphic/ImageInfo.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "debug/LogStream.h"
#include "screens/DebugWindow.h"
#include "sound/SoundAction.h"

namespace {

constexpr eSoundChannel kVoiceChannel = 3;

cTextView*& Installed() {
  static cTextView* view = nullptr;
  return view;
}

}  // namespace

cTextView* cTextView::Instance() {
  if (Installed()) return Installed();
  // A build that throws leaves no object; the next call tries again. Built
  // after the services it uses, it is destroyed before them.
  static impl view;
  static const bool linked = [] {
    // The settings lay the page out again when they change.
    cServiceLinks::Instance().relayoutText = [] { cTextView::Instance()->Relayout(); };
    return true;
  }();
  (void)linked;
  return &view;
}

void cTextView::Install(cTextView* view) { Installed() = view; }

cTextView::impl::impl() {
  std::vector<sdk::graphic::ImageSet> layers;
  cGameData::Instance()->Load(layers, "system", "msg_box");
  for (const sdk::graphic::ImageSet& layer : layers) {
    const sdk::graphic::ImageInfo& info = layer.info;
    if (info.title == "base") {
      baseSource = layer.image;
      baseX = info.x;
      baseY = info.y;
    } else if (info.title == "name") {
      nameSource = layer.image;
      nameX = info.x;
      nameY = info.y;
    } else if (info.title == "text_box") {
      textX = info.x;
      textY = info.y;
      textComposer.lineWidth = info.width;
    } else if (info.title == "name_box") {
      nameCentreX = SaturatingAdd(info.x, info.width / 2);
      nameTop = info.y;
    } else if (info.title == "wait") {
      waitAnime = cAnime("sys_msg_wait.mng", info.x, info.y);
      skipAnime = cAnime("sys_msg_skip.mng", info.x, info.y);
      autoAnime = cAnime("sys_msg_auto.mng", info.x, info.y);
    }
  }
  textX = SaturatingSub(textX, baseX);
  textY = SaturatingSub(textY, baseY);
  nameCentreX = SaturatingSub(nameCentreX, nameX);
  nameTop = SaturatingSub(nameTop, nameY);
  textComposer.lineSpacing = 0;
  namePrinter.lineWidth = 0;
  namePrinter.SetHeight(kFontHeight);
  SetFontSize(kFontHeight);
}

void cTextView::impl::Layout() {
  const char* face = Config.fontName.c_str();
  const bool bold = Config.fontBold != 0;
  namePrinter.SetFace(face);
  namePrinter.SetBold(bold);
  textComposer.SetFace(face);
  textComposer.SetBold(bold);
  namePrinter.outline = textComposer.outline = Config.fontOutline != 0;
  namePrinter.shadow = textComposer.shadow = Config.fontShadow != 0;

  drawnValid = false;
  nameShown = !message.name.empty();
  textShown = !message.text.empty();
  // A turn without a name or text (most turns of a script that loops
  // without a page) copies neither picture; both are required all the same,
  // failing as their copy would.
  if (!nameSource.IsValid() || !baseSource.IsValid()) throw std::runtime_error("Copy:41");
  if (nameShown) sdk::graphic::Copy(nameImage, nameSource);
  if (textShown) sdk::graphic::Copy(textImage, baseSource);

  if (nameShown) {
    const int length = static_cast<int>(message.name.size());
    namePrinter.Print(SaturateToInt(nameCentreX - std::int64_t{length} * kNameByteWidth / 2), nameTop, message.name.c_str());
  }
  glyphs.clear();
  if (textShown) {
    textComposer.Clear();
    textComposer.Append(message.text.c_str());
    textComposer.Wrap();
    textComposer.Layout(glyphs);
  }
  shownGlyphs = 0;
}

bool cTextView::impl::Show(const message_t& shown, bool playVoice, bool read) {
  cDebugWindow::Instance()->AddMessage(shown);
  message = shown;
  Layout();
  alreadyRead = read;
  if (!message.voice.empty()) {
    if (!Config.IsVoiceOn(message.voice.c_str())) playVoice = false;
    // A voice that cannot play is logged and the page shows silently.
    if (playVoice) {
      try {
        cSoundAction::Instance()->Play(kVoiceChannel, message.voice.c_str(), false);
      } catch (const std::exception& e) {
        using sdk::debug::operator<<;
        sdk::debug::log_stream() << e << std::endl;
      }
    }
  }
  typingTimer.Reset();
  return textShown;
}

void cTextView::impl::Reveal(int count) {
  if (count > shownGlyphs) drawnValid = false;
  for (int i = shownGlyphs; i < count; ++i) glyphs[static_cast<size_t>(i)].Draw(textImage, textX, textY);
  shownGlyphs = std::max(shownGlyphs, count);
}

bool cTextView::impl::Render(sdk::graphic::Image& target, bool drawIndicator, bool skipping,
                             bool autoMode) {
  const int n = textShown ? static_cast<int>(glyphs.size()) : 0;
  if (textShown) {
    const int elapsed = std::max(typingTimer.Elapsed(), 0);
    int count = Config.GetGlyphCount(elapsed, alreadyRead);
    if (count < 0 || count > n) count = n;
    Reveal(count);
  }
  if (nameShown) sdk::graphic::BlendBlt(target, nameImage, nameX, nameY);
  if (textShown) sdk::graphic::BlendBlt(target, textImage, baseX, baseY);
  const bool typing = shownGlyphs < n;
  cAnime* indicator = Indicator(drawIndicator, skipping, autoMode, typing);
  if (indicator) indicator->Draw(target);
  drawnValid = true;
  drawnIndicator = indicator;
  return typing;
}

cAnime* cTextView::impl::Indicator(bool drawIndicator, bool skipping, bool autoMode, bool typing) {
  if (!drawIndicator || !textShown) return nullptr;
  if (skipping) return &skipAnime;
  if (autoMode) return &autoAnime;
  return typing ? nullptr : &waitAnime;
}

bool cTextView::impl::SkipTurn(bool drawIndicator, bool skipping, bool autoMode) {
  if (!drawnValid || shownGlyphs < static_cast<int>(glyphs.size())) return false;
  cAnime* indicator = Indicator(drawIndicator, skipping, autoMode, false);
  return indicator == drawnIndicator && (!indicator || indicator->Skip());
}

void cTextView::impl::Finish() { Reveal(static_cast<int>(glyphs.size())); }

void cTextView::impl::Clear() {
  if (!Config.keepVoiceOnPage) cSoundAction::Instance()->Stop(kVoiceChannel);
  // The page is gone: a later layout (new settings) must not show it again.
  message = message_t();
  drawnValid = false;
  nameShown = false;
  textShown = false;
  glyphs.clear();
  SetFontSize(kFontHeight);
}

// A height the font cannot be made at would fail every layout until the next
// Clear, so it is capped at the largest one it can.
void cTextView::impl::SetFontSize(int height) { textComposer.SetHeight(std::min(height, kMaxFontHeight)); }

void cTextView::impl::Relayout() { Layout(); }
