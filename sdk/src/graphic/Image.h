#pragma once
// In-memory picture of one to four bytes per pixel, held in a pixel buffer
// that copies of the image share through a plain reference count.

#include "smart_ptr.h"

namespace sdk::graphic {

// Pixel format, named by its number of bytes per pixel. Bytes of one pixel
// in memory order:
//   1 Gray       Y
//   2 AlphaGray  A, Y
//   3 BGR        B, G, R
//   4 ABGR       A, B, G, R   (as a little-endian word: R<<24 | G<<16 | B<<8 | A)
// Alpha, where present, is always byte 0; 0 is transparent, 255 opaque.
// Depths without alpha (1, 3) count as alpha 255 wherever one is needed.
// The grey level of a colour is (76*R + 150*G + 30*B) >> 8 (see GreyLevel).
enum PixelDepth : int {
  Gray = 1,
  AlphaGray = 2,
  BGR = 3,
  ABGR = 4,
};

// Grey level of an R, G, B colour (each 0..255), truncating: white 255, black 0.
constexpr unsigned char GreyLevel(unsigned r, unsigned g, unsigned b) {
  return static_cast<unsigned char>((76u * r + 150u * g + 30u * b) >> 8);
}

// An image is empty or refers to one pixel buffer. Pixel (x, y) starts at
// Data() + y * Stride() + x * Depth(); row 0 is the top row and rows are not
// padded (Stride() == Depth() * Width()), so the picture is one contiguous
// run of Size() bytes. Data() is a multiple of 8.
//
// Copy construction and assignment share the buffer (no deep copy): writes
// through Data() and Clear() are seen by every sharer. Create() moves only
// this handle to a new zero-filled buffer. A buffer made read-only by
// Freeze() is copied on write instead: the mutable Data() and Clear() first
// move the handle they are called on to a private copy, so that a picture a
// cache hands out to many users stays as it was decoded.
//
// Not thread-safe: the count is a plain integer; use images on one thread.
class Image {
public:
  struct impl;

  // An empty image.
  Image();
  // An empty image, then Create(depth, width, height); its errors propagate.
  Image(int depth, int width, int height);
  // Shares other's buffer (an empty source gives an empty image).
  Image(const Image& other);
  // Shares other's buffer; self-assignment and assignment of the buffer
  // already held do nothing.
  Image& operator=(const Image& other);
  virtual ~Image();

  // Gives this image a new zero-filled buffer of depth (1..4) bytes per pixel
  // and width x height pixels (each >= 1). Always a new buffer, even for the
  // same shape; sharers of the old buffer keep it.
  // Throws std::runtime_error "Image::Create:58" for a bad depth (tested
  // first), "Image::Create:59" for a width or height below 1, and
  // "Image::Create:60" for a picture larger than MaxBytes. On any error the
  // image is unchanged.
  void Create(int depth, int width, int height);

  // Drops this image's reference; the image is empty afterwards.
  void Release();
  // Sets every pixel byte of the buffer to 0 (seen by all sharers).
  void Clear();
  // True when the image holds a buffer.
  bool IsValid() const;
  // Makes the buffer read-only for every handle that shares it, now and
  // later (see the class comment); an empty image stays empty. For sharing
  // one decoded picture between a cache and its users.
  void Freeze();
  // True when the buffer is read-only (false for an empty image).
  bool IsFrozen() const;

  // Pointer to pixel (0, 0), 8-byte aligned. Throws std::logic_error
  // "Image::Data:78" (mutable) or "Image::Data:83" (const) when empty. The
  // mutable one moves this handle to a writable copy of a read-only buffer
  // first (Freeze).
  unsigned char* Data();
  const unsigned char* Data() const;

  // Shape accessors; each answers 0 for an empty image and never throws.
  int Depth() const;   // bytes per pixel, 1..4
  int Width() const;   // pixels per row
  int Height() const;  // rows
  int Stride() const;  // bytes per row = Depth() * Width()
  int Size() const;    // bytes of pixel data = Stride() * Height()

  // Largest pixel buffer Create() accepts, in bytes (256 MiB). Sizes are
  // computed in 64 bits and refused above this bound before allocating.
  static constexpr long long MaxBytes = 256LL * 1024 * 1024;

private:
  sdk::smart_ptr<impl> m_impl;
};

}  // namespace sdk::graphic
