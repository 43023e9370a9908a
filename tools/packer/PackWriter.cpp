/*
 * Builds the archive files described in PackWriter.h. BuildIndex validates every name and size,
 * then lays out the index with each entry's block offset. WriteArchive checks the total size and
 * writes the 16-byte head, the stored table, the index block and one block per entry. It writes
 * the entry blocks in exactly the order BuildIndex assumed, through a buffered Sink into a
 * TempFile that is renamed over the target only at the end. Encipher holds one generator state
 * that yields the table seed, the table and then one seed per block, so every seed depends on the
 * version and on block order. ScanFolder turns a folder tree into sorted Directory lists whose
 * entries stream from disk at write time.
 */
#include "PackWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "pack/PackCrypt.h"
#include "strings/Strings.h"

namespace packer {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMaxContent = 0x7FFFFFFC;  // the largest entry the reader accepts
// Archive size and every block offset must fit the 32-bit fields written by PutU32.
constexpr std::uint64_t kMaxArchive = 0xFFFFFFFFu;
// Bytes before the index block: the 16-byte head (magic, version, table seed) followed by the
// stored table.
constexpr std::size_t kHeaderSize = 16 + sdk::pack::kTableSize;
constexpr std::size_t kChunk = 1 << 20;  // a multiple of the cipher's 1024-byte period

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

std::string Shown(const std::string& cp936) { return sdk::strings::ToUtf8(cp936); }

// Rounds up to a multiple of 4 by adding 3 and clearing the low two bits: 5 gives 8, 8 stays 8, 0
// stays 0.
std::uint64_t Padded(std::uint64_t size) { return (size + 3) & ~std::uint64_t(3); }

// Advances the state by a fixed odd step and scrambles the result with xor-shifts and multiplies;
// each call consumes one step, so the order of calls fixes every later value.
std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Appends v least significant byte first, whatever the host byte order.
void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Both limits follow from the index storing each name length in one byte; kind only labels the
// error message.
void CheckName(const std::string& name, const char* kind) {
  if (name.empty() || name.size() > 255)
    Fail(std::string(kind) + " name must be 1 to 255 bytes: \"" + Shown(name) + "\"");
  if (name.find('\0') != std::string::npos)
    Fail(std::string(kind) + " name holds a NUL byte: \"" + Shown(name) + "\"");
}

// An in-memory entry's content must match size exactly, because WriteEntry copies size bytes from
// it; for a file entry, size is the length seen at scan time and is enforced again while reading.
void CheckEntry(const Directory& dir, const Entry& e) {
  CheckName(e.name, "entry");
  if (e.source.empty() && e.content.size() != e.size)
    Fail("entry \"" + Shown(dir.name) + "/" + Shown(e.name) + "\" has a wrong size");
  if (e.size == 0)
    Fail("an archive cannot hold an empty file: \"" + Shown(dir.name) + "/" + Shown(e.name) + "\"");
  if (e.size > kMaxContent)
    Fail("file too large for an archive: \"" + Shown(dir.name) + "/" + Shown(e.name) + "\"");
}

// Plain file output with a buffer.
class Sink {
public:
  explicit Sink(int fd) : fd_(fd) { buffer_.reserve(kChunk); }
  // Keeps bytes in order: a write that would overflow the buffer first flushes what is queued, and
  // a write of kChunk bytes or more then goes straight to the file instead of being copied.
  void Write(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    if (buffer_.size() + n > kChunk) Flush();
    if (n >= kChunk) {
      WriteAll(p, n);
      return;
    }
    buffer_.insert(buffer_.end(), p, p + n);
  }
  // On an empty buffer WriteAll's loop does not run, so flushing twice writes nothing extra.
  void Flush() {
    WriteAll(buffer_.data(), buffer_.size());
    buffer_.clear();
  }

private:
  // Loops because write may accept fewer bytes than asked; an interrupted call is retried and any
  // other error throws, leaving the archive incomplete.
  void WriteAll(const unsigned char* p, std::size_t n) {
    while (n > 0) {
      const ssize_t done = ::write(fd_, p, n);
      if (done < 0) {
        if (errno == EINTR) continue;
        Fail(std::string("cannot write the archive: ") + std::strerror(errno));
      }
      p += done;
      n -= static_cast<std::size_t>(done);
    }
  }
  int fd_;
  std::vector<unsigned char> buffer_;
};

// Enciphers blocks with one archive's mixed table.
class Encipher {
public:
  // The state starts from a constant combined with version, so one version always gives the same
  // output: the first draw is the table seed, the next kTableSize / 8 fill the stored table, and
  // every later draw is one block's seed.
  explicit Encipher(std::uint32_t version) : state_(0x4B455354ull << 32 | version) {
    tableSeed_ = static_cast<std::uint32_t>(SplitMix(state_));
    stored_.resize(sdk::pack::kTableSize);
    for (std::size_t i = 0; i < stored_.size(); i += 8) {
      const std::uint64_t v = SplitMix(state_);
      std::memcpy(&stored_[i], &v, 8);
    }
    // Only stored_ goes into the file; Apply uses mixed_, derived from it by 3 to 9 passes of
    // CryptCore in mode 1 keyed by the table seed, e.g. a table seed of 10 gives 10 % 7 + 3 = 6
    // passes.
    mixed_ = stored_;
    const unsigned runs = tableSeed_ % 7 + 3;
    for (unsigned i = 0; i < runs; ++i)
      sdk::pack::CryptCore(1, mixed_.data(), sdk::pack::kTableSize, tableSeed_, mixed_.data());
  }

