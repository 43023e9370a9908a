/*
 * Runs a save or open file dialog for a FileDialog's fields, or a test hook in its place, and
 * returns the chosen path in the system code page. Run limits the starting path to kMaxPath, then
 * asks either the hook or RunChooser, which builds a GtkFileChooserDialog, adds its filters and
 * start place, and reads the answer through NoteAnswer. A save answer gets the default extension,
 * and an existing file needs a Yes; a No reopens the chooser at that name. The result is checked
 * against kMaxPath again before `path` is written.
 */
#include "gui/FileDialog.h"

#include <gtk/gtk.h>

#include <ostream>

#include "debug/LogStream.h"
#include "gui/GtkHost.h"
#include "gui/MessageBox.h"
#include "strings/CodePage.h"

namespace sdk::gui {

namespace {

// A function-local static built on first use; while it holds an empty function, Run shows the real
// dialogs.
FileDialog::hook_t& Hook() {
  static FileDialog::hook_t hook;
  return hook;
}

const char* ModeName(FileDialog::Mode mode) {
  return mode == FileDialog::Mode::Save ? "FileDialog::Save" : "FileDialog::Open";
}

// Frees a g_malloc'ed string on leaving.
struct g_string_t {
  gchar* text = nullptr;
  ~g_string_t() { g_free(text); }
};

// Names and patterns are paired by index up to the shorter list. A pattern string is cut at each
// ';' and empty pieces are skipped, so "*.sav;;*.bak" adds "*.sav" and "*.bak"; looping while
// start <= size still adds a last piece that has no trailing ';'.
void AddFilters(GtkFileChooser* chooser, const FileDialog& dialog) {
  for (std::size_t i = 0; i < dialog.filterNames.size() && i < dialog.filterPatterns.size(); ++i) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, strings::ToUtf8(dialog.filterNames[i]).c_str());
    const std::string patterns = strings::ToUtf8(dialog.filterPatterns[i]);
    for (std::size_t start = 0; start <= patterns.size();) {
      std::size_t end = patterns.find(';', start);
      if (end == std::string::npos) end = patterns.size();
      if (end > start) gtk_file_filter_add_pattern(filter, patterns.substr(start, end - start).c_str());
      start = end + 1;
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// Starts the chooser at `path` (file-system bytes): its folder, and for saving
// its name.
void Preset(GtkFileChooser* chooser, FileDialog::Mode mode, const std::string& path) {
  if (path.empty()) return;
  // A bare name such as "chapter.sav" has the folder ".", which is not applied, so the chooser
  // keeps its own starting folder.
  g_string_t folder{g_path_get_dirname(path.c_str())};
  g_string_t name{g_path_get_basename(path.c_str())};
  if (g_file_test(folder.text, G_FILE_TEST_IS_DIR) && std::string(folder.text) != ".")
    gtk_file_chooser_set_current_folder(chooser, folder.text);
  if (mode == FileDialog::Mode::Save) {
    // The name field takes text; a name that is not UTF-8 is chosen as a file.
    if (g_utf8_validate(name.text, -1, nullptr)) {
      gtk_file_chooser_set_current_name(chooser, name.text);
    } else {
      gtk_file_chooser_set_filename(chooser, path.c_str());
    }
  } else if (g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) {
    gtk_file_chooser_set_filename(chooser, path.c_str());
  }
}

// The chosen name with the default extension when it has none.
std::string WithExtension(const std::string& path, const std::string& extension) {
  // A dot counts only after the last '/': with "sav", "/saves/chapter" and "/a.b/chapter" gain
  // ".sav", while "/saves/chapter.bak" is returned as it is.
  if (extension.empty()) return path;
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return path;
  return path + "." + extension;
}

bool ConfirmReplace(WindowHandle owner, const std::string& title, const std::string& path) {
  g_string_t name{g_path_get_basename(path.c_str())};
  const std::string text =
      "\"" + strings::FromFileSystem(name.text) + "\" already exists. Replace it?";
  return ShowMessageBox(owner, text, title, MessageBoxKind::YesNo) == MessageBoxAnswer::Yes;
}

// Notes the file the chooser holds when it is accepted (file-system bytes;
// `data` is a std::string), and nothing for any other answer. Read at the answer itself:
// a chooser still loading a folder changes its selection afterwards, before
// the dialog's loop returns.
void NoteAnswer(GtkDialog* dialog, int response, gpointer data) {
  // Cleared first so that a cancel or a closed window leaves an empty answer, which RunChooser
  // reads as cancelled.
  auto& answer = *static_cast<std::string*>(data);
  answer.clear();
  if (response != GTK_RESPONSE_ACCEPT) return;
  g_string_t file{gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))};
  if (file.text) answer = file.text;
}

// Runs the chooser until the player picks a file (true, `chosen` in file-system
// bytes) or cancels (false).
bool RunChooser(const FileDialog& dialog, FileDialog::Mode mode, WindowHandle owner,
                const std::string& start, std::string& chosen) {
  std::string current = start;
  // Each pass builds a fresh chooser; only a declined replacement loops, and the next chooser
  // starts at the refused name.
  for (;;) {
    const bool save = mode == FileDialog::Mode::Save;
    GtkWidget* widget = gtk_file_chooser_dialog_new(
        strings::ToUtf8(dialog.title).c_str(), nullptr,
        save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
        GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(widget);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(widget), GTK_RESPONSE_ACCEPT);
    AddFilters(chooser, dialog);
    Preset(chooser, mode, current);
    std::string name;
    const gulong noted = g_signal_connect(widget, "response", G_CALLBACK(NoteAnswer), &name);
    // A run that ends without an accept, a quit signal for example, empties whatever the handler
    // noted.
    if (GtkHost::Run(widget, owner) != GTK_RESPONSE_ACCEPT) name.clear();
    // Removed before the widget is destroyed, since the handler holds the address of this pass's
    // local `name`.
    g_signal_handler_disconnect(widget, noted);
    gtk_widget_destroy(widget);
    if (name.empty()) return false;
    if (!save) {
      // A name that is not a regular file, such as a folder, cancels the open instead of reopening
      // the chooser.
      if (!g_file_test(name.c_str(), G_FILE_TEST_IS_REGULAR)) return false;
      chosen = name;
      return true;
    }
    name = WithExtension(name, strings::ToUtf8(dialog.defaultExtension));
    // A name that does not exist is taken at once; an existing one only when the player answers
    // Yes.
    if (!g_file_test(name.c_str(), G_FILE_TEST_EXISTS) || ConfirmReplace(owner, dialog.title, name)) {
      chosen = name;
      return true;
    }
    current = name;
  }
}

}  // namespace

