// Answers the GTK dialogs that the code under test runs, from a GLib timeout
// in the dialog's own main loop, as a player would (tests under Xvfb):
//
//   kestra_test::DialogAnswer answer;
//   answer.Start("the open dialog", [&](GtkDialog* shown) {
//     return kestra_test::AcceptFile(shown, file, false);
//   });
//   dialog.Open(owner, path);
//
// `act` is called at every tick while a dialog is on the screen, with the
// newest such dialog, and returns true once it has answered it. It waits on
// the dialog's state, never on time; the wait is bounded all the same: a
// dialog still unanswered kLimitSeconds after Start fails the test, naming
// what was waited for, and is cancelled, so the code under test returns.
// Main thread only.
#pragma once

#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace kestra_test {

class DialogAnswer {
 public:
  using act_t = std::function<bool(GtkDialog* shown)>;

  // Milliseconds between two looks at the screen.
  static constexpr unsigned kTickMs = 20;
  // The longest wait for an answer, far above the slowest loaded run.
  static constexpr int kLimitSeconds = 120;

  DialogAnswer() = default;
  DialogAnswer(const DialogAnswer&) = delete;
  DialogAnswer& operator=(const DialogAnswer&) = delete;
  ~DialogAnswer() { Stop(); }

  // Answers the coming dialogs with `act` until it returns true; replaces an
  // answer not given yet.
  void Start(std::string what, act_t act) {
    Stop();
    what_ = std::move(what);
    act_ = std::move(act);
    deadline_ = g_get_monotonic_time() + std::int64_t(kLimitSeconds) * G_USEC_PER_SEC;
    timer_ = g_timeout_add(kTickMs, &DialogAnswer::OnTick, this);
  }
  // Gives up an answer not given yet.
  void Stop() {
    if (timer_) g_source_remove(timer_);
    timer_ = 0;
  }
  // True while the answer is still to be given.
  bool Waiting() const { return timer_ != 0; }

  // The newest dialog on the screen; null for none.
  static GtkDialog* Shown() {
    GtkDialog* found = nullptr;
    GList* windows = gtk_window_list_toplevels();  // oldest first
    for (GList* w = windows; w; w = w->next)
      if (GTK_IS_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) found = GTK_DIALOG(w->data);
    g_list_free(windows);
    return found;
  }

 private:
  static gboolean OnTick(gpointer data) {
    auto* self = static_cast<DialogAnswer*>(data);
    GtkDialog* shown = Shown();
    if (g_get_monotonic_time() > self->deadline_) {
      ADD_FAILURE() << "no answer to " << self->what_ << " within " << kLimitSeconds << " s ("
                    << (shown ? "a dialog is shown: cancelled" : "no dialog was shown") << ")";
      if (shown) gtk_dialog_response(shown, GTK_RESPONSE_CANCEL);
    } else if (!shown || !self->act_(shown)) {
      return G_SOURCE_CONTINUE;
    }
    self->timer_ = 0;
    return G_SOURCE_REMOVE;
  }

  std::string what_;
  act_t act_;
  std::int64_t deadline_ = 0;
  guint timer_ = 0;
};

// Puts `file` into a shown file chooser (for saving: its folder and its name)
// and accepts it once the chooser holds it; false until then, or when `shown`
// is no file chooser. The chooser loads folders in the background.
inline bool AcceptFile(GtkDialog* shown, const std::filesystem::path& file, bool save) {
  if (!GTK_IS_FILE_CHOOSER(shown)) return false;
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(shown);
  g_autofree gchar* held = gtk_file_chooser_get_filename(chooser);
  if (!held || std::filesystem::path(held) != file) {
    if (save) {
      gtk_file_chooser_set_current_folder(chooser, file.parent_path().c_str());
      gtk_file_chooser_set_current_name(chooser, file.filename().c_str());
    } else {
      gtk_file_chooser_set_filename(chooser, file.c_str());
    }
    g_free(held);
    held = gtk_file_chooser_get_filename(chooser);
    if (!held || std::filesystem::path(held) != file) return false;
  }
  gtk_dialog_response(shown, GTK_RESPONSE_ACCEPT);
  return true;
}

}  // namespace kestra_test
