/*
 * Builds and runs a modal GTK dialog whose notebook holds one fixed-layout tab per page template.
 * Build sizes every tab to the largest template and builds page 0; after that, switch-page builds
 * each other page the first time it is shown. Building makes the template's controls, registers
 * them by id, sends Init, then watches the list views' checks and starts the page timer. Widget
 * signals carry heap-held bindings that name their page and control, and all of them reach the
 * page handler through Dispatch. Run ends by sending Apply or Reset to the built pages, and Close
 * stops the timers and destroys the dialog.
 */
#include "gui/PropertySheet.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <exception>
#include <ostream>
#include <string>

#include "debug/LogStream.h"
#include "strings/CodePage.h"

namespace sdk::gui {

namespace {

// The period of each built page's Timer message.
constexpr guint kPageTimerMs = 500;

// One hook for the whole process, created on first use and shared by every sheet.
PropertySheet::run_hook_t& RunHook() {
  static PropertySheet::run_hook_t hook;
  return hook;
}

// Compact controls, closer to the dialog units the templates are laid out in;
// a scale's padding keeps its knob within the scale at the ends of the track.
void AddStyle() {
  // The lambda runs only once, so the provider is added to the default screen on the first Build
  // alone; the screen holds its own reference, which is why the local one is dropped at once.
  static const bool added = [] {
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css,
                                    ".kestra-sheet button { min-height: 0; padding: 1px 6px; }"
                                    ".kestra-sheet combobox button { padding: 0 4px; }"
                                    ".kestra-sheet scale { padding: 0 15px; min-height: 0; }"
                                    ".kestra-sheet checkbutton { padding: 0; }",
                                    -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
    return true;
  }();
  (void)added;
}

// Keeps a text within the width its control was given: wrapped at words (or
// characters) into at most `lines` lines, the last cut with an ellipsis.
void FitText(GtkLabel* label, int lines) {
  gtk_label_set_line_wrap(label, TRUE);
  gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
  gtk_label_set_ellipsize(label, PANGO_ELLIPSIZE_END);
  // A line limit only takes effect on an ellipsized label, which is why the ellipsis mode is set
  // too.
  gtk_label_set_lines(label, lines);
}

}  // namespace

struct PropertySheet::impl {
  // One page of the sheet and the state of its widgets.
  struct page_state_t {
    // The back pointer through which the static signal callbacks reach Dispatch.
    impl* sheet = nullptr;
    int index = 0;
    page_t page{};
    GtkWidget* fixed = nullptr;  // the tab's content
    bool created = false;
    // True only while Init is dispatched; Dispatch drops every other event meanwhile, so a scale's
    // value-changed fired by the handler setting its value in Init never reaches the handler.
    bool initialising = false;
    guint timer = 0;
    ControlPage controls;
    std::vector<std::vector<bool>> checks;  // per list view: each row's check, for Notify
    // The list views of the page as (control id, tree view), gathered while the controls are made
    // and hooked after Init.
    std::vector<std::pair<int, GtkWidget*>> lists;
  };

  // A signal's tie to its control.
  struct binding_t {
    page_state_t* state;
    int id;
    // Index into the page's checks for a list view binding; -1 for every other control.
    int listIndex;
  };

  std::string caption;
  // Sized once in the constructor and never resized, so the page_state_t addresses given to timers
  // and bindings stay valid.
  std::vector<page_state_t> pages;
  // Each binding lives in its own allocation, so its address, which is the signal's user data,
  // survives the vector growing.
  std::vector<std::unique_ptr<binding_t>> bindings;
  GtkWidget* dialog = nullptr;
  GtkWidget* notebook = nullptr;
  bool hooked = false;
  // Once true it stays true; no path sets it back.
  bool changed = false;
  bool ran = false;

  // Runs `work`, writing what it throws to the log: nothing escapes into GTK.
  template <typename F>
  static void Guarded(F&& work) {
    try {
      work();
    } catch (const std::exception& e) {
      using debug::operator<<;
      debug::log_stream() << e << std::endl;
    } catch (...) {
      debug::log_stream() << "Unknown Exception" << std::endl;
    }
  }

