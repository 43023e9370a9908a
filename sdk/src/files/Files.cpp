/*
 * Splits, joins and tests CP936 paths, builds folder chains, and lists a folder's files by
 * wildcard. SplitPath, LastCharStart and Match all advance by whole characters through
 * strings::IsLeadByte, so no drive, separator or wildcard decision lands on a trail byte.
 * SplitPath serves the three part getters, and LastCharStart serves Combine and RemoveSeparator,
 * which in turn serve the folder tests and MakeDirectoryTree's upward recursion. Search reads a
 * folder through POSIX dirent calls, filters by MatchPattern and stat, and hands each name and
 * modification time to the callback that ListFiles or ListFilesByTime collects with.
 */
#include "files/Files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <map>
#include <string>

#include "strings/CodePage.h"

namespace sdk::files {
namespace {

bool IsSeparator(unsigned char c) { return c == '\\' || c == '/'; }

// Start of the last character of the path (double-byte characters whole);
// path.size() for an empty path.
std::size_t LastCharStart(const std::string& path) {
  // Starting at size makes an empty path return size. Otherwise the start of the last character
  // wins: bytes {lead, 0x5C} give 0, not 1, so callers that test last + 1 == size see no lone
  // separator.
  std::size_t last = path.size();
  for (std::size_t i = 0; i < path.size();) {
    last = i;
    i += strings::IsLeadByte(static_cast<unsigned char>(path[i])) ? 2 : 1;
  }
  return last;
}

// Length of the drive part ("D:") and end of the drive-plus-directory run.
struct split_t {
  std::size_t drive = 0;
  std::size_t folder_end = 0;
};

split_t SplitPath(const std::string& path) {
  split_t s;
  // A ':' that is the trail byte of a double-byte first character is not a drive mark.
  if (path.size() >= 2 && path[1] == ':' && !strings::IsLeadByte(static_cast<unsigned char>(path[0])))
    s.drive = 2;
  // End just after the last separator, walking characters from the start.
  std::size_t element = s.drive;  // start of the last element
  for (std::size_t i = s.drive; i < path.size();) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (strings::IsLeadByte(c)) {
      i += 2;
      continue;
    }
    ++i;
    // element lands just past each separator. For "D:\game\file" the separators at 2 and 7 leave
    // element 8, so GetDirPart gives substr(2, 6), which is "\game\".
    if (IsSeparator(c)) element = i;
  }
  s.folder_end = element;
  // A last element "." or ".." belongs to the directory part.
  const std::string name = path.substr(element);
  if (name == "." || name == "..") s.folder_end = path.size();
  return s;
}

bool Stat(const std::string& path, struct stat& info) {
  return ::stat(strings::ToFileSystemPath(path).c_str(), &info) == 0;
}

// The matched files of a folder with their last-write times, in listing order.
template <class F>
void Search(const std::string& folder, const std::string& pattern, F found) {
  const std::string native = strings::ToFileSystemPath(folder.empty() ? std::string(".") : folder);
  DIR* dir = ::opendir(native.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string raw = entry->d_name;
    if (raw == "." || raw == "..") continue;
    const std::string name = strings::FromFileSystem(raw);
    if (!MatchPattern(name, pattern)) continue;
    struct stat info;
    // fstatat with flag 0 follows symbolic links, so a link to a file is listed and a link to a
    // folder is not. Entries whose stat fails are skipped without notice.
    if (::fstatat(::dirfd(dir), entry->d_name, &info, 0) != 0 || S_ISDIR(info.st_mode)) continue;
    found(name, info.st_mtim);
  }
  ::closedir(dir);
}

// Newest first.
struct later_t {
  bool operator()(const timespec& a, const timespec& b) const {
    // Equal times compare false both ways, so the multimap treats them as equivalent keys and
    // keeps them in insertion order.
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
  }
};

// Matches characters (a double-byte character is one) of name[n..] against
// pattern[p..].
bool Match(const std::string& name, std::size_t n, const std::string& pattern, std::size_t p) {
  auto width = [](const std::string& s, std::size_t i) -> std::size_t {
    // A lead byte at the very end counts as one byte, so a step never passes the string's end.
    return strings::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
  };
  // Iterative with one backtrack point for the last "*".
  std::size_t star_p = std::string::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // star_p is the pattern position just past the '*' and star_n is the name position where it
      // started. Consecutive stars only overwrite both.
      star_p = ++p;
      star_n = n;
      continue;
    }
    if (p < pattern.size()) {
      const std::size_t wp = width(pattern, p);
      const std::size_t wn = width(name, n);
      if (pattern[p] == '?' && wp == 1) {
        p += 1;
        n += wn;
        continue;
      }
      if (wp == wn && pattern.compare(p, wp, name, n, wn) == 0) {
        p += wp;
        n += wn;
        continue;
      }
    }
    // On a mismatch the last star absorbs one more name character and matching restarts after it.
    // For "ab.txt" against "*.txt", the '.' fails at 'a' and at 'b'; then star_n 2 lets ".txt"
    // match.
    if (star_p == std::string::npos) return false;
    star_n += width(name, star_n);
    n = star_n;
    p = star_p;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Leftover stars match nothing, so an empty pattern matches only an empty name.
  return p == pattern.size();
}

}  // namespace

