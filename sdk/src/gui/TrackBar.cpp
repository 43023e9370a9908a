/*
 * Wraps a GTK range as a slider of whole numbers: OnAttach sets unit steps and integer rounding,
 * and the setters and the getter go straight to the range.
 */
#include "gui/TrackBar.h"

#include <gtk/gtk.h>

#include <cmath>

namespace sdk::gui {

namespace {
bool IsRange(WidgetHandle widget) { return GTK_IS_RANGE(widget); }
}  // namespace

TrackBar::TrackBar() : Control(IsRange) {}

void TrackBar::OnAttach() {
  gtk_range_set_increments(GTK_RANGE(m_handle), 1, 1);
  gtk_range_set_round_digits(GTK_RANGE(m_handle), 0);
  if (GTK_IS_SCALE(m_handle)) gtk_scale_set_digits(GTK_SCALE(m_handle), 0);
}

void TrackBar::SetRange(int maximum) {
  if (!m_handle) return;
  // The mask keeps the low 16 bits: 70000 gives 4464, and -1 gives 65535.
  gtk_range_set_range(GTK_RANGE(m_handle), 0, maximum & 0xFFFF);
}

void TrackBar::SetPos(int position) {
  if (m_handle) gtk_range_set_value(GTK_RANGE(m_handle), position);
}

int TrackBar::GetPos() const {
  // The stored double is rounded to the nearest whole number, halves away from zero: 2.5 gives 3.
  return m_handle ? int(std::lround(gtk_range_get_value(GTK_RANGE(m_handle)))) : 0;
}

}  // namespace sdk::gui