  void Dispatch(page_state_t& state, const PageMessage& message) {
    if (state.initialising && message.event != PageEvent::Init) return;
    Guarded([&] {
      // A handler's true answer sets the sheet's flag; a false answer leaves it as it was.
      if (state.page.handler && state.page.handler->OnPageMessage(state.controls, message)) changed = true;
    });
  }

  binding_t* Bind(page_state_t& state, int id, int listIndex = -1) {
    bindings.push_back(std::make_unique<binding_t>(binding_t{&state, id, listIndex}));
    return bindings.back().get();
  }

  static void OnClicked(GtkWidget*, gpointer data) {
    auto* b = static_cast<binding_t*>(data);
    // Check boxes use this callback too, so a toggle arrives as kButtonClicked.
    b->state->sheet->Dispatch(*b->state, {PageEvent::Command, b->id, kButtonClicked});
  }
  static void OnComboChanged(GtkWidget*, gpointer data) {
    auto* b = static_cast<binding_t*>(data);
    b->state->sheet->Dispatch(*b->state, {PageEvent::Command, b->id, kSelectionChanged});
  }
  static void OnScrolled(GtkWidget*, gpointer data) {
    auto* b = static_cast<binding_t*>(data);
    b->state->sheet->Dispatch(*b->state, {PageEvent::HScroll, b->id});
  }
  static void OnRowChanged(GtkTreeModel* model, GtkTreePath* path, GtkTreeIter* iter, gpointer data) {
    auto* b = static_cast<binding_t*>(data);
    std::vector<bool>& checks = b->state->checks[std::size_t(b->listIndex)];
    const int row = gtk_tree_path_get_indices(path)[0];
    gboolean on = FALSE;
    // Column 0 of a list's model is read as the row's check.
    gtk_tree_model_get(model, iter, 0, &on, -1);
    if (row < 0) return;
    // Rows added after Init grow the record with unchecked entries: with 3 recorded rows, a change
    // on row 5 resizes it to 6, so a newly checked row reports unchecked to checked.
    if (std::size_t(row) >= checks.size()) checks.resize(std::size_t(row) + 1, false);
    PageMessage message{PageEvent::Notify, b->id, kItemChanged, row};
    message.oldState = checks[std::size_t(row)] ? kStateChecked : kStateUnchecked;
    message.newState = on ? kStateChecked : kStateUnchecked;
    // The record is updated before the handler runs, so the next change compares against this
    // state.
    checks[std::size_t(row)] = on;
    b->state->sheet->Dispatch(*b->state, message);
  }
  static gboolean OnTimer(gpointer data) {
    auto* state = static_cast<page_state_t*>(data);
    state->sheet->Dispatch(*state, {PageEvent::Timer});
    // The timer repeats until Close removes it.
    return G_SOURCE_CONTINUE;
  }
  static void OnSwitchPage(GtkNotebook*, GtkWidget*, guint index, gpointer data) {
    // Create returns at once for a page already built, so going back to a tab does not rebuild it.
    Guarded([&] { static_cast<impl*>(data)->Create(int(index)); });
  }

