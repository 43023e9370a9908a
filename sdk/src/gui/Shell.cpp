/*
 * Converts a path to a file URI with GLib and asks GIO to launch the default application for it,
 * logging any failure.
 */
#include "gui/Shell.h"

#include <gio/gio.h>

#include <ostream>

#include "debug/LogStream.h"
#include "strings/CodePage.h"

namespace sdk::gui {

bool OpenWithDesktop(const std::string& path) {
  const std::string file = strings::ToFileSystemPath(path);
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(file.c_str(), nullptr, &error);
  // A failed conversion leaves uri null and skips the launch, with error already set for the log.
  const bool opened = uri && g_app_info_launch_default_for_uri(uri, nullptr, &error);
  g_free(uri);
  if (!opened) {
    debug::log_stream() << "OpenWithDesktop: cannot open " << file << ": "
                        << (error ? error->message : "no application") << std::endl;
  }
  if (error) g_error_free(error);
  return opened;
}

}  // namespace sdk::gui
