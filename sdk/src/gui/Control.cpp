/*
 * Implements the page registry and the shared widget wrapper. ControlPage maps ids to widgets, and
 * Attach takes a widget when the wrapper's kind predicate accepts it. The text methods convert
 * between the system code page and GTK's UTF-8. Subclasses supply only the predicate and their own
 * widget calls.
 */
#include "gui/Control.h"

#include <gtk/gtk.h>

#include "strings/CodePage.h"

namespace sdk::gui {

namespace {

bool IsLabel(WidgetHandle widget) { return GTK_IS_LABEL(widget); }
bool IsCheckButton(WidgetHandle widget) { return GTK_IS_CHECK_BUTTON(widget); }

}  // namespace

void ControlPage::Add(int id, WidgetHandle widget) { items_[id] = widget; }

WidgetHandle ControlPage::Item(int id) const {
  const auto it = items_.find(id);
  // find is used rather than operator[], so a lookup never adds an id.
  return it == items_.end() ? nullptr : it->second;
}

void Control::Attach(const ControlPage& page, int id) {
  WidgetHandle item = page.Item(id);
  if (!item || !m_accepts(item)) return;
  m_handle = item;
  OnAttach();
}

std::string Control::GetText() const {
  const char* text = nullptr;
  gchar* owned = nullptr;
  if (!m_handle) return std::string();
  if (GTK_IS_LABEL(m_handle)) {
    text = gtk_label_get_text(GTK_LABEL(m_handle));
  } else if (GTK_IS_BUTTON(m_handle)) {
    text = gtk_button_get_label(GTK_BUTTON(m_handle));
  } else if (GTK_IS_COMBO_BOX(m_handle)) {
    GtkTreeIter iter;
    if (gtk_combo_box_get_active_iter(GTK_COMBO_BOX(m_handle), &iter)) {
      // Unlike the label and button strings, this copy is newly allocated and is freed below;
      // g_free ignores null.
      gtk_tree_model_get(gtk_combo_box_get_model(GTK_COMBO_BOX(m_handle)), &iter, 0, &owned, -1);
      text = owned;
    }
  }
  std::string result = text ? strings::FromUtf8(text) : std::string();
  g_free(owned);
  return result;
}

void Control::SetText(const char* text) {
  if (!m_handle || !text) return;
  const std::string utf8 = strings::ToUtf8(text);
  if (GTK_IS_LABEL(m_handle)) {
    gtk_label_set_text(GTK_LABEL(m_handle), utf8.c_str());
  } else if (GTK_IS_BUTTON(m_handle)) {
    gtk_button_set_label(GTK_BUTTON(m_handle), utf8.c_str());
  }
}

void Control::Enable(bool on) {
  if (m_handle) gtk_widget_set_sensitive(m_handle, on);
}

// This reads the widget's own flag, so an insensitive parent does not make it false.
bool Control::IsEnabled() const { return m_handle && gtk_widget_get_sensitive(m_handle); }

StaticLabel::StaticLabel() : Control(IsLabel) {}

CheckBox::CheckBox() : Control(IsCheckButton) {}

void CheckBox::SetCheck(bool on) {
  if (m_handle) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(m_handle), on);
}

bool CheckBox::GetCheck() const {
  return m_handle && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(m_handle));
}

}  // namespace sdk::gui