  GtkWidget* MakeControl(page_state_t& state, const control_template_t& c) {
    // A null text becomes an empty caption.
    const std::string text = strings::ToUtf8(c.text ? c.text : "");
    GtkWidget* widget = nullptr;
    GtkWidget* placed = nullptr;  // what goes into the page, when not the widget
    switch (c.kind) {
      case ControlKind::Frame:
        widget = gtk_frame_new(text.c_str());
        break;
      case ControlKind::Label:
      case ControlKind::RightLabel:
        widget = gtk_label_new(text.c_str());
        gtk_label_set_xalign(GTK_LABEL(widget), c.kind == ControlKind::RightLabel ? 1.0f : 0.0f);
        gtk_label_set_yalign(GTK_LABEL(widget), 0.0f);
        FitText(GTK_LABEL(widget), LabelLines(c.height));
        break;
      case ControlKind::Button:
        widget = gtk_button_new_with_label(text.c_str());
        FitText(GTK_LABEL(gtk_bin_get_child(GTK_BIN(widget))), 1);
        g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), Bind(state, c.id));
        break;
      case ControlKind::CheckBox:
        widget = gtk_check_button_new_with_label(text.c_str());
        FitText(GTK_LABEL(gtk_bin_get_child(GTK_BIN(widget))), 1);
        g_signal_connect(widget, "toggled", G_CALLBACK(OnClicked), Bind(state, c.id));
        break;
      case ControlKind::TrackBar:
        widget = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, 0, 100, 1);
        gtk_scale_set_draw_value(GTK_SCALE(widget), FALSE);
        g_signal_connect(widget, "value-changed", G_CALLBACK(OnScrolled), Bind(state, c.id));
        break;
      case ControlKind::ComboBox:
        widget = gtk_combo_box_new();
        g_signal_connect(widget, "changed", G_CALLBACK(OnComboChanged), Bind(state, c.id));
        break;
      case ControlKind::ListView:
        widget = gtk_tree_view_new();
        gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(widget), FALSE);
        // The size and position go to the scrolled window, while the inner tree view is returned,
        // registered and recorded in lists.
        placed = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(placed), GTK_SHADOW_IN);
        gtk_container_add(GTK_CONTAINER(placed), widget);
        state.lists.emplace_back(c.id, widget);
        break;
      case ControlKind::Picture:
        widget = gtk_drawing_area_new();
        break;
    }
    if (!placed) placed = widget;
    // Template coordinates are in dialog units, scaled per axis by kDialogUnitX and kDialogUnitY.
    gtk_widget_set_size_request(placed, c.width * kDialogUnitX, c.height * kDialogUnitY);
    // Only the inner widget is disabled, so a list view's scrolled window stays sensitive.
    if (c.disabled) gtk_widget_set_sensitive(widget, FALSE);
    gtk_fixed_put(GTK_FIXED(state.fixed), placed, c.x * kDialogUnitX, c.y * kDialogUnitY);
    return widget;
  }

  void Create(int index) {
    // An index outside the sheet, or a page already built, leaves everything unchanged.
    if (index < 0 || index >= int(pages.size()) || pages[std::size_t(index)].created) return;
    page_state_t& state = pages[std::size_t(index)];
    // Marked before the controls are made, so a nested call for this index during Init returns at
    // once.
    state.created = true;
    for (const control_template_t& c : state.page.dialog->controls) {
      GtkWidget* widget = MakeControl(state, c);
      // Controls with id -1 are placed but cannot be found by Item.
      if (c.id != -1) state.controls.Add(c.id, widget);
    }
    // The tab was shown in Build while it was empty, so the new children need showing here.
    gtk_widget_show_all(state.fixed);
    state.initialising = true;
    Dispatch(state, {PageEvent::Init});
    state.initialising = false;
    // The list views got their rows in Init: watch their checks from here.
    for (const auto& [id, view] : state.lists) {
      GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(view));
      if (!model) continue;
      std::vector<bool> checks;
      GtkTreeIter iter;
      for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more;
           more = gtk_tree_model_iter_next(model, &iter)) {
        gboolean on = FALSE;
        gtk_tree_model_get(model, &iter, 0, &on, -1);
        checks.push_back(on);
      }
      state.checks.push_back(std::move(checks));
      // The binding's list index is the position just pushed into checks.
      g_signal_connect(model, "row-changed", G_CALLBACK(OnRowChanged),
                       Bind(state, id, int(state.checks.size()) - 1));
    }
    // While a run hook drives the sheet no timer is started; TickTimers stands in for it.
    if (!hooked) state.timer = g_timeout_add(kPageTimerMs, OnTimer, &state);
  }

  void Build() {
    AddStyle();
    const std::string title = strings::ToUtf8(caption);
    dialog = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_style_context_add_class(gtk_widget_get_style_context(dialog), "kestra-sheet");
    gtk_dialog_add_button(GTK_DIALOG(dialog), strings::ToUtf8("确定").c_str(), GTK_RESPONSE_OK);
    gtk_dialog_add_button(GTK_DIALOG(dialog), strings::ToUtf8("取消").c_str(), GTK_RESPONSE_CANCEL);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    notebook = gtk_notebook_new();
    gtk_container_set_border_width(GTK_CONTAINER(notebook), 6);
    // Every tab gets the largest width and height among the templates: 200 x 100 and 150 x 120
    // both become 200 x 120 units.
    int width = 0, height = 0;
    for (const page_state_t& state : pages) {
      width = std::max(width, state.page.dialog->width);
      height = std::max(height, state.page.dialog->height);
    }
    for (page_state_t& state : pages) {
      state.fixed = gtk_fixed_new();
      gtk_widget_set_size_request(state.fixed, width * kDialogUnitX, height * kDialogUnitY);
      const std::string tab = strings::ToUtf8(state.page.dialog->caption);
      gtk_notebook_append_page(GTK_NOTEBOOK(notebook), state.fixed, gtk_label_new(tab.c_str()));
    }
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), notebook, TRUE, TRUE, 0);
    gtk_widget_show_all(notebook);
    Create(0);
    // Connected after the tabs are appended and page 0 is built, so only tab changes after Build
    // reach Create.
    g_signal_connect(notebook, "switch-page", G_CALLBACK(OnSwitchPage), this);
  }

  void Close() {
    for (page_state_t& state : pages) {
      // Timers are removed before the dialog goes, so no Timer follows Close.
      if (state.timer) g_source_remove(state.timer);
      state.timer = 0;
    }
    if (dialog) gtk_widget_destroy(dialog);
    // Cleared so that the destructor's Close after Run's Close does nothing.
    dialog = notebook = nullptr;
  }
};

