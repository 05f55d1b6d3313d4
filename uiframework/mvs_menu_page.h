// CMVSMenuPage: the customize sheet's menu page. It chooses which of the
// application's menus (one per document type, or the default menu shown
// with no document open) the menu bar shows while customizing, so that
// commands can be dragged into it; it resets such a menu to its resource
// and sets the popup menus' animation and shadows. The layouts edited in
// the menu bar are kept in the menu layout store.
#pragma once

#include "platform/afx/afx_property_sheet.h"

class CDocTemplate;
class CFrameWnd;
class CMVSMenuBar;

class CMVSMenuPage : public CPropertyPage {
  DECLARE_DYNCREATE(CMVSMenuPage)

 public:
  explicit CMVSMenuPage(CFrameWnd* frame = nullptr, BOOL scanTemplates = FALSE);

  // The menu bar has reset all its menus: selects the row of `docTemplate`
  // (null: the default menu); FALSE when there is no such row. Without
  // keepShown the menu shown so far is forgotten (its handle was replaced).
  BOOL SelectMenuForTemplate(CDocTemplate* docTemplate, BOOL keepShown);

  CMVSMenuBar* GetMenuBar() const { return m_menuBar; }
  HMENU GetMenuAtOpening() const { return m_menuAtOpening; }
  BOOL IsDefaultMenuAtStart() const { return m_defaultMenuAtStart; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnMenuChanged();
  void OnResetMenu();
  void OnAnimationChanged();
  void OnShadowsChanged();
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // Remembers the edits made in the menu bar for the menu shown.
  void StoreShownMenu();
  void ShowIcon(HICON icon);

  CString m_description;
  CString m_menuName;
  int m_animationType;
  int m_shadows;
  CMVSMenuBar* m_menuBar = nullptr;
  HMENU m_menuAtOpening = nullptr;  // shown when the page opened; put back when it closes
  HMENU m_shownMenu = nullptr;      // put into the menu bar by the page
  BOOL m_defaultMenuAtStart = FALSE;
  BOOL m_scanTemplates;
  CFrameWnd* m_frame;
};
