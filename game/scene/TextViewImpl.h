#pragma once
#include "core/Timer.h"
#include "graphic/glyph/GlyphComposer.h"
#include "graphic/glyph/GlyphList.h"
#include "graphic/glyph/GlyphPrint.h"
#include "scene/Anime.h"
#include "scene/TextView.h"

// The message window's state; tests build their own over a data folder.
class cTextView::impl : public cTextView {
public:
  // Loads "msg_box" and the indicators from the folder "system".
  impl();
  impl(const impl&) = delete;
  impl& operator=(const impl&) = delete;
  virtual ~impl() = default;

  bool Show(const message_t& message, bool playVoice, bool alreadyRead) override;
  bool Render(sdk::graphic::Image& target, bool drawIndicator, bool skipping,
              bool autoMode) override;
  bool SkipTurn(bool drawIndicator, bool skipping, bool autoMode) override;
  void Finish() override;
  void Clear() override;
  void SetFontSize(int height) override;
  void Relayout() override;

  // Normal text and name height.
  static constexpr int kFontHeight = 22;
  // Largest text height the font service renders; taller sizes are capped.
  static constexpr int kMaxFontHeight = 1024;
  // Width in pixels that the centring of the name gives every byte.
  static constexpr int kNameByteWidth = 11;

  message_t message;
  sdk::graphic::Image nameSource;  // layer "name", shared
  sdk::graphic::Image baseSource;  // layer "base", shared
  int nameX = 0, nameY = 0;
  int baseX = 0, baseY = 0;
  int nameCentreX = 0, nameTop = 0;  // relative to "name"
  int textX = 0, textY = 0;          // relative to "base"
  cAnime waitAnime, skipAnime, autoAnime;
  int shownGlyphs = 0;
  cTimer typingTimer;
  sdk::graphic::GlyphList glyphs;
  sdk::graphic::GlyphComposer textComposer;
  sdk::graphic::Image nameImage;  // own copy of nameSource with the name
  sdk::graphic::Image textImage;  // own copy of baseSource with the sprites
  sdk::graphic::GlyphPrint namePrinter{&nameImage};
  bool alreadyRead = false;
  bool nameShown = false;
  bool textShown = false;

private:
  void Layout();
  // The indicator Render draws with these arguments; null for none.
  cAnime* Indicator(bool drawIndicator, bool skipping, bool autoMode, bool typing);

  // What the last Render drew: valid until the page changes.
  bool drawnValid = false;
  const cAnime* drawnIndicator = nullptr;
  // Draws sprites [shownGlyphs, count) into textImage.
  void Reveal(int count);
};
