// CPageCombo: the page combo box of a page window's bottom scroller bar. It
// lists the pages of the window's document in their order, owner-drawn in a
// font all page combo boxes share, and keeps the page identifier of each
// entry as its item data.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/afx/afx_wnd.h"
#include "platform/controls/controls.h"

class CMavelDoc;

class CPageCombo : public CWnd {
  DECLARE_DYNAMIC(CPageCombo)

 public:
  static constexpr int kItemWidth = 60;
  static constexpr int kItemHeight = 12;
  // The page commands offered on a right click, owned by the main window.
  static constexpr UINT kPageMenu = 629;

  // Tests see the menu here in place of tracking it.
  using MenuTracker = std::function<void(HMENU menu, POINT screen, HWND owner)>;
  static void SetMenuTracker(MenuTracker tracker);

  CPageCombo() = default;
  ~CPageCombo() override;

  // Adds owner-drawn fixed items with strings and a vertical scroll bar to
  // `style`.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // Makes the entries the pages of `document` in its order, keeping the
  // entries of pages that stay where they are; the drop-down is closed.
  void Fill(CMavelDoc& document);
  CMavelDoc* GetDocument() const { return m_document; }

  int GetCount() const;
  int GetCurSel() const;
  void SetCurSel(int index);
  std::int32_t GetPageIdAt(int index) const;
  std::u16string GetEntryText(int index) const;
  // The index of the page's entry; -1 when it has none.
  int FindPage(std::int32_t pageId) const;

  void MeasureItem(MEASUREITEMSTRUCT& item) const;
  void DrawItem(const DRAWITEMSTRUCT& item) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void InsertEntry(int index, const std::u16string& name, std::int32_t pageId);
  // Tells the parent that the selected entry was chosen.
  void ReportChoice();
  void ShowPageMenu(POINT client);

  CMavelDoc* m_document = nullptr;  // not owned; its window goes before it
  bool m_holdsFont = false;
};