PropertySheet::PropertySheet(const char* caption, std::vector<page_t> pages) : m(std::make_unique<impl>()) {
  m->caption = caption ? caption : "";
  m->pages.resize(pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Each page_state_t gets its sheet and index, along with its own copy of the page_t.
    m->pages[i].sheet = m.get();
    m->pages[i].index = int(i);
    m->pages[i].page = pages[i];
  }
}

PropertySheet::~PropertySheet() { m->Close(); }

bool PropertySheet::Run(WindowHandle owner) {
  // A second Run, a sheet without pages, or a host that cannot open returns false before any page
  // is built.
  if (m->ran || m->pages.empty() || !GtkHost::Open()) return false;
  m->ran = true;
  // Read once, so changing the hook during Run does not mix the two modes.
  m->hooked = bool(RunHook());
  m->Build();
  bool ok = false;
  if (m->hooked) {
    // If the hook throws, ok stays false and the pages get Reset.
    impl::Guarded([&] { ok = RunHook()(*this); });
  } else {
    // Any answer but OK, closing the dialog included, counts as Cancel.
    ok = GtkHost::Run(m->dialog, owner) == GTK_RESPONSE_OK;
  }
  for (impl::page_state_t& state : m->pages)
    if (state.created) m->Dispatch(state, {ok ? PageEvent::Apply : PageEvent::Reset});
  m->Close();
  return ok;
}

int PropertySheet::PageCount() const { return int(m->pages.size()); }

void PropertySheet::ShowPage(int index) {
  // Before Run and after Close the notebook is null, so nothing happens.
  if (!m->notebook || index < 0 || index >= PageCount()) return;
  gtk_notebook_set_current_page(GTK_NOTEBOOK(m->notebook), index);
  // Create returns at once when switch-page has already built the page.
  m->Create(index);
}

bool PropertySheet::IsCreated(int index) const {
  return index >= 0 && index < PageCount() && m->pages[std::size_t(index)].created;
}

WidgetHandle PropertySheet::Item(int index, int id) const {
  return IsCreated(index) ? m->pages[std::size_t(index)].controls.Item(id) : nullptr;
}

bool PropertySheet::IsChanged() const { return m->changed; }

void PropertySheet::TickTimers() {
  // Goes through Dispatch like the real timer, so only built pages get it and handler exceptions
  // are logged.
  for (impl::page_state_t& state : m->pages)
    if (state.created) m->Dispatch(state, {PageEvent::Timer});
}

void PropertySheet::SetRunHook(run_hook_t hook) { RunHook() = std::move(hook); }

}  // namespace sdk::gui
