// A drop-down list of texts, each with an integer (GtkComboBox). Attaching
// gives the widget a fresh list (text, data) and a text cell when it has none:
// items it had before are dropped.
#pragma once

#include "gui/Control.h"

namespace sdk::gui {

class ComboBox : public Control {
 public:
  ComboBox();

  // Appends an item whose data is 0.
  void AddString(const char* text);
  // Appends an item with its data.
  void AddItem(const char* text, int data);
  // Selects item `index`; an index outside the list selects nothing.
  void SetCurSel(int index);
  // The selected index, -1 when nothing is selected; 0 when unattached.
  int GetCurSel() const;
  // Selects the item of lowest index whose data is `data`; no such item
  // leaves the selection as it was.
  void SelectData(int data);
  // The data of the selected item, of item 0 when nothing is selected, -1
  // for an empty list; 0 when unattached.
  int GetCurData() const;
  // The number of items.
  int GetCount() const;

 protected:
  void OnAttach() override;
};

}  // namespace sdk::gui
