/*
 * Tests the window wrapper over SDL: Create ties a Window object to its SDL_Window, PumpMessages
 * turns queued SDL events into Messages for the tied object's WndProc, and windows with no object
 * get default handling. Exceptions thrown by a handler are logged to "debug.txt" and the send
 * answers 0. The quit message stops a pump. A global environment moves the process into a fresh
 * temporary folder so the log lands where TempFolder::Log reads it. Each WindowTest creates a
 * 320×200 window, drops the events its creation queued and clears the record, so every test sees
 * only the messages it caused.
 */
#include <gtest/gtest.h>
#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "debug/LogStream.h"
#include "gui/Window.h"

namespace {

namespace fs = std::filesystem;
using sdk::gui::Message;
using sdk::gui::MessageResult;
using sdk::gui::MessageType;
using sdk::gui::Window;

// Runs the process in a temporary folder, where the log "debug.txt" goes.
class TempFolder : public ::testing::Environment {
 public:
  // mkdtemp replaces the XXXXXX in the buffer in place, so afterwards pattern names the created
  // folder; a null return means no folder exists and the suite stops here.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kestra_gui_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    old_ = fs::current_path();
    // Making the new folder current is what sends the relative log file "debug.txt" into dir_.
    fs::current_path(dir_);
  }
  void TearDown() override {
    // The old folder is made current again before the temporary one is removed, so the process
    // never sits in a deleted folder.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  // Flushes the log stream first, since buffered lines would otherwise be missing from the file
  // read back; gives an empty string when the file does not exist.
  static std::string Log() {
    sdk::debug::log_stream().flush();
    std::ifstream in(dir_ / "debug.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  // Static so that the static Log can reach the folder without an instance; only one TempFolder is
  // ever registered.
  static inline fs::path dir_;
  fs::path old_;
};
// gtest takes ownership of the environment and runs its SetUp before the first test and its
// TearDown after the last; the pointer is kept only so the call happens at namespace scope.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new TempFolder);

// Stores a copy of every message WndProc receives, then answers with the optional handler, or with
// DefaultProc when none is set.
struct Recorder : Window {
  std::vector<Message> seen;
  std::function<MessageResult(const Message&)> handler;
  bool tiedDuringCreate = false;

  MessageResult WndProc(const Message& m) override {
    // Checks that m_handle is already set when Create is dispatched, so the tie exists before
    // Create returns.
    if (m.type == MessageType::Create) tiedDuringCreate = m_handle == m.window;
    Message copy = m;
    // These pointers refer to data that lives only during dispatch, so the stored copy must not
    // keep them.
    copy.event = nullptr;
    copy.create = nullptr;
    seen.push_back(copy);
    if (handler) return handler(m);
    return DefaultProc(m);
  }
  // Returns the first recorded message of that type, or null; the pointer stays valid only until
  // seen grows or is cleared.
  const Message* Find(MessageType type) const {
    for (const Message& m : seen) {
      if (m.type == type) return &m;
    }
    return nullptr;
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Window::CreateOption option;
    option.title = "test";
    option.SetClientSize(320, 200);
    window.Create(option);
    handle = window.m_handle;
    ASSERT_NE(handle, nullptr);
    id = SDL_GetWindowID(handle);
    // Creating the window queues SDL events of its own; flushing them, and clearing seen, keeps
    // them out of every test's findings.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    window.seen.clear();
  }
  void TearDown() override {
    // A test may already have destroyed the window, so its ID is looked up first to avoid
    // destroying it twice.
    if (SDL_GetWindowFromID(id)) Window::DestroyWindow(handle);
  }

  Recorder window;
  SDL_Window* handle = nullptr;
  Uint32 id = 0;
};

TEST_F(WindowTest, CreateTiesAndDestroyUnties) {
  Recorder other;
  Window::CreateOption option;
  option.SetClientSize(800, 600);
  other.Create(option);
  ASSERT_FALSE(other.seen.empty());
  EXPECT_EQ(other.seen.front().type, MessageType::Create);
  EXPECT_TRUE(other.tiedDuringCreate);
  int w = 0, h = 0;
  SDL_GetWindowSize(other.m_handle, &w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(Window::FromHandle(other.m_handle), &other);

  SDL_Window* otherHandle = other.m_handle;
  // Destroy sent directly unties: m_handle becomes null and FromHandle stops finding the object,
  // yet the SDL window itself remains, hence the explicit SDL_DestroyWindow at the end.
  Window::SendMessage(otherHandle, MessageType::Destroy);
  EXPECT_EQ(other.m_handle, nullptr);
  EXPECT_EQ(Window::FromHandle(otherHandle), nullptr);
  const auto count = other.seen.size();
  Window::SendMessage(otherHandle, MessageType::User);  // nobody tied: default
  EXPECT_EQ(other.seen.size(), count);
  SDL_DestroyWindow(otherHandle);
}

// One synthetic SDL event: make fills it in for a window ID, and the other fields give the message
// type, code, value, x and y the translated message must carry.
struct EventCase {
  const char* name;
  std::function<void(SDL_Event&, Uint32 id)> make;
  MessageType type;
  std::int32_t code, value, x, y;
};

TEST_F(WindowTest, EventsBecomeMessagesOfTheirWindow) {
  // For example the wheel case sets wheel.y to -2 and expects a Wheel message with value -2 and
  // code, x and y all 0; focus gained becomes Activate with code 1.
  const EventCase cases[] = {
      {"key", [](SDL_Event& e, Uint32 id) {
         e.type = SDL_KEYDOWN; e.key.windowID = id;
         e.key.keysym.sym = SDLK_a; e.key.keysym.mod = KMOD_LALT;
       }, MessageType::KeyDown, SDLK_a, 0, 0, 0},
      {"key up", [](SDL_Event& e, Uint32 id) {
         e.type = SDL_KEYUP; e.key.windowID = id; e.key.keysym.sym = SDLK_RETURN;
       }, MessageType::KeyUp, SDLK_RETURN, 0, 0, 0},
      {"button", [](SDL_Event& e, Uint32 id) {
         e.type = SDL_MOUSEBUTTONDOWN; e.button.windowID = id;
         e.button.button = SDL_BUTTON_LEFT; e.button.x = 10; e.button.y = 20;
       }, MessageType::ButtonDown, SDL_BUTTON_LEFT, 0, 10, 20},
      {"motion", [](SDL_Event& e, Uint32 id) {
         e.type = SDL_MOUSEMOTION; e.motion.windowID = id; e.motion.x = 5; e.motion.y = 7;
       }, MessageType::MouseMove, 0, 0, 5, 7},
      {"wheel", [](SDL_Event& e, Uint32 id) {
         e.type = SDL_MOUSEWHEEL; e.wheel.windowID = id; e.wheel.y = -2;
       }, MessageType::Wheel, 0, -2, 0, 0},
      {"focus", [](SDL_Event& e, Uint32 id) {
         e.type = SDL_WINDOWEVENT; e.window.windowID = id;
         e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
       }, MessageType::Activate, 1, 0, 0, 0},
      {"paint", [](SDL_Event& e, Uint32 id) {
         e.type = SDL_WINDOWEVENT; e.window.windowID = id;
         e.window.event = SDL_WINDOWEVENT_EXPOSED;
       }, MessageType::Paint, 0, 0, 0, 0},
      {"move", [](SDL_Event& e, Uint32 id) {
         e.type = SDL_WINDOWEVENT; e.window.windowID = id;
         e.window.event = SDL_WINDOWEVENT_MOVED; e.window.data1 = 30; e.window.data2 = 40;
       }, MessageType::Move, 0, 0, 30, 40},
      {"joystick axis, no window", [](SDL_Event& e, Uint32) {
         // Joystick events name no window, yet the checks below still expect the message on the
         // test's window.
         e.type = SDL_JOYAXISMOTION; e.jaxis.axis = 1; e.jaxis.value = -32768;
       }, MessageType::JoyAxis, 1, -32768, 0, 0},
      {"joystick button, no window", [](SDL_Event& e, Uint32) {
         e.type = SDL_JOYBUTTONDOWN; e.jbutton.button = 3;
       }, MessageType::JoyButtonDown, 3, 0, 0, 0},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.name);
    window.seen.clear();
    // Zero-initialised so every field a case leaves unset reads as 0.
    SDL_Event event{};
    c.make(event, id);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_TRUE(sdk::gui::PumpMessages());
    const Message* m = window.Find(c.type);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->window, handle);
    EXPECT_EQ(m->code, c.code);
    EXPECT_EQ(m->value, c.value);
    EXPECT_EQ(m->x, c.x);
    EXPECT_EQ(m->y, c.y);
    if (c.type == MessageType::KeyDown) {
      // The event holds left Alt only; KMOD_ALT covers either Alt key, so the bit test passes.
      EXPECT_TRUE(m->modifiers & KMOD_ALT);
    }
    // IsMouse must hold for exactly the button, motion and wheel cases and for none of the others.
    EXPECT_EQ(m->IsMouse(), c.type == MessageType::ButtonDown ||
                                c.type == MessageType::MouseMove ||
                                c.type == MessageType::Wheel);
  }
}

TEST_F(WindowTest, CloseDestroysTheWindowByDefault) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = id;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&event);
  EXPECT_TRUE(sdk::gui::PumpMessages());
  // With no handler set, DefaultProc answers Close by destroying the window, which dispatches
  // Destroy, unties the object and removes the SDL window.
  ASSERT_NE(window.Find(MessageType::Close), nullptr);
  EXPECT_NE(window.Find(MessageType::Destroy), nullptr);
  EXPECT_EQ(window.m_handle, nullptr);
  EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
}

