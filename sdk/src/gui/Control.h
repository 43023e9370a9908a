// Wrappers over the GTK widgets of a dialog page. A page builds its widgets and
// registers each under a numeric id (ControlPage); a wrapper attaches to the
// widget of an id when the widget is of the wrapper's kind, and fills and
// reads it. A wrapper never creates, destroys or detaches a widget: the
// dialog owns them, and a wrapper's handle is valid while the dialog lives.
// Texts are in the system code page (CP936); GTK gets them as UTF-8.
//
// An unattached wrapper (missing id, or a widget of another kind) does nothing
// and answers 0, false or "" (ComboBox and TrackBar as their own comments
// say). Main thread only, after GtkHost::Open.
//
//   sdk::gui::ControlPage page;
//   page.Add(1001, gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, 0, 1, 1));
//   sdk::gui::TrackBar speed;
//   speed.Attach(page, 1001);
//   speed.SetRange(10);
//   speed.SetPos(4);
#pragma once

#include <map>
#include <string>

#include "gui/GtkHost.h"

namespace sdk::gui {

// The widgets of one dialog page by id. Not owned.
class ControlPage {
 public:
  // Registers `widget` under `id`, replacing an earlier one of that id.
  void Add(int id, WidgetHandle widget);
  // The widget of `id`, null when none.
  WidgetHandle Item(int id) const;

 private:
  std::map<int, WidgetHandle> items_;
};

class Control {
 public:
  // Which widgets a wrapper accepts.
  using accepts_t = bool (*)(WidgetHandle widget);

  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // Takes the widget registered under `id` when it is of this wrapper's kind,
  // then OnAttach. Otherwise nothing: the handle keeps its value.
  void Attach(const ControlPage& page, int id);
  bool IsAttached() const { return m_handle != nullptr; }
  WidgetHandle GetHandle() const { return m_handle; }

  // The widget's text: a label's text, a check box's label, a combo box's
  // selected item; "" for the others and when unattached.
  std::string GetText() const;
  // Sets a label's text or a check box's label.
  void SetText(const char* text);
  // Lets the widget take input and draws it normally, or greys it out.
  void Enable(bool on);
  // False when greyed out or unattached.
  bool IsEnabled() const;

 protected:
  explicit Control(accepts_t accepts) : m_accepts(accepts) {}
  ~Control() = default;
  // Called right after a successful attach.
  virtual void OnAttach() {}

  WidgetHandle m_handle = nullptr;

 private:
  accepts_t m_accepts;
};

// A text label (GtkLabel).
class StaticLabel : public Control {
 public:
  StaticLabel();
};

// A check box (GtkCheckButton). SetCheck and GetCheck stand for the button
// messages that set and read its state.
class CheckBox : public Control {
 public:
  CheckBox();
  void SetCheck(bool on);
  bool GetCheck() const;
};

}  // namespace sdk::gui
