#pragma once
// What the save-file fuzz targets and their seed writer share: the game's
// records wired for restoring without a game core (the interpreter record is
// read by a small engine whose scripts are made up).
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "data/ServiceLinks.h"
#include "scene/ImageView.h"
#include "script/ScriptExecution.h"

namespace fuzzing {

class SaveEngine : public sdk::script::ScriptExecution {
public:
  // Short names are scripts of a few lines; others fail.
  void LoadScript(const char* name, std::string& text) override {
    if (std::string(name).size() > 8) throw std::runtime_error("no such script");
    text = "a\nb\n.return\n";
  }
  int Evaluate(const char* expression) override { return std::atoi(expression); }
};

inline SaveEngine& Engine() {
  static SaveEngine engine;
  return engine;
}

// Links the interpreter and image records to the engine and the image view.
inline void LinkRecords() {
  cServiceLinks& links = cServiceLinks::Instance();
  links.saveScript = [](sdk::stream::stream_out& out) { Engine().SaveState(out); };
  links.loadScript = [](sdk::stream::stream_in& in) { Engine().LoadState(in); };
  cImageView::Instance();  // links its records
}

}  // namespace fuzzing
