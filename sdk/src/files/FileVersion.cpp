/*
 * Builds the program's own version block at compile time and reads the version strings from any
 * program file. ReadBlock maps the file, scans it for the root node's type word and key, checks
 * the fixed part's signature and copies the whole block. Query walks the node tree along a
 * backslash path, using ParseNode on each child. Load takes the first language and code-page pair
 * from the Translation node, formats it as the name of a string table and queries four strings
 * from it. The constructor logs any exception from Load instead of passing it on.
 */
#include "files/FileVersion.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>

#include "debug/LogStream.h"
#include "debug/WindowsError.h"
#include "files/Files.h"
#include "files/version_info.h"
#include "strings/CodePage.h"

namespace sdk::files {
namespace {

// ---- The program's own version block, in the published version-resource
// layout (16-bit little-endian units, nodes aligned to 4 bytes), built at
// compile time and kept in the program file.

constexpr std::size_t kCapacity = 1024;

// Writes 16-bit units low byte first into a fixed array that grows with size, usable at compile
// time.
struct block_builder {
  unsigned char bytes[kCapacity] = {};
  std::size_t size = 0;

  constexpr void Word(std::uint16_t v) {
    bytes[size++] = static_cast<unsigned char>(v & 0xFF);
    bytes[size++] = static_cast<unsigned char>(v >> 8);
  }
  constexpr void Dword(std::uint32_t v) {
    Word(static_cast<std::uint16_t>(v & 0xFFFF));
    Word(static_cast<std::uint16_t>(v >> 16));
  }
  constexpr void Align() {
    while (size % 4) bytes[size++] = 0;
  }
  constexpr void Text(const char16_t* text) {
    while (*text) Word(*text++);
    Word(0);
  }
  static constexpr std::uint16_t Length(const char16_t* text) {
    std::uint16_t n = 0;
    while (text[n]) ++n;
    return n;
  }
  // Starts a node: length (filled by End), value length, type, key, padding.
  constexpr std::size_t Begin(const char16_t* key, std::uint16_t value_length, std::uint16_t type) {
    // Every node starts on a 4-byte boundary. Its length word is a zero placeholder until End
    // patches it.
    Align();
    const std::size_t start = size;
    Word(0);
    Word(value_length);
    Word(type);
    Text(key);
    Align();
    return start;
  }
  constexpr void End(std::size_t start) {
    // The length covers everything written since Begin, children included. So End must run after a
    // node's last child, innermost node first.
    const std::size_t length = size - start;
    bytes[start] = static_cast<unsigned char>(length & 0xFF);
    bytes[start + 1] = static_cast<unsigned char>(length >> 8);
  }
  constexpr void String(const char16_t* key, const char16_t* value) {
    // Text values count 16-bit units including the terminator. Type 1 marks text.
    const std::size_t node = Begin(key, static_cast<std::uint16_t>(Length(value) + 1), 1);
    Text(value);
    End(node);
  }
};

constexpr block_builder BuildProgramBlock() {
  block_builder b;
  // The root's value length 52 is the 13 dwords of the fixed part written below.
  const std::size_t root = b.Begin(u"VS_VERSION_INFO", 52, 0);
  const std::uint32_t major = KESTRA_VERSION_MAJOR, minor = KESTRA_VERSION_MINOR;
  const std::uint32_t patch = KESTRA_VERSION_PATCH, tweak = KESTRA_VERSION_TWEAK;
  b.Dword(0xFEEF04BD);                 // signature
  b.Dword(0x00010000);                 // structure version
  // Major in the high half and minor in the low: major 1, minor 2 gives 0x00010002.
  b.Dword(major << 16 | minor);        // file version
  b.Dword(patch << 16 | tweak);
  b.Dword(major << 16 | minor);        // product version
  b.Dword(patch << 16 | tweak);
  b.Dword(0x3F);                       // flags mask
  b.Dword(0);                          // flags
  b.Dword(0);                          // operating system: unknown
  b.Dword(1);                          // file type: application
  b.Dword(0);                          // subtype
  b.Dword(0);                          // date
  b.Dword(0);
  const std::size_t strings = b.Begin(u"StringFileInfo", 0, 1);
  // Load reads the table name from the Translation words below, so those words must spell this
  // key. The low word is the language 0x0804 and the high word is 936 (0x3A8), which together read
  // as 080403a8.
  const std::size_t table = b.Begin(u"080403a8", 0, 1);  // Chinese (PRC), code page 936
  b.String(u"ProductName", u"" KESTRA_PRODUCT_NAME);
  b.String(u"CompanyName", u"" KESTRA_COMPANY_NAME);
  b.String(u"ProductVersion", u"" KESTRA_PRODUCT_VERSION);
  b.String(u"FileVersion", u"" KESTRA_FILE_VERSION);
  b.End(table);
  b.End(strings);
  const std::size_t vars = b.Begin(u"VarFileInfo", 0, 1);
  // A binary node (type 0) whose 4-byte value is one language and code-page pair.
  const std::size_t translation = b.Begin(u"Translation", 4, 0);
  b.Word(0x0804);
  b.Word(936);
  b.End(translation);
  b.End(vars);
  b.End(root);
  return b;
}

// The attribute, together with the volatile read in Load, keeps this array in the program file
// even though nothing else reads it.
[[gnu::used]] constexpr block_builder kProgramBlock = BuildProgramBlock();

// ---- Reading blocks.

std::uint16_t WordAt(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
std::size_t Align4(std::size_t n) { return (n + 3) & ~static_cast<std::size_t>(3); }

// One node of a block: [start, end) with its key, value and children.
struct node_t {
  std::size_t start = 0, end = 0;
  std::u16string key;
  std::size_t value = 0;        // offset of the value
  std::size_t value_bytes = 0;  // size of the value in bytes
  std::size_t children = 0;     // offset of the first child
};

// Parses the node at `offset` inside [0, limit); false when it does not fit.
bool ParseNode(const std::vector<unsigned char>& block, std::size_t offset, std::size_t limit,
               node_t& node) {
  // A node needs at least its 6 header bytes (length, value length, type) inside the limit.
  if (limit > block.size() || offset + 6 > limit) return false;
  const unsigned char* p = block.data();
  const std::size_t length = WordAt(p + offset);
  const std::size_t value_length = WordAt(p + offset + 2);
  const std::uint16_t type = WordAt(p + offset + 4);
  if (length < 6 || offset + length > limit) return false;
  node.start = offset;
  node.end = offset + length;
  node.key.clear();
  std::size_t i = offset + 6;
  for (;; i += 2) {
    // The key must end with a zero unit inside the node; otherwise parsing fails.
    if (i + 2 > node.end) return false;
    const char16_t c = WordAt(p + i);
    if (!c) break;
    node.key += c;
  }
  // The value starts at the next 4-byte boundary after the key's terminator, clipped to the node's
  // end.
  node.value = std::min(Align4(i + 2), node.end);
  // Text values count 16-bit units, so they are doubled into bytes. Both kinds are cut to what the
  // node actually holds.
  node.value_bytes = type == 1 ? value_length * 2 : value_length;
  if (node.value_bytes > node.end - node.value) node.value_bytes = node.end - node.value;
  // Children follow the value at the next 4-byte boundary.
  node.children = std::min(Align4(node.value + node.value_bytes), node.end);
  return true;
}

bool SameKey(const std::u16string& a, const char* b) {
  std::size_t i = 0;
  // Compares case-insensitively for ASCII letters only. Bytes of b are taken as single units, and
  // both strings must end at the same point.
  for (; i < a.size() && b[i]; ++i) {
    char16_t x = a[i], y = static_cast<unsigned char>(b[i]);
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 0x20);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 0x20);
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

// Finds the node of a query path such as "\VarFileInfo\Translation".
bool Query(const std::vector<unsigned char>& block, const std::string& path, node_t& found) {
  node_t node;
  // The root's own key is not checked here; the first path component is looked up among its
  // children.
  if (!ParseNode(block, 0, block.size(), node)) return false;
  std::size_t from = 0;
  while (from < path.size()) {
    while (from < path.size() && path[from] == '\\') ++from;
    if (from == path.size()) break;
    std::size_t to = path.find('\\', from);
    if (to == std::string::npos) to = path.size();
    const std::string name = path.substr(from, to - from);
    from = to;
    bool matched = false;
    // Siblings follow at Align4 of each one's end. The search stops at the first child that does
    // not parse.
    for (std::size_t child = node.children; child + 6 <= node.end;) {
      node_t next;
      if (!ParseNode(block, child, node.end, next)) break;
      if (SameKey(next.key, name.c_str())) {
        node = next;
        matched = true;
        break;
      }
      child = Align4(next.end);
    }
    if (!matched) return false;
  }
  found = node;
  return true;
}

// ---- Finding a block in a program file.

// Reads the version block of the file; an empty block when the file has none.
// Throws windows_error "FileVersion::Load:61" when a block is there but cut short.
std::vector<unsigned char> ReadBlock(const std::string& path) {
  std::vector<unsigned char> block;
  const int fd =
      ::open(strings::ToFileSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // A file that cannot be opened yields an empty block, which makes Load throw
  // FileVersion::Load:58.
  if (fd < 0) return block;
  struct stat info;
  // Only regular, nonempty files of at most INT_MAX bytes are searched.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
      info.st_size > INT_MAX) {
    ::close(fd);
    return block;
  }
  const std::size_t size = static_cast<std::size_t>(info.st_size);
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (mapped == MAP_FAILED) return block;
  const auto* bytes = static_cast<const unsigned char*>(mapped);

  // The type word 0 and the key "VS_VERSION_INFO" follow the two length words.
  static constexpr char16_t kKey[] = u"VS_VERSION_INFO";
  // The pattern starts at the type word and skips the two length words. The 16 units of the key,
  // terminator included, make 32 bytes, so the pattern is 34 bytes.
  unsigned char signature[2 + sizeof kKey];
  signature[0] = signature[1] = 0;
  for (std::size_t i = 0; i < sizeof kKey / 2; ++i) {
    signature[2 + 2 * i] = static_cast<unsigned char>(kKey[i] & 0xFF);
    signature[3 + 2 * i] = static_cast<unsigned char>(kKey[i] >> 8);
  }
  bool truncated = false;
  // Starting at 4 keeps start = at - 4 from going below zero.
  for (std::size_t from = 4; from + sizeof signature <= size;) {
    const void* hit = ::memmem(bytes + from, size - from, signature, sizeof signature);
    if (!hit) break;
    const std::size_t at = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - bytes);
    // Searching again from the next byte lets a false match be skipped without ending the scan.
    from = at + 1;
    const std::size_t start = at - 4;
    const std::size_t length = WordAt(bytes + start);
    // The fixed part follows the 6-byte header and the 32-byte key, aligned: a block at 0 has it
    // at 40.
    const std::size_t fixed = Align4(start + 6 + sizeof kKey);
    // Rejects hits that are not 4-aligned, whose value length is not 52, or whose length cannot
    // hold the fixed part.
    if (start % 4 || WordAt(bytes + start + 2) != 52 || length < fixed + 52 - start) continue;
    if (fixed + 4 > size) {
      truncated = true;
      continue;
    }
    // The fixed part must begin with the signature that BuildProgramBlock writes.
    const std::uint32_t magic = WordAt(bytes + fixed) | WordAt(bytes + fixed + 2) << 16;
    if (magic != 0xFEEF04BD) continue;
    if (start + length > size) {
      truncated = true;
      continue;
    }
    block.assign(bytes + start, bytes + start + length);
    break;
  }
  ::munmap(mapped, size);
  // Throws only when some candidate was cut off by the end of the file and no complete block was
  // found.
  if (block.empty() && truncated)
    throw debug::windows_error("FileVersion::Load:61", static_cast<std::uint32_t>(ENODATA));
  return block;
}

}  // namespace

std::string QueryVersionString(const std::vector<unsigned char>& block, std::uint32_t translation,
                               const char* key) {
  char table[16];
  // Eight lowercase hex digits: 0x080403a8 becomes "080403a8".
  std::snprintf(table, sizeof table, "%08lx", static_cast<unsigned long>(translation));
  node_t node;
  if (!Query(block, std::string("\\StringFileInfo\\") + table + "\\" + key, node)) return {};
  std::u16string value;
  // Reads up to the first zero unit or the end of the value, whichever comes first.
  for (std::size_t i = 0; i + 2 <= node.value_bytes; i += 2) {
    const char16_t c = WordAt(block.data() + node.value + i);
    if (!c) break;
    value += c;
  }
  return strings::FromWide(value);
}

FileVersion::FileVersion(const std::string& path) {
  try {
    // An empty path means the running program's own file.
    Load(path.empty() ? GetModulePath() : path);
  } catch (const std::exception& e) {
    using debug::operator<<;
    debug::log_stream() << e << std::endl;
  }
}

bool FileVersion::Load(const std::string& path) {
  // Keeps the program's own block in the program file.
  (void)*static_cast<const volatile unsigned char*>(kProgramBlock.bytes);

  const std::vector<unsigned char> block = ReadBlock(path);
  if (block.empty()) throw std::logic_error("FileVersion::Load:58");
  node_t translations;
  if (!Query(block, "\\VarFileInfo\\Translation", translations))
    throw debug::windows_error("FileVersion::Load:69", static_cast<std::uint32_t>(ENOENT));
  // The value must hold exactly one pair; otherwise Load throws FileVersion::Load:70.
  if (translations.value_bytes != 4) throw std::logic_error("FileVersion::Load:70");
  const unsigned char* t = block.data() + translations.value;
  const std::uint32_t entry = static_cast<std::uint32_t>(t[0] | t[1] << 8 | t[2] << 16) |
                              static_cast<std::uint32_t>(t[3]) << 24;
  // The file stores the language in the low word; swapping the halves puts it first. Bytes 04 08
  // a8 03 give entry 0x03a80804, which becomes 0x080403a8.
  const std::uint32_t translation = entry << 16 | entry >> 16;
  // A string missing from the table leaves its field empty.
  productName = QueryVersionString(block, translation, "ProductName");
  productVersion = QueryVersionString(block, translation, "ProductVersion");
  companyName = QueryVersionString(block, translation, "CompanyName");
  fileVersion = QueryVersionString(block, translation, "FileVersion");
  return true;
}

}  // namespace sdk::files
