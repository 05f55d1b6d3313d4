// CLayerListCtrl: the layer form's owner-drawn report list, one row per
// layer of the shown document (its identifier as item data): name, the
// active mark, the visible, locked and printable flags, and the colour.
// A click on a flag cell changes that layer as one undoable change.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "platform/afx/afx_wnd.h"
#include "panels/list_drop_targets.h"
#include "platform/controls/controls.h"

class CMavelDoc;

class CLayerListCtrl : public CWnd {
 public:
  enum Column { kName, kActive, kVisible, kLocked, kPrintable, kColor, kColumnCount };
  // Left of the swatch in the colour cell: the colour-mode box.
  static constexpr int kColorModeWidth = 14;

  // Takes over the dialog's list control, inserts the columns and takes
  // drops.
  BOOL Attach(UINT id, CWnd* form);
  // The document whose layers the rows show; null shows none.
  void SetDocument(CMavelDoc* document) { m_document = document; }
  CMavelDoc* GetDocument() const { return m_document; }
  // Rows anew from the document's layers; the column widths follow
  // whether they all fit.
  void Fill();
  void RedrawRows();
  // The selected row's layer; 0 without one (no layer has it).
  std::int32_t SelectedLayer() const;
  void EndLabelEdit();

  // Shapes dragged from a drawing view of the shown document, dropped on
  // a row, go to its layer as one undo step. Points are on the screen.
  // `dragInfo`: the "Mavelin2 Drag Info" block, empty when not offered.
  bool AcceptsDrag(std::span<const std::uint8_t> dragInfo) const;
  bool SelectRowAt(POINT screen);
  bool DropOnSelectedLayer();

  void DrawRow(const DRAWITEMSTRUCT& item);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnClick(POINT point);
  void ApplyToLayer(int row, int column, POINT point);
  // Objects of the layer leave the selection of every window of the document.
  void DeselectLayerObjects(std::int32_t layer);
  void SelectOnly(int row);
  void SetColumnWidths(bool allFit);

  CMavelDoc* m_document = nullptr;
  bool m_allFit = false;  // the wide widths are set
  mv::ListDropTargetPtr m_dropTarget;
};

namespace mv {
// Asks the user for a layer colour starting at `color`; false when
// cancelled. The colour dialog unless a test installs its own.
using LayerColorChooser = std::function<bool(COLORREF& color)>;
void SetLayerColorChooser(LayerColorChooser chooser);
}  // namespace mv
