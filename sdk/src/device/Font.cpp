/*
 * Keeps a logical-font description and the FontFace realised from it on demand. Each setter
 * compares its new value with the stored one and, only when it differs, deletes the realised face,
 * so the next conversion to FontFace* opens a new one from the updated description. The
 * constructor and Reset run Clear first, then set face, height, weight and escapement, so each
 * setter compares against a zeroed record. Destroy is where the owned face is freed, and the
 * destructor calls it.
 */
#include "device/Font.h"

#include <cstring>

#include "debug/WindowsError.h"
#include "device/FontFace.h"
#include "strings/CodePage.h"

namespace sdk::device {

namespace {

// Length of the longest prefix of `face` that fits the face field with its
// terminator and does not split a double-byte character.
std::size_t BoundedFaceLength(const char* face) {
  // FaceSize 32 leaves 31 bytes for text. With n = 30 and a two-byte character next, 30 + 2 > 31,
  // so the loop stops at 30 and does not split the character.
  const std::size_t limit = Font::FaceSize - 1;
  std::size_t n = 0;
  while (face[n] != '\0') {
    const std::size_t step =
        (sdk::strings::IsLeadByte(static_cast<unsigned char>(face[n])) && face[n + 1] != '\0') ? 2 : 1;
    if (n + step > limit) break;
    n += step;
  }
  return n;
}

}  // namespace

Font::Font(const char* face, int height, int weight, int escapement) {
  Reset(face, height, weight, escapement);
}

Font::~Font() { Destroy(); }

void Font::Reset(const char* face, int height, int weight, int escapement) {
  Clear();
  SetFace(face);
  SetHeight(height);
  SetWeight(weight);
  SetEscapement(escapement);
}

void Font::Clear() {
  Destroy();
  m_desc = logfont_t{};
  m_vertical = false;
}

void Font::SetHeight(int height) {
  if (height == m_desc.lfHeight) return;
  Destroy();
  m_desc.lfHeight = height;
}

void Font::SetWeight(int weight) {
  if (weight == m_desc.lfWeight) return;
  Destroy();
  m_desc.lfWeight = weight;
}

void Font::SetEscapement(int escapement) {
  if (escapement == m_desc.lfEscapement) return;
  Destroy();
  m_desc.lfEscapement = escapement;
  m_desc.lfOrientation = escapement;
}

void Font::SetFace(const char* face) {
  if (face == nullptr) face = "";
  const std::size_t n = BoundedFaceLength(face);
  // The comparison uses the cut length, so setting the same over-long name twice leaves the
  // realised face in place.
  if (std::strlen(m_desc.lfFaceName) == n && std::memcmp(m_desc.lfFaceName, face, n) == 0) return;
  Destroy();
  m_vertical = face[0] == '@';
  // Zeroing the whole field first means no bytes from a longer earlier name survive, and the
  // terminator is always present.
  std::memset(m_desc.lfFaceName, 0, sizeof m_desc.lfFaceName);
  std::memcpy(m_desc.lfFaceName, face, n);
  m_desc.lfCharSet = GB2312Charset;
}

Font::operator FontFace*() {
  if (m_handle) return m_handle;
  std::uint32_t error = 0;
  m_handle = FontFace::Open(m_desc, error);
  // m_handle stays null on failure, so the next conversion tries to open the face again.
  if (!m_handle) throw sdk::debug::windows_error("Font::operator HFONT__ *:58", error);
  return m_handle;
}

void Font::Destroy() {
  delete m_handle;
  m_handle = nullptr;
}

}  // namespace sdk::device