void FileDialog::SetHook(hook_t hook) { Hook() = std::move(hook); }

bool FileDialog::Save(WindowHandle owner, std::string& path) const { return Run(Mode::Save, owner, path); }

bool FileDialog::Open(WindowHandle owner, std::string& path) const { return Run(Mode::Open, owner, path); }

bool FileDialog::Run(Mode mode, WindowHandle owner, std::string& path) const {
  // The hook gets this copy and writes its answer back into it; `path` itself changes only at the
  // end, after the length check.
  std::string start = path.size() <= kMaxPath ? path : std::string();
  std::string chosen;  // CP936
  if (Hook()) {
    if (!Hook()(mode, *this, start)) return false;
    chosen = start;
  } else {
    if (!GtkHost::Open()) {
      debug::log_stream() << ModeName(mode) << ": no dialog without a display: cancelled" << std::endl;
      return false;
    }
    std::string native;
    if (!RunChooser(*this, mode, owner, strings::ToFileSystemPath(start), native)) return false;
    chosen = strings::FromFileSystem(native);
  }
  if (chosen.size() > kMaxPath) {
    debug::log_stream() << ModeName(mode) << ": a path of " << chosen.size() << " bytes is longer than "
                        << kMaxPath << ": refused" << std::endl;
    return false;
  }
  path = chosen;
  return true;
}

}  // namespace sdk::gui
