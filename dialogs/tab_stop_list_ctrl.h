// CTabStopListCtrl: the two-column report list of the tabs page, a stop's
// position text and its kind text per row. It keeps no data of its own; the
// page owns the stops and keeps the rows in step by index.
#pragma once

#include <string>

#include "platform/afx/afx_wnd.h"

class CTabStopListCtrl : public CWnd {
 public:
  // Two untitled left-aligned columns, 0.6 and 0.4 of the client width.
  void SetupColumns();
  // The new row's index, or -1 when it could not be inserted.
  int InsertRow(int index, const std::u16string& position, const std::u16string& kind);
  void SetKindText(int index, const std::u16string& kind);
  void DeleteRow(int index);
  void DeleteAllRows();
  int GetRowCount() const;
  std::u16string GetRowText(int index, int column) const;
  // The first selected row, -1 when none.
  int GetSelectedRow() const;
  // Drops the selected and focused states of every selected row: the last
  // row cleared, -1 when none was selected.
  int ClearSelection();
  // Only `index` selected and focused.
  void SelectRow(int index);
};
