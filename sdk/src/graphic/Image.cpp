#include "graphic/Image.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace sdk::graphic {

struct Image::impl {
  int depth = 0;
  int width = 0;
  int height = 0;
  int stride = 0;
  int size = 0;
  std::vector<unsigned char> storage;  // size + 7 bytes, all 0 when made
  unsigned char* data = nullptr;       // first multiple of 8 inside storage
  bool frozen = false;                 // read-only: copied on write

  impl(int d, int w, int h, int bytes)
      : depth(d), width(w), height(h), stride(d * w), size(bytes),
        storage(static_cast<std::size_t>(bytes) + 7, 0) {
    const auto base = reinterpret_cast<std::uintptr_t>(storage.data());
    data = storage.data() + ((8 - (base & 7)) & 7);
  }
};

Image::Image() = default;

Image::Image(int depth, int width, int height) { Create(depth, width, height); }

Image::Image(const Image& other) = default;

Image& Image::operator=(const Image& other) {
  m_impl = other.m_impl;
  return *this;
}

Image::~Image() = default;

void Image::Create(int depth, int width, int height) {
  if (depth < 1 || depth > 4) throw std::runtime_error("Image::Create:58");
  if (width < 1 || height < 1) throw std::runtime_error("Image::Create:59");
  // width * height < 2^62, so the 64-bit product cannot wrap.
  const long long pixels = static_cast<long long>(width) * height;
  if (pixels > MaxBytes / depth) throw std::runtime_error("Image::Create:60");
  const long long bytes = pixels * depth;
  // The new buffer is complete before the old reference is dropped, so a
  // failed allocation leaves this image as it was.
  sdk::smart_ptr<impl> fresh(new impl(depth, width, height, static_cast<int>(bytes)));
  m_impl = fresh;
}

void Image::Release() { m_impl.reset(); }

void Image::Clear() {
  if (!m_impl.valid()) return;
  // A read-only buffer is left to its other sharers; the new one is zero.
  if (m_impl->frozen)
    Create(m_impl->depth, m_impl->width, m_impl->height);
  else
    std::fill(m_impl->data, m_impl->data + m_impl->size, 0);
}

bool Image::IsValid() const { return m_impl.valid(); }

void Image::Freeze() {
  if (m_impl.valid()) m_impl->frozen = true;
}

bool Image::IsFrozen() const { return m_impl.valid() && m_impl->frozen; }

unsigned char* Image::Data() {
  if (!m_impl.valid()) throw std::logic_error("Image::Data:78");
  if (m_impl->frozen) {
    const sdk::smart_ptr<impl> shared = m_impl;
    Create(shared->depth, shared->width, shared->height);
    std::copy(shared->data, shared->data + shared->size, m_impl->data);
  }
  return m_impl->data;
}

const unsigned char* Image::Data() const {
  if (!m_impl.valid()) throw std::logic_error("Image::Data:83");
  return m_impl->data;
}

int Image::Depth() const { return m_impl.valid() ? m_impl->depth : 0; }
int Image::Width() const { return m_impl.valid() ? m_impl->width : 0; }
int Image::Height() const { return m_impl.valid() ? m_impl->height : 0; }
int Image::Stride() const { return m_impl.valid() ? m_impl->stride : 0; }
int Image::Size() const { return m_impl.valid() ? m_impl->size : 0; }

}  // namespace sdk::graphic
