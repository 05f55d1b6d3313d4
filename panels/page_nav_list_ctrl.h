// CPageNavListCtrl: the page navigator's owner-drawn report list, one row
// per page of the shown document: its name, a mark on the page the active
// window shows, a mark on pages that others use as background, and the
// name of its own background page. A click shows a page, a label edit
// renames it, a click on the background mark toggles it, a box in the
// last column picks the background page, dragging a row moves the page and
// shapes dropped on a row go to its page, one undo step each.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "panels/list_drop_targets.h"
#include "platform/afx/afx_wnd.h"
#include "platform/controls/controls.h"

class CMavelDoc;
class CMVPage;

class CPageNavListCtrl : public CWnd {
 public:
  enum Column { kName, kShown, kBackground, kBackgroundName, kColumnCount };

  // The in-place background-page box and the command that closes it after a choice.
  static constexpr UINT kBackgroundBoxId = 1, kCloseBackgroundBox = 999;

  BOOL Attach(UINT id, CWnd* form);
  HWND BackgroundBox() const { return m_backgroundBox; }
  void SetDocument(CMavelDoc* document) { m_document = document; }
  CMavelDoc* GetDocument() const { return m_document; }
  // Brings the rows in step with the document's pages: rows added, removed
  // and repainted where what they show changed.
  void Synchronize();
  // The first selected row; -1 without one.
  int SelectedRow() const;
  void SelectRow(int row);
  // Starts editing the row's name.
  void StartRename(int row);
  // Moves the page of row `from` to index `to` as one undo step.
  void MovePage(int from, int to);
  // The page of a row; null when it is gone.
  CMVPage* PageOfRow(int row) const;
  // The row under a screen point; -1 for none.
  int RowAt(POINT screen) const;
  // While shapes are dragged over the list: the row above the top one or
  // below the last one shown comes into view when the pointer rests there.
  void ScrollForDrag(POINT screen);
  // Shapes dragged here (`fragment`, with their drag record) put on the
  // row's page as one undo step: copies when `copyAsked` or the record says
  // so, else moved there from the active drawing view. The effect done.
  DWORD DropShapes(int row, std::span<const std::uint8_t> fragment, std::span<const std::uint8_t> dragInfo,
                   bool copyAsked);

  void DrawRow(const DRAWITEMSTRUCT& item);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // What a row shows, to tell when it must be repainted.
  struct Row {
    std::int32_t page = 0;
    std::u16string name;
    bool shown = false;
    bool background = false;
    std::int32_t backgroundPage = 0;
    std::u16string backgroundName;
    bool operator==(const Row&) const = default;
  };
  // What the rows need to know of all pages, gathered in one walk so that
  // bringing the rows in step stays linear in the number of pages.
  struct PageFacts {
    std::int32_t shownPage = 0;  // the page of the document's active window
    std::unordered_map<std::int32_t, const CMVPage*> byId;
  };
  PageFacts GatherPageFacts() const;
  static Row RowOf(const CMVPage& page, const PageFacts& facts);
  void InsertRow(int index, const Row& row);
  void AdjustColumnWidths(bool allFit);
  void OnClick(POINT point);
  void ShowPage(int row);
  void ToggleBackground(int row);
  // The in-place box over a row's background-page cell: "None" and, for an
  // ordinary page, every background page.
  void OpenBackgroundBox(int row);
  void CloseBackgroundBox();
  void OnBackgroundChosen();
  void EndDrag(POINT point);

  CMavelDoc* m_document = nullptr;
  mv::ListDropTargetPtr m_dropTarget;
  HWND m_backgroundBox = nullptr;
  int m_backgroundBoxRow = -1;
  std::vector<Row> m_rows;
  std::int32_t m_selectedPage = 0;  // the page of the row the list last selected
  int m_widthMode = -1;             // 1 all rows fit, 0 a scroll bar is needed
  bool m_dragging = false;
  int m_dragSource = -1;
  int m_dragTarget = -1;
};
