/*
 * Reads one archive: its version and table at byte 8, then an enciphered index block at kIndexPos
 * listing directories and their entries, each entry being a name and an offset counted from
 * dataStart, the first byte after the index block. Every block, index or entry, begins with a
 * 12-byte head (a plain seed, then the content size twice, enciphered under that seed), followed
 * by content padded to a multiple of 4. ReadBlock, DiagnoseIndexBlock and CheckDataEnd each
 * overwrite crypt.seed with the seed of the block they read, so the table must be mixed before any
 * of them runs. A failed Open leaves its reason in refusal.
 */
#include "pack/PackFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "pack/PackFileImpl.h"

namespace sdk::pack {
namespace {

using sdk::strings::Format;

// Smallest index entry: keep, total, one name byte, offset.
constexpr int kMinEntryBytes = 7;

// Four bytes of the index in the machine's byte order; a read past the index's content throws the
// memory stream's exception.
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

// Closes the raw file on every way out but Release.
class RawFile {
public:
  // Open holds the handle here so that every refusal closes the file; only a fully read index
  // releases it into impl::file.
  explicit RawFile(const char* path) : handle(RawOpen(path)) {}
  ~RawFile() { RawClose(handle); }
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;
  raw_handle Release() {
    const raw_handle h = handle;
    handle = kNoHandle;
    return h;
  }
  raw_handle handle;
};

}  // namespace

// Closes the file that a successful Open kept, or that Read opened again.
PackFile::impl::~impl() { RawClose(file); }

bool PackFile::impl::Open(const char* p) {
  // Clears all earlier state first, so that a refused archive keeps no stale index, version or
  // handle; file is reset so the destructor does not close the old handle again.
  RawClose(file);
  file = kNoHandle;
  path = p;
  version = 0;
  dataStart = 0;
  index.clear();
  refusal.clear();
  RawFile opened(p);
  if (opened.handle == kNoHandle) {
    // errno is read right after the failed open, before any other call can change it.
    refusal = std::string("cannot be opened: ") + std::strerror(errno);
    return false;
  }
  if (!ReadIndex(opened.handle)) return false;
  file = opened.Release();
  return true;
}

bool PackFile::impl::ReadIndex(raw_handle handle) {
  if (handle == kNoHandle) return false;
  const std::uint64_t fileSize = RawSize(handle);
  auto refuse = [this](std::string why) {
    refusal = std::move(why);
    return false;
  };
  // A header read that fails: the system refused it (errno is set), or the
  // file ends inside the header.
  errno = 0;
  auto headerFails = [&] {
    if (errno != 0) return refuse(std::string("cannot be read: ") + std::strerror(errno));
    return refuse(Format("short: %llu bytes, less than the %lu of an archive's header",
                         static_cast<unsigned long long>(fileSize), kIndexPos));
  };
  if (!RawSeek(handle, 8)) return headerFails();
  if (!RawRead(handle, &version, 4)) return headerFails();
  std::uint32_t tableSeed;
  if (!RawRead(handle, &tableSeed, 4)) return headerFails();
  crypt.seed = tableSeed;
  crypt.table.assign(kTableSize, 0);
  if (!RawRead(handle, crypt.table.data(), kTableSize)) return headerFails();
  // Between 3 and 9 mixing passes, each under tableSeed; for a tableSeed of 10, 10 % 7 + 3 = 6
  // passes.
  const unsigned runs = tableSeed % 7 + 3;
  for (unsigned i = 0; i < runs; ++i) crypt.MixTable(crypt.table.data(), kTableSize);

  pack_in in;
  // ReadBlock only says whether it worked; DiagnoseIndexBlock reads the head again to find the
  // reason.
  if (!ReadBlock(handle, kIndexPos, fileSize, in)) return refuse(DiagnoseIndexBlock(handle, fileSize));
  // Entry offsets count from the byte after the index block's 12-byte head and its content.
  dataStart = static_cast<std::uint32_t>(kIndexPos + 12 + in.buffer.size());

  char name[260];
  const std::uint32_t dirs = ReadU32(in);
  for (std::uint32_t d = 0; d < dirs; ++d) {
    const unsigned char length = ReadU8(in);
    // A name length of up to 255 fits the 260-byte buffer with its terminator.
    if (length == 0) return refuse(Format("bad index: directory %u has an empty name", d + 1));
    in.Read(name, length);
    name[length] = 0;
    const std::string directory(name);
    // A directory listed twice shares one entry list; the later listing resizes it and overwrites
    // it.
    entries_t& entries = index.try_emplace(directory).first->second;

    // Names are stored front-coded within a directory, so the bytes an entry keeps come from the
    // previous entry; a new directory starts from zeros.
    std::memset(name, 0, sizeof name);
    const std::uint32_t count = ReadU32(in);
    // Every entry takes at least kMinEntryBytes, so with 70 bytes left at most 10 entries can be
    // real; a larger count is refused before resize allocates for it.
    if (count > static_cast<std::uint32_t>(in.GetRemain() / kMinEntryBytes))
      return refuse(Format("bad index: directory \"%s\" claims %u entries, more than the index holds",
                           directory.c_str(), count));
    entries.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      const unsigned char keep = ReadU8(in);
      const unsigned char total = ReadU8(in);
      // Each entry must add at least one byte. With keep 3 and total 8, bytes 0 to 2 stay from the
      // previous name and 5 new bytes are read at name + 3.
      if (keep >= total)
        return refuse(Format("bad index: entry %u of directory \"%s\" keeps %u bytes of a name of %u",
                             i + 1, directory.c_str(), keep, total));
      in.Read(name + keep, total - keep);
      name[total] = 0;
      const std::uint32_t offset = ReadU32(in);
      // Entries keep the stored order; Find relies on that order being sorted under str_lessi.
      entries[i] = {std::string(name), offset};
    }
  }
  return true;
}

