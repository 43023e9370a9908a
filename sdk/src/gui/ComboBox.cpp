/*
 * Wraps a GtkComboBox whose model is a two-column list store holding a UTF-8 text and an integer
 * data value. OnAttach installs the store and a text renderer. The add, select and query methods
 * then address rows by index, and ItemData reads a row's data column for SelectData and
 * GetCurData. Every method checks the handle first, either directly or through GetCount.
 */
#include "gui/ComboBox.h"

#include <gtk/gtk.h>

#include "strings/CodePage.h"

namespace sdk::gui {

namespace {

// Column 0 is also the column Control::GetText reads for the selected item.
enum { kTextColumn, kDataColumn };

bool IsComboBox(WidgetHandle widget) { return GTK_IS_COMBO_BOX(widget); }

GtkListStore* Store(WidgetHandle combo) {
  return GTK_LIST_STORE(gtk_combo_box_get_model(GTK_COMBO_BOX(combo)));
}

// Data of item `index`; false when there is none.
bool ItemData(WidgetHandle combo, int index, int& data) {
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
  GtkTreeIter iter;
  if (index < 0 || !gtk_tree_model_iter_nth_child(model, &iter, nullptr, index)) return false;
  gint value = 0;
  gtk_tree_model_get(model, &iter, kDataColumn, &value, -1);
  data = value;
  return true;
}

}  // namespace

ComboBox::ComboBox() : Control(IsComboBox) {}

void ComboBox::OnAttach() {
  GtkListStore* store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_INT);
  gtk_combo_box_set_model(GTK_COMBO_BOX(m_handle), GTK_TREE_MODEL(store));
  // The combo box holds its own reference to the store, so this one is dropped.
  g_object_unref(store);
  GtkCellLayout* layout = GTK_CELL_LAYOUT(m_handle);
  GList* cells = gtk_cell_layout_get_cells(layout);
  // A renderer is added only when the widget has none, so attaching again adds no second text
  // column.
  if (!cells) {
    // An item too long for the box is cut with an ellipsis, the box keeps its width.
    GtkCellRenderer* text = gtk_cell_renderer_text_new();
    g_object_set(text, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
    gtk_cell_layout_pack_start(layout, text, TRUE);
    gtk_cell_layout_add_attribute(layout, text, "text", kTextColumn);
  }
  g_list_free(cells);
}

void ComboBox::AddString(const char* text) { AddItem(text, 0); }

void ComboBox::AddItem(const char* text, int data) {
  if (!m_handle) return;
  const std::string utf8 = strings::ToUtf8(text ? text : "");
  GtkTreeIter iter;
  gtk_list_store_append(Store(m_handle), &iter);
  gtk_list_store_set(Store(m_handle), &iter, kTextColumn, utf8.c_str(), kDataColumn, data, -1);
}

void ComboBox::SetCurSel(int index) {
  if (!m_handle) return;
  // An index out of range becomes -1, which clears the selection.
  gtk_combo_box_set_active(GTK_COMBO_BOX(m_handle), index >= 0 && index < GetCount() ? index : -1);
}

int ComboBox::GetCurSel() const {
  return m_handle ? gtk_combo_box_get_active(GTK_COMBO_BOX(m_handle)) : 0;
}

void ComboBox::SelectData(int data) {
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    int value = 0;
    if (ItemData(m_handle, i, value) && value == data) {
      SetCurSel(i);
      return;
    }
  }
}

int ComboBox::GetCurData() const {
  if (!m_handle) return 0;
  const int index = GetCurSel();
  int data = 0;
  // With no selection, item 0 is read; an empty list fails the lookup and gives -1.
  return ItemData(m_handle, index < 0 ? 0 : index, data) ? data : -1;
}

int ComboBox::GetCount() const {
  if (!m_handle) return 0;
  return gtk_tree_model_iter_n_children(gtk_combo_box_get_model(GTK_COMBO_BOX(m_handle)), nullptr);
}

}  // namespace sdk::gui