  std::uint32_t TableSeed() const { return tableSeed_; }
  const std::vector<unsigned char>& StoredTable() const { return stored_; }

  // Writes the block header (seed, size pair) and returns the block's seed.
  std::uint32_t BeginBlock(Sink& sink, std::uint32_t size) {
    // The seed goes out plain in the first 4 bytes, while the size, written twice, is enciphered
    // as one 8-byte run with it; calls must come in block order since each one draws the next
    // seed.
    const auto seed = static_cast<std::uint32_t>(SplitMix(state_));
    unsigned char head[12];
    std::memcpy(head, &seed, 4);
    std::memcpy(head + 4, &size, 4);
    std::memcpy(head + 8, &size, 4);
    Apply(head + 4, 8, seed);
    sink.Write(head, sizeof head);
    return seed;
  }

  void Apply(unsigned char* data, std::size_t n, std::uint32_t seed) {
    // Mode 0 with the mixed table; a block's size pair and all its content chunks use the same
    // seed.
    sdk::pack::CryptCore(0, data, n, seed, mixed_.data());
  }

private:
  std::uint64_t state_;
  std::uint32_t tableSeed_;
  std::vector<unsigned char> stored_;
  std::vector<unsigned char> mixed_;
};

// Writes one block whose content is `size` bytes from `read` (called with a
// buffer and a count, it must fill the buffer completely).
template <class ReadFn>
void WriteBlock(Sink& sink, Encipher& enc, std::uint64_t size, ReadFn read) {
  // The size is narrowed to 32 bits; CheckEntry and WriteArchive's index check keep it within
  // kMaxContent.
  const std::uint32_t seed = enc.BeginBlock(sink, static_cast<std::uint32_t>(size));
  // One buffer serves every chunk: only the last chunk can be shorter than kChunk, and Padded(n)
  // never exceeds this size because kChunk is itself a multiple of 4.
  std::vector<unsigned char> chunk(std::min<std::uint64_t>(Padded(size), kChunk));
  for (std::uint64_t done = 0; done < size;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, kChunk));
    const std::size_t padded = static_cast<std::size_t>(Padded(n));
    // Zeroes the 0 to 3 padding bytes before reading, so a 5-byte entry goes out as its 5 bytes
    // plus 3 zeros, 8 bytes enciphered.
    std::fill(chunk.begin() + n, chunk.begin() + padded, 0);
    read(chunk.data(), n);
    // Each chunk is enciphered on its own with the block seed; every chunk but the last starts a
    // multiple of kChunk bytes into the content.
    enc.Apply(chunk.data(), padded, seed);
    sink.Write(chunk.data(), padded);
    done += n;
  }
}

// Reads exactly n bytes, retrying interrupted and short reads; reaching the end first means the
// file shrank since ScanFolder took its size.
void ReadSource(int fd, const fs::path& source, unsigned char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t got = ::read(fd, data, n);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail("cannot read \"" + source.string() + "\": " + std::strerror(errno));
    if (got == 0) Fail("\"" + source.string() + "\" became shorter while it was packed");
    data += got;
    n -= static_cast<std::size_t>(got);
  }
}