std::string PackFile::impl::DiagnoseIndexBlock(raw_handle handle, std::uint64_t fileSize) {
  // errno is saved first, because the reads and formatting below may change it.
  const int error = errno;
  std::uint32_t head[3];
  if (!RawReadAt(handle, kIndexPos, head, sizeof head)) {
    if (fileSize < kIndexPos + sizeof head)
      return Format("short: %llu bytes, the file ends inside its index", static_cast<unsigned long long>(fileSize));
    return std::string("cannot be read: ") + std::strerror(error);
  }
  crypt.seed = head[0];
  // Both size copies deciphered under the head's seed must agree and be nonzero, or the table or
  // file is not this engine's.
  crypt.Decrypt(reinterpret_cast<unsigned char*>(head + 1), 8);
  if (head[1] != head[2] || head[1] == 0)
    return "bad header: its index does not decipher (not an archive of this engine, or a damaged table)";
  // The content is padded up to a multiple of 4: a size of 5 gives an end at kIndexPos + 12 + 8.
  const std::uint64_t end = kIndexPos + sizeof head + ((std::uint64_t(head[1]) + 3) & ~std::uint64_t(3));
  if (end > fileSize)
    return Format("short: %llu bytes, the file ends inside its index, which runs to byte %llu",
                  static_cast<unsigned long long>(fileSize), static_cast<unsigned long long>(end));
  if (head[1] > kMaxBlockSize) return Format("bad header: an index of %u bytes", head[1]);
  // The head is sound, so the block failed on reading its content; the saved errno tells why.
  return std::string("cannot be read: ") + std::strerror(error);
}

