// CMVObjectPropDlgSheet: the modal sheet in which the line, fill and shadow,
// behaviour, information and double-click settings of the selected shapes
// are edited. The pages never touch the document: each keeps a snapshot and
// a mask of what the user changed, and applying sends the view one record
// per page between the begin- and end-change commands, so that one apply
// is one undo step.
#pragma once

#include <cstdint>
#include <memory>

#include "dialogs/mv_property_sheet.h"

class CMVCommonObj;
class CMVDocument;
class CMVLinePage;
class CMVFillPage;
class CMVBihaviorPage;
class CMVDblClickPage;
class CMVInfoPage;

inline constexpr UINT kShapePropertiesCaption = 2702;

class CMVObjectPropDlgSheet : public CMVPropertySheet {
 public:
  // Page-selection flags: one nibble per page (line, fill, behaviour,
  // information, double-click); bit 3 of a nibble leaves the page out, the
  // low bits are the page's mode. 0: every page, every group.
  static constexpr std::uint32_t kAllPagesAllData = 0x77737;
  static constexpr int kLinePageIndex = 0, kFillPageIndex = 1, kBehaviourPageIndex = 2, kInfoPageIndex = 3,
                       kDblClickPageIndex = 4;

  CMVObjectPropDlgSheet(LPCTSTR caption, CWnd* parent, UINT selectPage, std::uint32_t flags);
  ~CMVObjectPropDlgSheet() override;

  CMVLinePage* LinePage() const { return m_line.get(); }
  CMVFillPage* FillPage() const { return m_fill.get(); }
  CMVBihaviorPage* BehaviourPage() const { return m_behaviour.get(); }
  CMVInfoPage* InfoPage() const { return m_info.get(); }
  CMVDblClickPage* DblClickPage() const { return m_dblClick.get(); }
  bool HasPages() const { return GetPageCount() > 0; }

  // Gives every page present its document and the first selected object.
  void FillPages(CMVDocument* document, CMVCommonObj* first);
  // The window the pages' records go to; without one, the active view of
  // the main window's active frame.
  void SetApplyTarget(HWND view) { m_applyTarget = view; }
  // Sends the view every page's changes as one editing operation.
  void ApplyAll();

  int GetHelpId() override;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  void OnApplyNow();
  HWND ApplyTarget() const;

  std::unique_ptr<CMVLinePage> m_line;
  std::unique_ptr<CMVFillPage> m_fill;
  std::unique_ptr<CMVBihaviorPage> m_behaviour;
  std::unique_ptr<CMVInfoPage> m_info;
  std::unique_ptr<CMVDblClickPage> m_dblClick;
  HWND m_applyTarget = nullptr;

  DECLARE_MESSAGE_MAP()
};
