// The word "movie": movie FILE [force]. FILE is a path below the data folder
// (no extension added; a name that would leave the folder is logged and
// skipped), found as every loose data file is: ASCII letter case ignored and
// "\" read as "/"; "force" (any case) as the second argument keeps Esc, Backspace
// and the right button from cancelling. The settings' noOpeningMovie turns
// the word off.
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/Config.h"
#include "data/SafeName.h"
#include "debug/LogStream.h"
#include "files/Files.h"
#include "pack/LooseFile.h"
#include "pack/PackStorage.h"
#include "screens/PlayMovie.h"
#include "screens/ScreenCommands.h"
#include "script/ScriptCommand.h"
#include "strings/Strings.h"

class cMovieCommand::impl final : public cMovieCommand, public sdk::script::ScriptCommand {
public:
  impl() { Register("movie", 0); }
  ~impl() override = default;

  void Execute(int id, const char* params) override {
    if (id != 0 || Config.noOpeningMovie) return;
    const std::vector<std::string> tokens = sdk::strings::Split(params ? params : "", " \t");
    if (tokens.empty()) return;
    const std::string& file = tokens[0];
    const bool force = tokens.size() >= 2 && sdk::strings::EqualsNoCase(tokens[1], "force");
    if (!IsSafeDataName(file)) {
      using sdk::debug::operator<<;
      sdk::debug::log_stream() << std::runtime_error("movie name leaves the data folder: " + file) << std::endl;
      return;
    }
    const std::string folder = sdk::pack::PackStorage::GetDataFolder();
    std::string path = sdk::pack::FindLooseFile(folder, "", file);
    if (path.empty()) path = sdk::files::Combine(folder, file);  // the player reports it missing
    cPlayMovie::Play(path.c_str(), force);
  }
};

cMovieCommand& cMovieCommand::Instance() {
  static impl command;
  return command;
}
