// The child of the crash test, started once: it sets up, then forks one
// saver per request, so each saver starts at once.
//   save_crash_child <save folder> <data folder> <slots>
// Each request on standard input is a first number n (four bytes); the
// answer on standard output is the saver's process id, negated. The saver
// saves in a loop: save n sets RESULT to n, takes the turn's snapshot, writes
// slot n % slots and then reports n (four bytes) on standard output.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "data/GameParam.h"
#include "data/GameSaveImpl.h"
#include "pack/PackStorage.h"
#include "scene/ImageScreen.h"
#include "scene/ImageView.h"
#include "script/ScriptCommand.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  sdk::pack::PackStorage::SetDataFolder(argv[2]);
  cGameParam::Instance();
  sdk::script::ScriptInvoker::Instance()->Invoke("data", "L990 sf_walks");  // named by the tables
  cImageScreen::Instance()->GetCurrent() = sdk::graphic::Image(3, 276, 207);  // short saves
  cGameSave::impl save(argv[1]);
  cImageView::Instance();  // links the scene's record
  save.Snapshot();
  const int slots = std::atoi(argv[3]);
  ::signal(SIGCHLD, SIG_IGN);  // savers are reaped by the system

  int first = 0;
  while (::read(0, &first, sizeof first) == sizeof first) {
    int ready[2];
    if (::pipe(ready) != 0) return 1;
    const pid_t saver = ::fork();
    if (saver < 0) return 1;
    if (saver == 0) {
      // Reports follow the answer: wait until it is written.
      ::close(ready[1]);
      char byte;
      if (::read(ready[0], &byte, 1) < 0) ::_exit(1);
      for (int n = first;; ++n) {
        cGameParam::Instance()->Set("RESULT", n);
        save.Snapshot();
        save.Save(n % slots);
        if (::write(1, &n, sizeof n) != sizeof n) ::_exit(1);
      }
    }
    const int answer = -saver;
    const bool written = ::write(1, &answer, sizeof answer) == sizeof answer;
    ::close(ready[0]);
    ::close(ready[1]);
    if (!written) return 1;
  }
  return 0;
}