bool PackFile::impl::CheckDataEnd(std::string& why) {
  // The block that lies last in the file: the entry of the highest offset.
  const entries_t::value_type* last = nullptr;
  std::string lastName;
  for (const auto& [dir, entries] : index)
    for (const auto& entry : entries)
      if (!last || entry.second > last->second) {
        last = &entry;
        lastName = dir + "/" + entry.first;
      }
  // An archive without entries has no data to check.
  if (!last) return true;
  std::uint64_t fileSize;
  bool named;
  if (!RawStat(file, fileSize, named)) {
    why = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  const std::uint32_t position = dataStart + static_cast<std::uint32_t>(last->second);
  const unsigned long long size = fileSize;
  std::uint32_t head[3];
  // The head itself must lie within the file before it is read.
  if (position + sizeof head > fileSize) {
    why = Format("short: %llu bytes, its data runs past byte %llu (%s)", size,
                 static_cast<unsigned long long>(position) + sizeof head, lastName.c_str());
    return false;
  }
  if (!RawReadAt(file, position, head, sizeof head)) {
    why = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  crypt.seed = head[0];
  crypt.Decrypt(reinterpret_cast<unsigned char*>(head + 1), 8);
  if (head[1] != head[2] || head[1] == 0) {
    why = Format("bad index: the block of %s at byte %u does not decipher", lastName.c_str(), position);
    return false;
  }
  const unsigned long long end = position + sizeof head + ((std::uint64_t(head[1]) + 3) & ~std::uint64_t(3));
  if (end > fileSize) {
    why = Format("short: %llu bytes, its data runs to byte %llu (%s)", size, end, lastName.c_str());
    return false;
  }
  return true;
}

const PackFile::impl::entries_t::value_type* PackFile::impl::Find(const char* dir, const char* name) const {
  // The directory must be a key of the index; only the entry names go through str_lessi.
  const auto found = index.find(dir);
  if (found == index.end()) return nullptr;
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
  // The lower bound is a match only when the key is not below it either, that is, equal ignoring
  // ASCII case; of duplicates the first is returned.
  if (lo == entries.size() || less(key, entries[lo].first)) return nullptr;
  return &entries[lo];
}

bool PackFile::impl::Read(pack_in& out, const char* dir, const char* name) {
  const entries_t::value_type* entry = Find(dir, name);
  if (!entry) return false;

  const std::uint32_t position = dataStart + static_cast<std::uint32_t>(entry->second);
  // The open archive serves as long as it has its name; once it is deleted or
  // replaced by a rename, the path is opened again, as a read by path would.
  std::uint64_t fileSize;
  bool named;
  // When the reopen fails, file holds no valid handle, so the next Read fails RawStat and tries
  // the path again.
  if (!RawStat(file, fileSize, named) || !named) {
    RawClose(file);
    file = RawOpen(path.c_str());
    if (!RawStat(file, fileSize, named)) return false;
  }
  // The bounds check uses the size of the file that is read, the reopened one after a reopen.
  return ReadBlock(file, position, fileSize, out);
}

bool PackFile::impl::ReadBlock(raw_handle handle, std::uint64_t start, std::uint64_t fileSize,
                               pack_in& out) {
  if (handle == kNoHandle) return false;
  // The head and the first content bytes in one read; a small block needs no
  // other. The head is a plain seed and the enciphered size pair.
  alignas(4) unsigned char first[kFirstRead];
  unsigned long got;
  // Fewer than 12 bytes means the file ends inside the head.
  if (!RawReadUpTo(handle, start, first, sizeof first, got) || got < 12) return false;
  std::uint32_t head[3];
  std::memcpy(head, first, 12);
  crypt.seed = head[0];
  crypt.Decrypt(reinterpret_cast<unsigned char*>(head + 1), 8);
  // Disagreeing copies give size 0, which is refused along with sizes over kMaxBlockSize.
  const std::uint32_t size = head[1] == head[2] ? head[1] : 0;
  if (size == 0 || size > kMaxBlockSize) return false;
  const std::uint64_t padded = (std::uint64_t(size) + 3) & ~std::uint64_t(3);
  // The whole padded block must lie within the file: a size of 10 needs start + 12 + 12 bytes.
  if (start + 12 + padded > fileSize) return false;

  unsigned char* data = out.Prepare(static_cast<int>(size));
  // The bytes of the first read that follow the head are reused; only the rest of the padded
  // content is read again.
  const unsigned long have = static_cast<unsigned long>(std::min<std::uint64_t>(padded, got - 12));
  std::memcpy(data, first + 12, have);
  if (!RawReadAt(handle, start + 12 + have, data + have, static_cast<unsigned long>(padded) - have)) return false;
  // The content is deciphered under the head's seed, its key stream starting anew at the content's
  // first byte.
  crypt.Decrypt(data, static_cast<unsigned long>(padded));
  return true;
}

PackFile::PackFile() = default;
// Copies share one impl, so a copy sees the index, cipher and file of the original.
PackFile::PackFile(const PackFile& other) = default;
PackFile& PackFile::operator=(const PackFile& other) = default;
PackFile::~PackFile() = default;

bool PackFile::Open(const char* path, std::string* why) {
  const bool opened = impl_->Open(path);
  // why is written only on failure and only when given.
  if (!opened && why) *why = impl_->refusal;
  return opened;
}

bool PackFile::CheckDataEnd(std::string& why) { return impl_->CheckDataEnd(why); }

bool PackFile::Read(pack_in& out, const char* dir, const char* name) {
  return impl_->Read(out, dir, name);
}

// Looks only at the index, so it neither reads the file nor reopens it.
bool PackFile::Has(const char* dir, const char* name) { return impl_->Find(dir, name) != nullptr; }

unsigned long PackFile::GetVersion() const { return impl_->version; }

const std::string& PackFile::GetPath() const { return impl_->path; }

}  // namespace sdk::pack
