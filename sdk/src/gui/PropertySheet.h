// A modal property sheet: a dialog with a notebook of pages and OK and
// Cancel. A page is built from its template when its tab is first shown;
// its handler then gets Init, and a Timer every 500 ms until the sheet
// closes. OK sends Apply to every page that was built, in page order; Cancel
// or closing sends Reset to them. Errors thrown by a handler are written to
// the diagnostic log and the sheet goes on. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "gui/Control.h"
#include "gui/DialogTemplate.h"

namespace sdk::gui {

enum class PageEvent { Init, Command, Notify, HScroll, Timer, Apply, Reset };

// Notification codes of Command and Notify.
inline constexpr int kButtonClicked = 0;      // a button pressed or a check box toggled
inline constexpr int kSelectionChanged = 1;   // a drop-down list's choice changed
inline constexpr int kItemChanged = -101;     // a list row changed
// State bits of a list row in Notify: the check box image.
inline constexpr unsigned kStateImageMask = 0xF000;
inline constexpr unsigned kStateUnchecked = 0x1000;
inline constexpr unsigned kStateChecked = 0x2000;

struct PageMessage {
  PageEvent event = PageEvent::Init;
  int id = 0;     // Command, Notify: the control
  int code = 0;   // Command, Notify: the notification code
  int item = -1;  // Notify: the row
  unsigned oldState = 0, newState = 0;  // Notify: the row's state bits before and after
};

// What a page does with its messages.
class PropertyPage {
 public:
  // `controls` holds the page's widgets by id. Returns true when the page
  // reports itself changed.
  virtual bool OnPageMessage(const ControlPage& controls, const PageMessage& message) = 0;

 protected:
  ~PropertyPage() = default;
};

class PropertySheet {
 public:
  struct page_t {
    const dialog_template_t* dialog;
    PropertyPage* handler;  // not owned
  };

  // `caption` is CP936.
  PropertySheet(const char* caption, std::vector<page_t> pages);
  ~PropertySheet();
  PropertySheet(const PropertySheet&) = delete;
  PropertySheet& operator=(const PropertySheet&) = delete;

  // Shows the sheet with its first page above `owner` (may be null) until
  // the player answers; true for OK. Without a display the sheet answers
  // Cancel (logged by GtkHost) and no page is built. Runs once.
  bool Run(WindowHandle owner);

  // The number of pages.
  int PageCount() const;
  // Shows tab `index`, building its page the first time; nothing for an index
  // outside the sheet.
  void ShowPage(int index);
  // Whether page `index` was built.
  bool IsCreated(int index) const;
  // The widget `id` of page `index`; null when the page is not built or has
  // no such control.
  WidgetHandle Item(int index, int id) const;
  // Whether a page reported itself changed since the sheet opened.
  bool IsChanged() const;
  // Sends one Timer to every page built (tests; the sheet's own timers do not
  // run while a run hook drives it).
  void TickTimers();

  // Replaces the player (tests): Run builds the sheet and its first page,
  // calls `hook` instead of waiting for an answer, and takes its result as
  // OK (true) or Cancel. An empty function restores the player.
  using run_hook_t = std::function<bool(PropertySheet& sheet)>;
  static void SetRunHook(run_hook_t hook);

  struct impl;

 private:
  std::unique_ptr<impl> m;
};

}  // namespace sdk::gui