std::string GetDrivePart(const std::string& path) { return path.substr(0, SplitPath(path).drive); }

std::string GetDirPart(const std::string& path) {
  const split_t s = SplitPath(path);
  return path.substr(s.drive, s.folder_end - s.drive);
}

std::string GetFolder(const std::string& path) { return path.substr(0, SplitPath(path).folder_end); }

std::string Combine(const std::string& folder, const std::string& name) {
  std::string path = folder;
  if (!path.empty()) {
    const std::size_t last = LastCharStart(path);
    // Only a single-byte last character counts, so a double-byte character whose trail byte is
    // 0x5C still gets a "/" after it.
    if (!(last + 1 == path.size() && IsSeparator(static_cast<unsigned char>(path[last]))))
      path += '/';
  }
  return path + name;
}

std::string RemoveSeparator(const std::string& path) {
  if (path.empty()) return path;
  const std::size_t last = LastCharStart(path);
  if (last + 1 == path.size() && IsSeparator(static_cast<unsigned char>(path[last])))
    return path.substr(0, last);
  return path;
}

bool IsDirectory(const std::string& path) {
  std::string p = RemoveSeparator(path);
  if (p.empty()) p = path;  // a lone separator: the root
  struct stat info;
  return !p.empty() && Stat(p, info) && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat info;
  return !path.empty() && Stat(path, info) && !S_ISDIR(info.st_mode);
}

bool MakeDirectory(const std::string& path) {
  const std::string p = RemoveSeparator(path);
  // Fails when the folder already exists or its parent is missing; the process umask further
  // reduces 0755.
  return !p.empty() && ::mkdir(strings::ToFileSystemPath(p).c_str(), 0755) == 0;
}

bool MakeDirectories(const std::string& path) {
  const std::string p = RemoveSeparator(path);
  return MakeDirectoryTree(p.empty() ? path : p);  // a lone separator: the root
}

bool MakeDirectoryTree(const std::string& path) {
  if (IsDirectory(path)) return true;
  // For "a/b/c" the climb visits "a/b" and then "a", whose empty parent ends it. For "a/..", whose
  // folder part is the whole path, the parent is no shorter than the path, and that also ends it.
  const std::string parent = RemoveSeparator(GetFolder(path));
  // Climb only while the parent is a shorter, non-empty path.
  if (!parent.empty() && parent.size() < path.size()) MakeDirectoryTree(parent);
  // The parents' results are ignored; only this last mkdir decides the return value.
  return MakeDirectory(path);
}

std::string GetModulePath() {
  std::string buffer(4096, '\0');
  // readlink writes no terminator and returns the byte count, which sets the final length. A
  // failure gives an empty path.
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0) return std::string();
  buffer.resize(static_cast<std::size_t>(n));
  return strings::FromFileSystem(buffer);
}

std::string GetModuleFolder() { return GetFolder(GetModulePath()); }

bool MatchPattern(const std::string& name, const std::string& pattern) {
  return Match(name, 0, pattern, 0);
}

void ListFiles(std::vector<std::string>& out, const std::string& folder,
               const std::string& pattern) {
  Search(folder, pattern, [&](const std::string& name, const timespec&) { out.push_back(name); });
}

void ListFilesByTime(std::vector<std::string>& out, const std::string& folder,
                     const std::string& pattern) {
  std::multimap<timespec, std::string, later_t> found;
  Search(folder, pattern,
         [&](const std::string& name, const timespec& time) { found.emplace(time, name); });
  for (const auto& entry : found) out.push_back(entry.second);
}

}  // namespace sdk::files
