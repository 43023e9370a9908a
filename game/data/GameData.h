#pragma once
#include <exception>
#include <string>
#include <vector>

#include "graphic/Image.h"
#include "graphic/ImageInfo.h"

class cSoundData;

// The one door through which the game reads its data: a data folder relative
// to "data" ("image/back", "system", ...) and a file name within it. Files come
// from the loose files under "data" first, then from the archives "*.dat" of
// "data", highest archive version first.
//
// A name without any "." gets the operation's default extension. LoadImage and
// LoadText of such a name first mark it seen: cGameParam::SetFlag(name), which
// sets the variable "@" + name to 1 when a script declared it (also when the
// file then fails to load).
//
// LoadImage and Load keep what they decoded, within a byte budget, and give
// it again while the file a lookup finds is unchanged (the same archive
// entry, or a loose file of the same identity, size and times): a loose file
// edited, added or removed is read afresh. The images they give are
// read-only buffers (sdk::graphic::Image::Freeze): a caller that draws into
// one draws into a copy of its own. A file that fails to decode is not kept,
// so every use reports it. Sounds and texts are read afresh at every call.
//
// Failures are exceptions passed on unchanged: a missing file is
// std::runtime_error "数据  : <folder> <name with extension>"; what fails leaves
// the output untouched (Load: see there). An error of decoding a file carries
// the context line "DATA_FILE" (debug/ErrorContext.h): "<folder>/<file> in
// <archive path>", or the loose file's path.
//
// Main thread only.
class cGameData {
public:
  class impl;

  // The process-wide service over "data" beside the program, built on first
  // use (by the settings record, before main).
  static cGameData* Instance();

  // Closes `sound`, then loads an Ogg Vorbis file (default ".ogg") into it.
  // The sound stays closed when the file is missing or cannot be decoded.
  virtual void LoadSound(cSoundData& sound, const char* folder, const char* name) = 0;

  // Decodes a picture (default ".png"; the format is found by signature, not
  // by extension) into `image`, its placement discarded. A file no loader
  // knows: std::logic_error "graphic::Load:48".
  virtual void LoadImage(sdk::graphic::Image& image, const char* folder, const char* name) = 0;

  // Fills `frames` with the layers of a frame set (default ".mng"), in the
  // loader's order: each layer's image and info (title, x, y, delay...). PNG
  // and BMP files have no layers and give an empty vector. A file no loader
  // knows: std::logic_error "cGameData::impl::Load:111", `frames` untouched. A
  // layer that fails to decode leaves `frames` resized with the layers before
  // it filled.
  virtual void Load(std::vector<sdk::graphic::ImageSet>& frames, const char* folder,
                    const char* name) = 0;

  // Replaces `text` with the file's bytes (default ".txt"), unconverted: code
  // page, CR bytes and NULs stay as they are.
  virtual void LoadText(std::string& text, const char* folder, const char* name) = 0;

protected:
  ~cGameData() = default;
};

// Errors met while the start-up services are built before main (a data
// folder that is missing or empty, an archive that cannot be mounted, an
// actor list that cannot be read) are kept instead of logged, so that nothing
// before main writes the diagnostic log: a second start, which only raises
// the running copy, leaves that copy's log alone. The entry reports them once
// it holds the single-instance guard, and every cConfig::Apply reports those
// kept since. Problems of the data folder are sdk::pack::mount_error records:
// the reason, then "\tFILE_PATH: " and the folder's or archive's path.
//
// Keeps an error; `detail` (complete lines) follows its record in the log.
void DeferStartupError(std::exception_ptr error, const std::string& detail = {});
// Writes the kept errors to the diagnostic log, in order, and forgets them.
// Returns the problems of the data folder among them, one sentence each
// ("the data folder <path> is missing", "the data folder <path> holds no
// archive (*.dat) and no loose files", "the archive <path> is not mounted:
// <reason>"): what keeps the game from starting.
std::vector<std::string> ReportStartupErrors();
// The same for the problems of the data folder alone; the other kept errors
// stay kept. The entry reports these first: the others (a file that the
// problems keep from being read) are logged only once the game runs, as
// they would not explain why it cannot start.
std::vector<std::string> ReportDataProblems();