TEST_F(WindowTest, HandlerExceptionsAreLoggedAndAnsweredByDefault) {
  window.handler = [](const Message& m) -> MessageResult {
    if (m.code == 1) throw std::runtime_error("boom");
    if (m.code == 2) throw 7;
    return 5;
  };
  // A std::exception and a thrown int are both caught and answered with 0, each with its own log
  // line; the third send shows dispatch still works afterwards.
  EXPECT_EQ(Window::SendMessage(handle, MessageType::User, 1), 0);
  EXPECT_EQ(Window::SendMessage(handle, MessageType::User, 2), 0);
  EXPECT_EQ(Window::SendMessage(handle, MessageType::User, 0), 5);  // the loop goes on
  const std::string log = TempFolder::Log();
  EXPECT_NE(log.find("ERROR: std::runtime_error(boom)\n\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Unknown Exception\n"), std::string::npos) << log;

  // A throwing Destroy handler keeps the tie; destroying the window still
  // leaves the object without a dangling handle.
  window.handler = [](const Message& m) -> MessageResult {
    if (m.type == MessageType::Destroy) throw std::runtime_error("no");
    return 0;
  };
  Window::SendMessage(handle, MessageType::Destroy);
  EXPECT_EQ(window.m_handle, handle);
  EXPECT_EQ(Window::FromHandle(handle), &window);
  Window::DestroyWindow(handle);
  EXPECT_EQ(window.m_handle, nullptr);
  EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
}