// In-memory entries copy successive slices of content through pos; file entries stream through a
// descriptor that is closed on every path, including when WriteBlock or the checks throw.
void WriteEntry(Sink& sink, Encipher& enc, const Entry& e) {
  if (e.source.empty()) {
    std::size_t pos = 0;
    WriteBlock(sink, enc, e.size, [&](unsigned char* data, std::size_t n) {
      std::memcpy(data, e.content.data() + pos, n);
      pos += n;
    });
    return;
  }
  const int fd = ::open(e.source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open \"" + e.source.string() + "\": " + std::strerror(errno));
  try {
    WriteBlock(sink, enc, e.size, [&](unsigned char* data, std::size_t n) {
      ReadSource(fd, e.source, data, n);
    });
    // After exactly size bytes the file must be at its end: a read that returns a byte, or an
    // error, means it grew or failed during packing.
    unsigned char extra;
    if (::read(fd, &extra, 1) != 0)
      Fail("\"" + e.source.string() + "\" changed while it was packed");
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

// Owns the temporary file until it is renamed over the target.
class TempFile {
public:
  // Creates the file beside out as "." plus its file name plus six random characters, so the later
  // rename stays within one folder; mkstemp creates it with mode 0600, widened here to 0644.
  explicit TempFile(const fs::path& out) {
    const fs::path folder = out.has_parent_path() ? out.parent_path() : fs::path(".");
    std::string name = ".";
    name.append(out.filename().string()).append(".XXXXXX");
    std::string pattern = (folder / name).string();
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) Fail("cannot create a file in \"" + folder.string() + "\": " + std::strerror(errno));
    path_ = pattern;
    ::fchmod(fd_, 0644);
  }
  // Runs on any throw before Commit finishes: closes the descriptor if still open and deletes the
  // temporary file unless Commit cleared path_.
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  int Fd() const { return fd_; }
  // fsync comes before close so the data is on disk before the rename makes it visible; fd_ is
  // reset before close so the destructor never closes it again, and if rename fails path_ is still
  // set and the temporary file gets removed.
  void Commit(const fs::path& out) {
    if (::fsync(fd_) != 0) Fail(std::string("cannot write the archive: ") + std::strerror(errno));
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(std::string("cannot write the archive: ") + std::strerror(errno));
    if (::rename(path_.c_str(), out.c_str()) != 0)
      Fail("cannot replace \"" + out.string() + "\": " + std::strerror(errno));
    path_.clear();
  }

private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace

Entry MakeEntry(std::string name, std::vector<unsigned char> content) {
  Entry e;
  e.name = std::move(name);
  // size is taken before content is moved from.
  e.size = content.size();
  e.content = std::move(content);
  return e;
}

// Layout: a 32-bit directory count, then per directory a length byte, the name and a 32-bit entry
// count, then per entry the shared-prefix length, the full name length, the rest of the name and a
// 32-bit offset.
std::vector<unsigned char> BuildIndex(const std::vector<Directory>& dirs) {
  std::vector<unsigned char> index;
  if (dirs.size() > 0xFFFFFFFFu) Fail("too many directories");
  PutU32(index, static_cast<std::uint32_t>(dirs.size()));
  // Offsets count from the start of the first entry block, each block taking 12 header bytes plus
  // its padded content, so they hold only if WriteArchive writes blocks in this same order.
  std::uint64_t offset = 0;
  for (const Directory& dir : dirs) {
    CheckName(dir.name, "directory");
    if (dir.entries.size() > 0xFFFFFFFFu) Fail("too many entries in \"" + Shown(dir.name) + "\"");
    index.push_back(static_cast<unsigned char>(dir.name.size()));
    index.insert(index.end(), dir.name.begin(), dir.name.end());
    PutU32(index, static_cast<std::uint32_t>(dir.entries.size()));
    const std::string* previous = nullptr;
    for (const Entry& e : dir.entries) {
      // Must run before the prefix step: it guarantees a non-empty name, so size() - 1 cannot
      // wrap.
      CheckEntry(dir, e);
      std::size_t keep = 0;
      if (previous) {
        // keep is capped one below the name's length so each name contributes at least one byte;
        // after "bgm01.ogg", "bgm02.ogg" is stored as 4, 9, "2.ogg".
        const std::size_t limit = std::min(previous->size(), e.name.size() - 1);
        while (keep < limit && (*previous)[keep] == e.name[keep]) ++keep;
      }
      index.push_back(static_cast<unsigned char>(keep));
      index.push_back(static_cast<unsigned char>(e.name.size()));
      index.insert(index.end(), e.name.begin() + static_cast<std::ptrdiff_t>(keep), e.name.end());
      // Checked on the entry's own offset; WriteArchive's total check covers where the last block
      // ends.
      if (offset > kMaxArchive) Fail("the archive would exceed 4 GiB");
      PutU32(index, static_cast<std::uint32_t>(offset));
      offset += 12 + Padded(e.size);
      previous = &e.name;
    }
  }
  return index;
}

void WriteArchive(const fs::path& out, const std::vector<Directory>& dirs, std::uint32_t version) {
  // BuildIndex runs first, so every name and size is validated before any file is created.
  const std::vector<unsigned char> index = BuildIndex(dirs);
  // Head and table, the index block (12 + padded index), and 12 + padded size per entry; one
  // 5-byte entry adds 12 + 8 = 20 bytes.
  std::uint64_t total = kHeaderSize + 12 + Padded(index.size());
  for (const Directory& dir : dirs)
    for (const Entry& e : dir.entries) total += 12 + Padded(e.size);
  if (total > kMaxArchive || index.size() > kMaxContent) Fail("the archive would exceed 4 GiB");

  // From here any throw leaves out untouched, since TempFile's destructor removes the partial
  // file.
  TempFile temp(out);
  Sink sink(temp.Fd());
  Encipher enc(version);

  // Eight magic bytes, then version and table seed copied in host byte order.
  unsigned char head[16] = {'K', 'E', 'S', 'T', 'R', 'A', 'P', 'K'};
  const std::uint32_t tableSeed = enc.TableSeed();
  std::memcpy(head + 8, &version, 4);
  std::memcpy(head + 12, &tableSeed, 4);
  sink.Write(head, sizeof head);
  sink.Write(enc.StoredTable().data(), enc.StoredTable().size());

  // The index is written as an ordinary in-memory entry and takes the first block seed; it is
  // never empty because it holds at least the 4-byte directory count.
  const Entry indexEntry = MakeEntry("index", index);
  WriteEntry(sink, enc, indexEntry);
  for (const Directory& dir : dirs)
    for (const Entry& e : dir.entries) WriteEntry(sink, enc, e);
  // Commit only syncs and renames, so the buffered tail must be written first.
  sink.Flush();
  temp.Commit(out);
}

std::vector<Directory> ScanFolder(const fs::path& folder) {
  if (!fs::is_directory(folder)) Fail("not a folder: \"" + folder.string() + "\"");
  // Both maps compare with str_lessi, so folder paths differing only in letter case land on one
  // key; the Directory keeps the first spelling met, and spelling keeps its UTF-8 on-disk form for
  // the error message.
  std::map<std::string, Directory, sdk::strings::str_lessi> dirs;
  std::map<std::string, std::string, sdk::strings::str_lessi> spelling;  // dir -> its on-disk form
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(folder)) {
    if (item.is_directory()) {
      // is_directory follows links, so a link to a folder is refused here rather than left
      // unvisited by the iterator.
      if (item.is_symlink()) Fail("a link to a folder is not followed: \"" + item.path().string() + "\"");
      continue;
    }
    const fs::path rel = item.path().lexically_relative(folder);
    if (!item.is_regular_file()) Fail("not a regular file: \"" + rel.string() + "\"");
    // A file directly in folder has no parent in its relative path, and the archive has no place
    // for entries outside a directory.
    if (!rel.has_parent_path() || rel.parent_path().empty())
      Fail("a file directly in the folder has no directory: \"" + rel.string() + "\"");

    // Both names are converted from UTF-8 to CP936; the directory keeps the "/" separators from
    // generic_string.
    std::string dirName, name;
    if (!sdk::strings::TryFromUtf8(rel.parent_path().generic_string(), dirName) ||
        !sdk::strings::TryFromUtf8(rel.filename().string(), name))
      Fail("name not representable in CP936: \"" + rel.string() + "\"");
    CheckName(dirName, "directory");

    // try_emplace finds the existing key when names match ignoring case; equal bytes mean the same
    // folder, different bytes mean two folders differ only in case.
    auto [it, added] = dirs.try_emplace(dirName);
    if (added) {
      it->second.name = dirName;
      spelling[dirName] = rel.parent_path().generic_string();
    } else if (it->second.name != dirName) {
      Fail("folders differ only in letter case: \"" + spelling[dirName] + "\" and \"" +
           rel.parent_path().generic_string() + "\"");
    }
    Entry e;
    e.name = name;
    e.source = item.path();
    // The size is fixed now; WriteEntry fails later if the file no longer has exactly this many
    // bytes.
    e.size = item.file_size();
    CheckEntry(it->second, e);
    it->second.entries.push_back(std::move(e));
  }

  std::vector<Directory> result;
  for (auto& [key, dir] : dirs) {
    // Stable sort by str_lessi, after which adjacent names that are not strictly ordered must be
    // equal ignoring case; the map already orders directories, so result comes out sorted as well.
    std::stable_sort(dir.entries.begin(), dir.entries.end(),
                     [](const Entry& a, const Entry& b) { return sdk::strings::str_lessi()(a.name, b.name); });
    for (std::size_t i = 1; i < dir.entries.size(); ++i)
      if (!sdk::strings::str_lessi()(dir.entries[i - 1].name, dir.entries[i].name))
        Fail("names differ only in letter case: \"" + dir.entries[i - 1].source.string() + "\" and \"" +
             dir.entries[i].source.string() + "\"");
    result.push_back(std::move(dir));
  }
  return result;
}

void PackFolder(const fs::path& folder, const fs::path& out, std::uint32_t version) {
  WriteArchive(out, ScanFolder(folder), version);
}

}  // namespace packer
