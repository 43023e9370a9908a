// A list of rows with columns and, once enabled, a check box on each row
// (GtkTreeView). Attaching gives the view a fresh list, grid lines and whole-
// row selection; rows it had before are dropped. A row holds one text, shown
// in the first column, and an integer of its user's.
#pragma once

#include <cstdint>

#include "gui/Control.h"

namespace sdk::gui {

class ListView : public Control {
 public:
  ListView();

  // Shows a check box at the start of every row, which the player can toggle.
  void EnableCheckBoxes();
  // The number of columns; 0 when unattached.
  int GetColumnCount() const;
  // Appends a column with its title and width in pixels.
  void AddColumn(const char* text, int width);
  // The number of rows; 0 when unattached.
  int GetItemCount() const;
  // Appends a row, unchecked; returns its index (-1 when unattached).
  int AddItem(const char* text, std::intptr_t data);
  // Checks or clears the box of row `index`; nothing for a row that does not
  // exist.
  void SetCheck(int index, bool on);
  // Whether row `index` is checked; false for a row that does not exist and
  // when unattached.
  bool GetCheck(int index) const;

 protected:
  void OnAttach() override;
};

}  // namespace sdk::gui