TEST_F(WindowTest, QuitStopsThePumpAndLeavesLaterEventsQueued) {
  // The quit is posted before the key event, so the first pump stops at the quit and returns false
  // with the key still queued; the second pump delivers it.
  sdk::gui::PostQuitMessage();
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.windowID = id;
  event.key.keysym.sym = SDLK_b;
  SDL_PushEvent(&event);
  EXPECT_FALSE(sdk::gui::PumpMessages());
  EXPECT_EQ(window.Find(MessageType::KeyDown), nullptr);
  EXPECT_TRUE(sdk::gui::PumpMessages());
  EXPECT_NE(window.Find(MessageType::KeyDown), nullptr);
}

TEST_F(WindowTest, WindowsWithoutObjectGetDefaultHandling) {
  // A window nobody tied, and a window whose object is gone.
  SDL_Window* bare = SDL_CreateWindow("", 0, 0, 10, 10, SDL_WINDOW_HIDDEN);
  ASSERT_NE(bare, nullptr);
  const Uint32 bareId = SDL_GetWindowID(bare);
  SDL_Window* orphan = nullptr;
  {
    // gone is destroyed at the end of this block, which unties it while its SDL window stays open,
    // giving a window with no live object.
    Recorder gone;
    Window::CreateOption option;
    gone.Create(option);
    orphan = gone.m_handle;
  }
  EXPECT_EQ(Window::FromHandle(orphan), nullptr);
  const Uint32 orphanId = SDL_GetWindowID(orphan);
  // Each window gets an Exposed and then a Close; with no object, default handling destroys both,
  // and the test's own window records nothing.
  for (Uint32 target : {bareId, orphanId}) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = target;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&event);
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
  }
  EXPECT_TRUE(sdk::gui::PumpMessages());
  EXPECT_EQ(SDL_GetWindowFromID(bareId), nullptr);
  EXPECT_EQ(SDL_GetWindowFromID(orphanId), nullptr);
  EXPECT_TRUE(window.seen.empty());
}

}  // namespace
