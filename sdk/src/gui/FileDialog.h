// The desktop's file dialog (GtkFileChooserDialog) for saving or opening one
// file. Its user fills the fields, then calls Save or Open:
//
//   sdk::gui::FileDialog dialog;
//   dialog.title = "...";
//   dialog.defaultExtension = "sav";
//   dialog.filterNames = {"... (*.sav)"};
//   dialog.filterPatterns = {"*.sav"};
//   std::string path = "chapter.sav";
//   if (dialog.Save(cMainWindow::GetHandle(), path)) write(path);
//
// Paths and texts are in the system code page (CP936); a path goes to the
// chooser through strings::ToFileSystemPath and comes back through
// strings::FromFileSystem, so any folder the player picks is kept exactly. A
// path holds at most kMaxPath bytes. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "gui/Message.h"

namespace sdk::gui {

class FileDialog {
 public:
  // The longest path, in bytes, that goes into or comes out of a dialog.
  static constexpr std::size_t kMaxPath = 4095;

  std::string title;
  // Added, after a ".", to a chosen name that has no extension; empty: none.
  std::string defaultExtension;
  // One name per filter, with its patterns at the same index ("*.sav", or
  // several joined by ";"). Patterns beyond the names' count are not used; a
  // name without a pattern is left out.
  std::vector<std::string> filterNames;
  std::vector<std::string> filterPatterns;

  // The save dialog, starting at `path` (its folder and name). A chosen file
  // that exists is replaced only when the player says so. True with `path` set
  // to the chosen file; false when cancelled, when no dialog can be shown, or
  // when the chosen path is longer than kMaxPath (logged); `path` is then
  // unchanged. A starting path longer
  // than kMaxPath is not offered: the dialog starts empty.
  bool Save(WindowHandle owner, std::string& path) const;
  // The open dialog: the same, except that the chosen file must exist.
  bool Open(WindowHandle owner, std::string& path) const;

  enum class Mode { Save, Open };
  // Replaces the dialogs with a function (tests), which gets the dialog and
  // the path and answers as the dialog would; its path is checked like a
  // chosen one. An empty function restores the dialogs.
  using hook_t = std::function<bool(Mode mode, const FileDialog& dialog, std::string& path)>;
  static void SetHook(hook_t hook);

 private:
  bool Run(Mode mode, WindowHandle owner, std::string& path) const;
};

}  // namespace sdk::gui
