// Paths and folders.
//
// A path is a CP936 byte string; "\" and "/" both separate elements, and every
// scan steps over double-byte characters whole (a trail byte 0x5C is never a
// separator). Paths handed to the file system are converted with
// strings::ToFileSystemPath ("\" -> "/", CP936 -> UTF-8); names read from the
// file system are spelled by strings::FromFileSystem, which gives their bytes
// back exactly. New separators are "/".
// The drive part is the first two bytes when the second is ":" (else empty).
// No function throws on its own; failures show only in the results.
#pragma once

#include <string>
#include <vector>

namespace sdk::files {

// True when the path, less one trailing separator, exists and is a folder.
bool IsDirectory(const std::string& path);
// True when the path, taken unchanged, exists and is not a folder.
bool IsFile(const std::string& path);
// Creates one folder (the path less one trailing separator); true on success.
bool MakeDirectory(const std::string& path);
// Creates the folder and every missing parent (a trailing separator is
// allowed); true when the folder existed or its last level was created.
bool MakeDirectories(const std::string& path);
// The recursive worker of MakeDirectories. The climb stops at the root, at an
// empty parent, and where the parent is the path itself.
bool MakeDirectoryTree(const std::string& path);

// Full path of the running program file (/proc/self/exe), in CP936 as
// strings::FromFileSystem spells it.
std::string GetModulePath();
// Folder of the running program, with its trailing "/".
std::string GetModuleFolder();

// "D:" of "D:\game\file"; empty without a drive.
std::string GetDrivePart(const std::string& path);
// "\game\" of "D:\game\file": up to and including the last separator, after the
// drive. A last element "." or ".." belongs to the directory part.
std::string GetDirPart(const std::string& path);
// Drive part followed by directory part ("D:\game\" of "D:\game\readme.txt").
std::string GetFolder(const std::string& path);

// The folder and the name joined with "/"; no separator is added after an empty
// folder or one that already ends in "\" or "/". An empty name still gets the
// separator.
std::string Combine(const std::string& folder, const std::string& name);
// The path less one trailing separator ("\" or "/" as a character of its own).
std::string RemoveSeparator(const std::string& path);

// Appends to `out` the names (without folder) of the folder's files (never
// sub-folders, "." or "..") that match `pattern`, in the order the file system
// lists them. "*" matches any run of characters, "?" exactly one character
// (a double-byte character counts as one); letters match exactly. Nothing found,
// or a folder that cannot be read, leaves `out` unchanged. Every name is listed,
// in the spelling of strings::FromFileSystem.
void ListFiles(std::vector<std::string>& out, const std::string& folder,
               const std::string& pattern);

// As ListFiles, but appends the names newest first by last-write time; equal
// times keep the listing order.
void ListFilesByTime(std::vector<std::string>& out, const std::string& folder,
                     const std::string& pattern);

// True when `name` matches the wildcard `pattern` as ListFiles matches it.
bool MatchPattern(const std::string& name, const std::string& pattern);

}  // namespace sdk::files
