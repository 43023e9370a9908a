#include "pack/PackFile.h"

#include <cstring>

#include "pack/PackFileImpl.h"

namespace sdk::pack {
namespace {

// Smallest index entry: keep, total, one name byte, offset.
constexpr int kMinEntryBytes = 7;

std::uint32_t ReadU32(pack_in& in) {
  std::uint32_t v;
  in.Read(&v, 4);
  return v;
}

unsigned char ReadU8(pack_in& in) {
  unsigned char v;
  in.Read(&v, 1);
  return v;
}

// Closes the raw file on every way out.
class RawFile {
public:
  explicit RawFile(const char* path) : handle(RawOpen(path)) {}
  ~RawFile() { RawClose(handle); }
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;
  const raw_handle handle;
};

}  // namespace

bool PackFile::impl::Open(const char* p) {
  path = p;
  version = 0;
  dataStart = 0;
  index.clear();
  RawFile file(p);
  return ReadIndex(file.handle);
}

bool PackFile::impl::ReadIndex(raw_handle handle) {
  if (handle == kNoHandle) return false;
  if (!RawSeek(handle, 8)) return false;
  if (!RawRead(handle, &version, 4)) return false;
  std::uint32_t tableSeed;
  if (!RawRead(handle, &tableSeed, 4)) return false;
  crypt.seed = tableSeed;
  crypt.table.assign(kTableSize, 0);
  if (!RawRead(handle, crypt.table.data(), kTableSize)) return false;
  const unsigned runs = tableSeed % 7 + 3;
  for (unsigned i = 0; i < runs; ++i) crypt.MixTable(crypt.table.data(), kTableSize);

  pack_in in;
  if (!ReadBlock(handle, kIndexPos, in)) return false;
  dataStart = static_cast<std::uint32_t>(kIndexPos + 12 + in.buffer.size());

  char name[260];
  const std::uint32_t dirs = ReadU32(in);
  for (std::uint32_t d = 0; d < dirs; ++d) {
    const unsigned char length = ReadU8(in);
    if (length == 0) return false;
    in.Read(name, length);
    name[length] = 0;
    entries_t& entries = index.try_emplace(std::string(name)).first->second;

    std::memset(name, 0, sizeof name);
    const std::uint32_t count = ReadU32(in);
    if (count > static_cast<std::uint32_t>(in.GetRemain() / kMinEntryBytes)) return false;
    entries.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      const unsigned char keep = ReadU8(in);
      const unsigned char total = ReadU8(in);
      if (keep >= total) return false;
      in.Read(name + keep, total - keep);
      name[total] = 0;
      const std::uint32_t offset = ReadU32(in);
      entries[i] = {std::string(name), offset};
    }
  }
  return true;
}

bool PackFile::impl::Read(pack_in& out, const char* dir, const char* name) {
  const auto found = index.find(dir);
  if (found == index.end()) return false;
  const entries_t& entries = found->second;
  const std::string key(name);
  const sdk::strings::str_lessi less;

  // The first entry whose name is not below the key, by binary search.
  std::size_t lo = 0, hi = entries.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (less(entries[mid].first, key))
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == entries.size() || less(key, entries[lo].first)) return false;

  const std::uint32_t position = dataStart + static_cast<std::uint32_t>(entries[lo].second);
  RawFile file(path.c_str());
  if (file.handle == kNoHandle) return false;
  return RawSeek(file.handle, position) && ReadBlock(file.handle, position, out);
}

bool PackFile::impl::ReadBlock(raw_handle handle, std::uint64_t start, pack_in& out) {
  const std::uint64_t fileSize = RawSize(handle);
  // Seed and size pair in one read; the pair is deciphered on its own.
  std::uint32_t head[3];
  if (!RawRead(handle, head, 12)) return false;
  crypt.seed = head[0];
  crypt.Decrypt(reinterpret_cast<unsigned char*>(head + 1), 8);
  const std::uint32_t size = head[1] == head[2] ? head[1] : 0;
  if (size == 0 || size > kMaxBlockSize) return false;
  const std::uint64_t padded = (std::uint64_t(size) + 3) & ~std::uint64_t(3);
  if (start + 12 + padded > fileSize) return false;

  unsigned char* data = out.Prepare(static_cast<int>(size));
  return ReadCrypted(handle, data, static_cast<unsigned long>(padded));
}

bool PackFile::impl::ReadCrypted(raw_handle handle, void* data, unsigned long length) {
  if (!RawRead(handle, data, length)) return false;
  crypt.Decrypt(static_cast<unsigned char*>(data), length);
  return true;
}

PackFile::PackFile() = default;
PackFile::PackFile(const PackFile& other) = default;
PackFile& PackFile::operator=(const PackFile& other) = default;
PackFile::~PackFile() = default;

bool PackFile::Open(const char* path) { return impl_->Open(path); }

bool PackFile::Read(pack_in& out, const char* dir, const char* name) {
  return impl_->Read(out, dir, name);
}

unsigned long PackFile::GetVersion() const { return impl_->version; }

}  // namespace sdk::pack
