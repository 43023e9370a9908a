/*
 * Finds a data file either as a loose file under the data folder or as an entry of a mounted
 * archive, trying the loose file first. Archives sit in a set ordered by descending version, so
 * iteration tries the newest first, and an insert drops an archive whose version is already held.
 * Stamp and Open search in the same order. The data folder is process-wide: the override set by
 * SetDataFolder, or else a "data" folder beside the module.
 */
#include "pack/PackStorage.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "files/Files.h"
#include "pack/LooseFile.h"
#include "stream/StreamFile.h"
#include "strings/CodePage.h"
#include "strings/Strings.h"

namespace sdk::pack {
namespace {

std::string& DataFolderOverride() {
  static std::string folder;
  return folder;
}

const std::string& DataFolder() {
  // The override is checked on each call, so setting it later takes effect. The default paths are
  // computed once, on first use, and kept.
  if (!DataFolderOverride().empty()) return DataFolderOverride();
  static const std::string moduleFolder = sdk::files::GetModuleFolder();
  static const std::string dataFolder = sdk::files::Combine(moduleFolder, "data");
  return dataFolder;
}

}  // namespace

class PackStorage::impl {
public:
  struct version_comp {
    bool operator()(const PackFile& a, const PackFile& b) const {
      // Both versions are compared as u32, highest first. Equal versions make the set treat two
      // archives as the same key.
      return static_cast<std::uint32_t>(a.GetVersion()) > static_cast<std::uint32_t>(b.GetVersion());
    }
  };

  bool Add(const char* path) {
    PackFile pack;
    if (!pack.Open(path)) return false;
    // An archive whose version is already held is not inserted, yet Add still returns true.
    packs.insert(pack);
    return true;
  }

  std::string Mount(const char* path) {
    PackFile pack;
    std::string why;
    try {
      // Open may fill why with a refusal; CheckDataEnd then refuses an archive whose last block
      // runs past its end. An exception thrown while reading the index becomes a message instead
      // of escaping.
      if (!pack.Open(path, &why) || !pack.CheckDataEnd(why)) return why;
    } catch (const std::exception& e) {
      return std::string("bad index: its counts run past its end (") + e.what() + ")";
    }
    // added is false when an archive of the same version is already held; mounted then points to
    // that archive.
    const auto [mounted, added] = packs.insert(pack);
    if (!added)
      return sdk::strings::Format("version %lu is mounted already from %s", pack.GetVersion(),
                                  mounted->GetPath().c_str());
    return "";
  }

  bool Stamp(const char* dir, const char* name, file_stamp& stamp) {
    stamp = file_stamp();
    const std::string loose = FindLooseFile(DataFolder(), dir, name);
    struct stat st;
    // A loose file gone since it was found falls back on the archives, as
    // Open would.
    if (!loose.empty() && ::stat(sdk::strings::ToFileSystemPath(loose).c_str(), &st) == 0) {
      stamp.source = loose;
      stamp.device = st.st_dev;
      stamp.inode = st.st_ino;
      stamp.size = static_cast<std::uint64_t>(st.st_size);
      stamp.modified = TimeNs(st.st_mtim);
      stamp.changed = TimeNs(st.st_ctim);
      // The later of the two times decides whether the stamp is settled.
      stamp.settled = IsSettled(std::max(stamp.modified, stamp.changed));
      return true;
    }
    for (PackFile pack : packs)
      if (pack.Has(dir, name)) {
        stamp.source = ArchiveSource(dir, name, pack);
        return true;
      }
    return false;
  }

  static std::string ArchiveSource(const char* dir, const char* name, const PackFile& pack) {
    return std::string(dir) + "/" + name + " in " + pack.GetPath();
  }

  bool Open(pack_in& out, const char* dir, const char* name, std::string& source) {
    const std::string loose = FindLooseFile(DataFolder(), dir, name);
    if (!loose.empty()) {
      sdk::stream::file_in file(loose.c_str());
      const int size = file.GetSize();
      // Limits the size to what pack_in::Prepare accepts, since Prepare throws logic_error outside
      // that range.
      if (size < 0 || size > 0x7FFFFFFC) throw std::runtime_error("PackStorage::impl::Open:50");
      unsigned char* data = out.Prepare(size);
      file.Read(data, static_cast<unsigned>(size));
      source = loose;
      return true;
    }
    for (PackFile pack : packs)
      if (pack.Read(out, dir, name)) {
        source = ArchiveSource(dir, name, pack);
        return true;
      }
    throw std::runtime_error(sdk::strings::Format("数据  : %s %s", dir, name));
  }

  std::set<PackFile, version_comp> packs;
};

PackStorage::PackStorage() = default;
PackStorage::PackStorage(const PackStorage& other) = default;
PackStorage& PackStorage::operator=(const PackStorage& other) = default;
PackStorage::~PackStorage() = default;

bool PackStorage::Add(const char* path) { return impl_->Add(path); }

std::string PackStorage::Mount(const char* path) { return impl_->Mount(path); }

bool PackStorage::Open(pack_in& out, const char* dir, const char* name) {
  std::string source;
  return impl_->Open(out, dir, name, source);
}

bool PackStorage::Open(pack_in& out, const char* dir, const char* name, std::string& source) {
  return impl_->Open(out, dir, name, source);
}

bool PackStorage::Stamp(const char* dir, const char* name, file_stamp& stamp) {
  return impl_->Stamp(dir, name, stamp);
}

void PackStorage::SetDataFolder(const std::string& folder) { DataFolderOverride() = folder; }

std::string PackStorage::GetDataFolder() { return DataFolder(); }

}  // namespace sdk::pack
