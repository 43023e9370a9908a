// A font description and the font it is realised as on first use.
//
// The description is a logical-font record: height, weight, escapement, face
// name and the other attributes. The realised font (FontFace) is made from it
// the first time the font is converted, and thrown away whenever a setter
// changes a value, so the next use makes it again from the new description.
#pragma once

#include <cstdint>

namespace sdk::device {

struct FontFace;

// Logical-font record. A new Font starts with every member 0.
struct logfont_t {
  std::int32_t lfHeight;       // > 0: cell height in pixels; < 0: em height in pixels; 0: default
  std::int32_t lfWidth;        // kept, not used by the renderer
  std::int32_t lfEscapement;   // tenths of a degree (the renderer draws upright)
  std::int32_t lfOrientation;  // tenths of a degree, always equal to lfEscapement
  std::int32_t lfWeight;       // 400 regular
  std::uint8_t lfItalic;
  std::uint8_t lfUnderline;
  std::uint8_t lfStrikeOut;
  std::uint8_t lfCharSet;      // 134 (GB2312) once a face name is set
  std::uint8_t lfOutPrecision;
  std::uint8_t lfClipPrecision;
  std::uint8_t lfQuality;
  std::uint8_t lfPitchAndFamily;
  char lfFaceName[32];         // CP936 face name, at most 31 bytes and a terminating zero
};

class Font {
 public:
  static constexpr int FaceSize = 32;         // bytes of lfFaceName, terminator included
  static constexpr std::uint8_t GB2312Charset = 134;

  // Clears the description, then sets face, height, weight and escapement
  // (Reset). No font is realised yet.
  Font(const char* face, int height, int weight, int escapement);
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  virtual ~Font();

  // Clear, then SetFace, SetHeight, SetWeight, SetEscapement in this order.
  void Reset(const char* face, int height, int weight, int escapement);
  // Destroy; the whole description zeroed; vertical false.
  void Clear();

  // Each setter that changes a value destroys the realised font first; an
  // unchanged value keeps it.
  void SetHeight(int height);
  void SetWeight(int weight);
  // Sets both escapement and orientation.
  void SetEscapement(int escapement);
  // A name equal (byte for byte) to the stored one changes nothing. Otherwise:
  // Destroy, vertical = (first byte is '@'), the name is copied and the
  // character set becomes 134. A name longer than 31 bytes is cut at the last
  // whole CP936 character that fits; the comparison is made on the cut name.
  // A null name counts as "".
  void SetFace(const char* face);

  // The realised font, made from the description on first use. Throws
  // sdk::debug::windows_error "Font::operator HFONT__ *:58" when no font file
  // can be found or opened; the font stays unrealised and the next use tries
  // again.
  operator FontFace*();

  // Frees the realised font, if any.
  void Destroy();

  const logfont_t& Description() const { return m_desc; }
  // True when the face name begins with '@'.
  bool IsVertical() const { return m_vertical; }
  // True while a realised font exists.
  bool IsRealised() const { return m_handle != nullptr; }

 private:
  FontFace* m_handle = nullptr;
  logfont_t m_desc{};
  bool m_vertical = false;
};

}  // namespace sdk::device
