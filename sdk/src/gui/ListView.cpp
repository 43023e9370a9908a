/*
 * Backs a ListView with a GtkTreeView over a three-column GtkListStore holding a check flag, the
 * row's text and its user integer, in the order of the column enum. Row text is shown by the first
 * column added, which also holds the toggle cell; later columns get no cell. Whether the toggle is
 * visible is stored as data on the view widget, so EnableCheckBoxes works before or after the
 * first AddColumn. A click on the toggle flips the stored flag through OnToggled.
 */
#include "gui/ListView.h"

#include <gtk/gtk.h>

#include "strings/CodePage.h"

namespace sdk::gui {

namespace {

enum { kCheckColumn, kTextColumn, kDataColumn };

// The view's check cell, kept on the view so that a later AddColumn or
// EnableCheckBoxes finds it.
constexpr const char* kToggleKey = "kestra-list-toggle";
constexpr const char* kChecksKey = "kestra-list-checks";

bool IsTreeView(WidgetHandle widget) { return GTK_IS_TREE_VIEW(widget); }

GtkTreeModel* Model(WidgetHandle view) { return gtk_tree_view_get_model(GTK_TREE_VIEW(view)); }

// A negative index is rejected before GTK sees it; an index at or past the row count makes
// iter_nth_child fail, so both give false.
bool Row(WidgetHandle view, int index, GtkTreeIter& iter) {
  return index >= 0 && gtk_tree_model_iter_nth_child(Model(view), &iter, nullptr, index);
}

void OnToggled(GtkCellRendererToggle*, gchar* path, gpointer view) {
  GtkTreeModel* model = Model(static_cast<WidgetHandle>(view));
  GtkTreeIter iter;
  // The renderer's path is the row's index as text, such as "2" for the third row.
  if (!gtk_tree_model_get_iter_from_string(model, &iter, path)) return;
  gboolean on = FALSE;
  gtk_tree_model_get(model, &iter, kCheckColumn, &on, -1);
  gtk_list_store_set(GTK_LIST_STORE(model), &iter, kCheckColumn, !on, -1);
}

}  // namespace

ListView::ListView() : Control(IsTreeView) {}

void ListView::OnAttach() {
  GtkTreeView* view = GTK_TREE_VIEW(m_handle);
  GtkListStore* store = gtk_list_store_new(3, G_TYPE_BOOLEAN, G_TYPE_STRING, G_TYPE_INT64);
  gtk_tree_view_set_model(view, GTK_TREE_MODEL(store));
  // The view holds its own reference to the store, so dropping this one keeps the store alive
  // exactly as long as the view uses it.
  g_object_unref(store);
  gtk_tree_view_set_grid_lines(view, GTK_TREE_VIEW_GRID_LINES_BOTH);
  gtk_tree_selection_set_mode(gtk_tree_view_get_selection(view), GTK_SELECTION_SINGLE);
}

void ListView::EnableCheckBoxes() {
  if (!m_handle) return;
  g_object_set_data(G_OBJECT(m_handle), kChecksKey, GINT_TO_POINTER(1));
  if (auto* toggle = static_cast<GtkCellRenderer*>(g_object_get_data(G_OBJECT(m_handle), kToggleKey)))
    gtk_cell_renderer_set_visible(toggle, TRUE);
}

int ListView::GetColumnCount() const {
  return m_handle ? int(gtk_tree_view_get_n_columns(GTK_TREE_VIEW(m_handle))) : 0;
}

void ListView::AddColumn(const char* text, int width) {
  if (!m_handle) return;
  const bool first = GetColumnCount() == 0;
  GtkTreeViewColumn* column = gtk_tree_view_column_new();
  const std::string title = strings::ToUtf8(text ? text : "");
  gtk_tree_view_column_set_title(column, title.c_str());
  gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
  // A width of 0 or less becomes 1 pixel.
  gtk_tree_view_column_set_fixed_width(column, width > 0 ? width : 1);
  gtk_tree_view_column_set_resizable(column, TRUE);
  if (first) {
    GtkCellRenderer* toggle = gtk_cell_renderer_toggle_new();
    gtk_tree_view_column_pack_start(column, toggle, FALSE);
    gtk_tree_view_column_add_attribute(column, toggle, "active", kCheckColumn);
    // Hidden unless EnableCheckBoxes already set the flag; otherwise EnableCheckBoxes shows it
    // later through kToggleKey.
    gtk_cell_renderer_set_visible(toggle, g_object_get_data(G_OBJECT(m_handle), kChecksKey) != nullptr);
    g_signal_connect(toggle, "toggled", G_CALLBACK(OnToggled), m_handle);
    g_object_set_data(G_OBJECT(m_handle), kToggleKey, toggle);
    GtkCellRenderer* cell = gtk_cell_renderer_text_new();
    gtk_tree_view_column_pack_start(column, cell, TRUE);
    gtk_tree_view_column_add_attribute(column, cell, "text", kTextColumn);
  }
  gtk_tree_view_append_column(GTK_TREE_VIEW(m_handle), column);
}

int ListView::GetItemCount() const {
  return m_handle ? gtk_tree_model_iter_n_children(Model(m_handle), nullptr) : 0;
}

int ListView::AddItem(const char* text, std::intptr_t data) {
  if (!m_handle) return -1;
  const std::string utf8 = strings::ToUtf8(text ? text : "");
  // The count before the append, so with 3 rows the new row gets index 3.
  const int index = GetItemCount();
  GtkTreeIter iter;
  gtk_list_store_append(GTK_LIST_STORE(Model(m_handle)), &iter);
  gtk_list_store_set(GTK_LIST_STORE(Model(m_handle)), &iter, kCheckColumn, FALSE, kTextColumn,
                     utf8.c_str(), kDataColumn, gint64(data), -1);
  return index;
}

void ListView::SetCheck(int index, bool on) {
  GtkTreeIter iter;
  if (!m_handle || !Row(m_handle, index, iter)) return;
  gtk_list_store_set(GTK_LIST_STORE(Model(m_handle)), &iter, kCheckColumn, gboolean(on), -1);
}

bool ListView::GetCheck(int index) const {
  GtkTreeIter iter;
  if (!m_handle || !Row(m_handle, index, iter)) return false;
  gboolean on = FALSE;
  gtk_tree_model_get(Model(m_handle), &iter, kCheckColumn, &on, -1);
  return on;
}

}  // namespace sdk::gui
