// The dialog layer where no dialog can be seen: the game windows' ticks while
// a dialog runs, no display, and the bounds of dialog paths. The real dialogs
// are tested under Xvfb (gtk_dialog_test.cpp).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "debug/LogStream.h"
#include "gui/FileDialog.h"
#include "gui/GtkHost.h"
#include "gui/MessageBox.h"
#include "gui/Window.h"

namespace {

using sdk::gui::FileDialog;
using sdk::gui::GtkHost;
using sdk::gui::Message;
using sdk::gui::MessageResult;
using sdk::gui::MessageType;

std::string LogText() {
  sdk::debug::log_stream().flush();
  std::ifstream in("debug.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Counter : sdk::gui::Window {
  std::vector<MessageType> seen;
  MessageResult WndProc(const Message& m) override {
    seen.push_back(m.type);
    return 0;  // a close request is not taken by default handling here
  }
  int Count(MessageType type) const { return int(std::count(seen.begin(), seen.end(), type)); }
};

void Push(Uint32 type, Uint32 window, Uint8 windowEvent = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_WINDOWEVENT) {
    e.window.windowID = window;
    e.window.event = windowEvent;
  } else if (type == SDL_KEYDOWN) {
    e.key.windowID = window;
    e.key.keysym.sym = SDLK_RETURN;
  } else if (type == SDL_MOUSEBUTTONDOWN) {
    e.button.windowID = window;
    e.button.button = SDL_BUTTON_LEFT;
  } else if (type == SDL_MOUSEWHEEL) {
    e.wheel.windowID = window;
    e.wheel.y = 1;
  }
  SDL_PushEvent(&e);
}

// While a dialog runs, the game window is exposed and answers; the player's
// input of that time never reaches it, neither then nor after the dialog.
TEST(GtkHost, WindowEventsAreAnsweredAndInputIsDroppedWhileADialogRuns) {
  Counter window;
  sdk::gui::Window::CreateOption option;
  option.SetClientSize(64, 48);
  window.Create(option);
  const Uint32 id = SDL_GetWindowID(window.GetHandle());
  sdk::gui::PumpMessages();
  window.seen.clear();

  Push(SDL_KEYDOWN, id);
  Push(SDL_WINDOWEVENT, id, SDL_WINDOWEVENT_EXPOSED);
  Push(SDL_MOUSEBUTTONDOWN, id);
  Push(SDL_WINDOWEVENT, id, SDL_WINDOWEVENT_CLOSE);
  Push(SDL_MOUSEWHEEL, id);
  sdk::gui::PostQuitMessage();  // the program's own message stays queued
  GtkHost::KeepWindowsAlive();
  EXPECT_EQ(window.Count(MessageType::Paint), 1);
  EXPECT_EQ(window.Count(MessageType::Close), 0);

  Push(SDL_KEYDOWN, id);  // arrives after the last tick, before the close
  GtkHost::DropInput();
  EXPECT_FALSE(sdk::gui::PumpMessages());  // the quit message
  EXPECT_TRUE(sdk::gui::PumpMessages());
  for (MessageType input : {MessageType::KeyDown, MessageType::ButtonDown, MessageType::Wheel})
    EXPECT_EQ(window.Count(input), 0) << int(input);
  sdk::gui::Window::DestroyWindow(window.GetHandle());
}

TEST(GtkHost, WithoutADisplayDialogsAnswerCancelAndSayWhy) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");

  FileDialog dialog;
  dialog.defaultExtension = "sav";
  std::string path = "keep.sav";
  EXPECT_FALSE(dialog.Save(nullptr, path));
  EXPECT_FALSE(dialog.Open(nullptr, path));
  EXPECT_EQ(path, "keep.sav");
  EXPECT_EQ(sdk::gui::ShowMessageBox(nullptr, "?", "t", sdk::gui::MessageBoxKind::YesNo),
            sdk::gui::MessageBoxAnswer::Failed);
  const std::string log = LogText();
  EXPECT_NE(log.find("GtkHost::Open: GTK cannot open a display (DISPLAY=unset"), std::string::npos) << log;
  EXPECT_NE(log.find("FileDialog::Save: no dialog without a display"), std::string::npos) << log;
  EXPECT_NE(log.find("FileDialog::Open: no dialog without a display"), std::string::npos) << log;
  if (display) setenv("DISPLAY", saved.c_str(), 1);
}

// A path goes into a dialog and comes out of it only within 4095 bytes.
TEST(FileDialog, PathsAreCopiedWithinBounds) {
  const std::string longest(4095, 'a'), tooLong(4096, 'b');
  const struct {
    std::string start, answer;
    bool accepted;
    std::string offered;  // what the dialog starts with
  } cases[] = {
      {"slot.sav", "/tmp/x.sav", true, "slot.sav"},
      {longest, "y.sav", true, longest},
      {tooLong, "y.sav", true, ""},
      {"slot.sav", longest, true, "slot.sav"},
      {"slot.sav", tooLong, false, "slot.sav"},
  };
  FileDialog dialog;
  for (const auto& c : cases) {
    std::string offered;
    FileDialog::SetHook([&](FileDialog::Mode, const FileDialog&, std::string& path) {
      offered = path;
      path = c.answer;
      return true;
    });
    std::string path = c.start;
    EXPECT_EQ(dialog.Save(nullptr, path), c.accepted) << c.start.size() << " " << c.answer.size();
    EXPECT_EQ(path, c.accepted ? c.answer : c.start);
    EXPECT_EQ(offered, c.offered);
  }
  FileDialog::SetHook([](FileDialog::Mode, const FileDialog&, std::string& path) {
    path = "changed";
    return false;
  });
  std::string path = "kept";
  EXPECT_FALSE(dialog.Open(nullptr, path));
  EXPECT_EQ(path, "kept");
  FileDialog::SetHook(nullptr);
}

}  // namespace
