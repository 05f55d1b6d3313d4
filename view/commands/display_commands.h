// Display aids, snapping and page navigation of the drawing view: the grid,
// guides and page-break switches (document display settings every view
// follows), the snap and glue-to-guides switches, the grid and ruler and
// snap and glue dialogs, the measurement unit, and paging through the
// document.
#pragma once

#include <memory>

#include "view/core/view_extension.h"

class CCmdUI;

class CDisplayCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  // A view joining its document takes the document's display and snap
  // settings before it first paints; the view handles the message as usual.
  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnShowGrid();
  void OnShowGuides();
  void OnShowPageBreaks();
  void OnUpdateShowGrid(CCmdUI* ui);
  void OnUpdateShowGuides(CCmdUI* ui);
  void OnUpdateShowPageBreaks(CCmdUI* ui);
  void OnSnapOnOff();
  void OnGlueToGuidesOnOff();
  void OnUpdateSnapOnOff(CCmdUI* ui);
  void OnUpdateGlueToGuidesOnOff(CCmdUI* ui);
  // The grid and ruler and the snap and glue dialogs over the document.
  void OnGridAndRuler();
  void OnSnapAndGlue();
  void OnFirstPage();
  void OnPreviousPage();
  void OnNextPage();
  void OnLastPage();
  void OnBackgroundPage();
  void OnUpdatePreviousPage(CCmdUI* ui);
  void OnUpdateNextPage(CCmdUI* ui);
  void OnUpdateBackgroundPage(CCmdUI* ui);
  void OnMeasureUnit(UINT command);
  void OnUpdateMeasureUnit(CCmdUI* ui);

  // Shows the page at `index` in this view inside one document change;
  // nothing for an index out of range.
  void GoToPage(int index);

 private:
  void ToggleDisplayFlag(std::uint32_t bit, UINT command);
  // Index of the page the view shows; -1 without one.
  int CurrentPageIndex() const;
  // The index of the shown page's background page; -1 when it has none
  // that exists.
  int BackgroundPageIndex() const;

  DECLARE_MESSAGE_MAP()
};

std::unique_ptr<CMVViewExtension> MakeDisplayCommands(CMavelView& view);
