// Page dialogs of the document window: CDlgPageProps edits a page's name
// and background (also for a new page), CDlgPageOther picks one page by
// name for Delete Page and Go to Page, and CDlgPageReorder puts the pages
// in a new order by spin button or by dragging.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"
#include "platform/controls/common_controls_ext.h"

class CMVDocument;

inline constexpr UINT kPageOtherTemplateId = 522;
inline constexpr int kPageListId = 1216;
inline constexpr UINT kPagePropsTemplateId = 521;
inline constexpr int kPageNameId = 1218;
inline constexpr int kPageIsBackgroundId = 1276;
inline constexpr int kPageBackgroundListId = 1272;
inline constexpr UINT kPageReorderTemplateId = 18904;
inline constexpr int kPageOrderListId = 1268;
inline constexpr int kPageOrderSpinId = 1278;
// String resources of the page dialogs.
inline constexpr int kNoBackgroundString = 2693;
inline constexpr int kEmptyPageNameString = 2791;

class CDlgPageProps : public CMVDialog {
 public:
  // `captionText`: the application text of the caption (346 Add Page, 349
  // Page Properties).
  CDlgPageProps(CMVDocument& document, int captionText, CWnd* parent = nullptr);
  ~CDlgPageProps() override;

  BOOL OnInitDialog() override;
  // An empty name is refused with its message and the name field focused.
  void OnOK() override;

  std::u16string m_name;               // in: the current name; out: the name typed
  int m_pageIndex = -1;                // the page edited; -1 for a new page
  std::uint8_t m_isBackground = 0;     // in/out: the page serves as a background page
  std::int32_t m_backgroundId = 0;     // in: its background page; out: the choice, 0 for none

 protected:
  void OnDestroy();
  void OnBackgroundClicked();
  void FillBackgroundList();

  CMVDocument& m_document;
  int m_captionText;
  std::unique_ptr<CMVEditControl> m_nameEdit;
  std::unique_ptr<CMVButtonControl> m_backgroundCheck;
  std::unique_ptr<CMVComboBoxControl> m_backgroundList;

  DECLARE_MESSAGE_MAP()
};

// Whether a page of the document serves as the background of another page.
// The document keeps no flag of its own for background pages, so this is
// what marks them.
bool IsBackgroundPage(const CMVDocument& document, std::int32_t pageId);

class CDlgPageOther : public CMVDialog {
 public:
  // `captionText`: the application text of the caption (347 Delete Page,
  // 348 Go to Page).
  CDlgPageOther(CMVDocument& document, int captionText, CWnd* parent = nullptr);
  ~CDlgPageOther() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_selected = -1;  // in: the page preselected; out: the page chosen

 protected:
  void OnDestroy();

  CMVDocument& m_document;
  int m_captionText;
  std::unique_ptr<CMVComboBoxControl> m_list;

  DECLARE_MESSAGE_MAP()
};

class CDlgPageReorder;

// The page list of the reorder dialog: rows are dragged with the mouse.
class CPageListCtrl : public CWnd {
 public:
  explicit CPageListCtrl(CDlgPageReorder& owner) : m_owner(owner) {}
  ~CPageListCtrl() override;

  // Starts dragging `row` with the mouse at `point` (list coordinates).
  void BeginDrag(int row, POINT point);
  bool IsDragging() const { return m_dragImages != nullptr || m_dragged >= 0; }

 protected:
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  int RowAt(POINT point, UINT* flags = nullptr) const;
  void EndDragImage();

  CDlgPageReorder& m_owner;
  int m_dragged = -1;  // the row dragged
  int m_hover = -1;    // the row under the mouse, -1 when none
  HIMAGELIST m_dragImages = nullptr;

  DECLARE_MESSAGE_MAP()
};

class CDlgPageReorder : public CMVDialog {
 public:
  explicit CDlgPageReorder(CMVDocument& document, CWnd* parent = nullptr);
  ~CDlgPageReorder() override;

  BOOL OnInitDialog() override;
  // Moves the document's pages into the order of the list, as one undo
  // step; nothing is recorded when the order is unchanged.
  void OnOK() override;

  // Moves the selected rows by `distance`; a selection touching the edge
  // in that direction does not move.
  void MoveSelection(int distance);
  // The page identifiers in list order.
  std::vector<std::int32_t> ListedPageIds() const;

  int m_currentPage = -1;  // the active page's index, selected first

 protected:
  void OnDestroy();
  void OnSpinDelta(NMHDR* header, LRESULT* result);
  void OnItemChanged(NMHDR* header, LRESULT* result);
  void OnBeginDrag(NMHDR* header, LRESULT* result);
  LRESULT SendList(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  CMVDocument& m_document;
  CPageListCtrl m_list{*this};
  std::unique_ptr<CMVSpinButtonControl> m_spin;

  DECLARE_MESSAGE_MAP()
};
