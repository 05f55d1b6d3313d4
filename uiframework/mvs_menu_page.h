// CMVSMenuPage: the customize sheet's menu page. It chooses which of the
// application's menus (one per document type, or the default menu shown
// with no document open) the menu bar shows while customizing, so that
// commands can be dragged into it; it resets such a menu to its resource
// and sets the popup menus' animation and shadows. A context menu of the
// context menu manager chosen on the page opens as a captioned preview
// whose items can be rearranged like a toolbar's. The layouts edited in
// the menu bar and the previews are kept in the menu layout store.
#pragma once

#include "platform/afx/afx_property_sheet.h"

class CDocTemplate;
class CFrameWnd;
class CMVSMenuBar;
class CMVSPopupMenu;

class CMVSMenuPage : public CPropertyPage {
  DECLARE_DYNCREATE(CMVSMenuPage)

 public:
  explicit CMVSMenuPage(CFrameWnd* frame = nullptr, BOOL scanTemplates = FALSE);

  // The menu bar has reset all its menus: selects the row of `docTemplate`
  // (null: the default menu); FALSE when there is no such row. Without
  // keepShown the menu shown so far is forgotten (its handle was replaced).
  BOOL SelectMenuForTemplate(CDocTemplate* docTemplate, BOOL keepShown);

  // The preview popup is being destroyed: its layout and place are kept and
  // the page shows no context menu any more.
  void OnContextPopupClosed();

  CMVSMenuBar* GetMenuBar() const { return m_menuBar; }
  CMVSPopupMenu* GetContextPopup() const { return m_contextPopup; }
  UINT GetContextMenuId() const { return m_contextMenuId; }
  // Where the next preview opens (screen), moved to where the last one was.
  static CPoint& PreviewPosition();
  HMENU GetMenuAtOpening() const { return m_menuAtOpening; }
  BOOL IsDefaultMenuAtStart() const { return m_defaultMenuAtStart; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnMenuChanged();
  void OnResetMenu();
  void OnAnimationChanged();
  void OnShadowsChanged();
  void OnContextMenuChanged();
  void OnResetContextMenu();
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // Remembers the edits made in the menu bar for the menu shown.
  void StoreShownMenu();
  void ShowIcon(HICON icon);
  // Keeps the preview's place and its items' layout for its menu.
  void StoreContextPreview();

  CString m_description;
  CString m_menuName;
  CString m_contextMenuName;
  CMVSPopupMenu* m_contextPopup = nullptr;  // deletes itself with its window
  UINT m_contextMenuId = 0;
  int m_animationType;
  int m_shadows;
  CMVSMenuBar* m_menuBar = nullptr;
  HMENU m_menuAtOpening = nullptr;  // shown when the page opened; put back when it closes
  HMENU m_shownMenu = nullptr;      // put into the menu bar by the page
  BOOL m_defaultMenuAtStart = FALSE;
  BOOL m_scanTemplates;
  CFrameWnd* m_frame;
};
