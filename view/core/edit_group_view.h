// CEditGroupView: the drawing view with a group in place of the page. The
// group is shown alone, filling the window, in its own orientation: the
// mapper carries the group's turn and mirroring, so points the view hands
// to the editing code stay page coordinates and every tool works unchanged.
// The sheet is the group's own rectangle.
#pragma once

#include <cstdint>

#include "view/core/mavel_view.h"

class CEditGroupView : public CMavelView {
  DECLARE_DYNCREATE(CEditGroupView)

 public:
  // Shows the group (once, before the first update); null is stored and
  // nothing else happens.
  void AttachGroup(CMVPaint* group) override;
  // The group while it belongs to the document; null once it has left it.
  CMVPaint* GetShownGroup() const override;
  bool IsEditGroupView() const override { return true; }

  // Zoom 1, then the zoom at which the group's contents and rectangle fill
  // the client in the tighter direction; the group's turn and mirroring go
  // to the mapper, the group's rectangle is centred.
  void FitToGroup();
  // Fits again when a change may have moved the group's extent.
  void RefitIfNeeded();
  bool NeedsRefit() const { return m_refit; }

  // ---- the drawing view's operations answered from the group ----
  void OnInitialUpdate() override;
  void RedrawAll() override;
  void RefreshObject(CMVSIOwner* object) override;
  void RefreshObjects(const std::vector<CMVSIOwner*>& owners) override;
  double GetPageWidth() const override;
  double GetPageHeight() const override;
  MVDPoint GetPageDeviceSize() const override;
  void DrawShownContent(CMVTool& tool) override;
  // 25, or lower where the group and a 200-unit margin would pass 32767
  // pixels; lowered to a whole percent, never below 1 %.
  double GetMaxZoom() const override;
  void ShowPage(CMVPage&) override {}
  CMVPaint* GetEditedGroup() override { return GetShownGroup(); }

 private:
  std::int32_t m_groupId = 0;  // the group is looked up by it: it may be deleted under the view
  bool m_refit = false;        // a change may have altered the group's extent
};
