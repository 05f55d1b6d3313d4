// Buttons of a bar of large pictures with their labels under them (or
// beside them on a horizontal bar), the pages such a bar switches between,
// and the bar's class with the few settings its buttons read. The bar's
// own behaviour is an ordinary toolbar's; stored toolbar states and drag
// data that name these classes are read back as them.
#pragma once

#include "platform/afx/afx_object.h"
#include "uiframework/mvs_button.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_button.h"

class CMVSOutlookBar : public CMVSToolBar {
  DECLARE_SERIAL(CMVSOutlookBar)

 public:
  CMVSOutlookBar() = default;

  COLORREF textColor = static_cast<COLORREF>(-1);  // -1: the button-text colour
  BOOL greyDisabled = TRUE;                        // disabled labels grey, pictures plain
  BOOL darkenOnHighlight = FALSE;                  // the hot button's picture area darkens
};

class CMVSOutlookButton : public CMVSToolbarButton {
  DECLARE_SERIAL(CMVSOutlookButton)

 public:
  CMVSOutlookButton() = default;
  // Keeps the image index as given: pictures of such bars are the bar's own,
  // not the commands' shared ones.
  CMVSOutlookButton(UINT command, int image, const char16_t* text, BOOL userImage = FALSE);

  // Record of the base, then the page id when the stored state is new
  // enough (older states load with page 0).
  void Serialize(CArchive& ar) override;
  BOOL CanDropOnBar(CMVSToolBar* bar) const override;
  void AttachToParent(CWnd* parent) override;
  void AssignImage(int image) override;
  SIZE ComputeSize(CDC* dc, SIZE defaultSize, BOOL horizontal) override;
  void DrawButton(CDC* dc, const CRect& rect, CMVSImageStrip* images, BOOL horizontal, BOOL customizeMode,
                  BOOL highlighted, BOOL drawBorder, BOOL greyDisabled) override;

  CMVSOutlookBar* owningBar = nullptr;
  UINT pageId = 0;
  int minWidth = 0;
  int minHeight = 0;
  BOOL textOnOneLine = TRUE;
};

class CMVSOutlookBarPage : public CObject {
  DECLARE_SERIAL(CMVSOutlookBarPage)

 public:
  CMVSOutlookBarPage() = default;
  // Destroys the caption button's window and hides the page window.
  ~CMVSOutlookBarPage() override;
  CMVSOutlookBarPage(const CMVSOutlookBarPage&) = delete;
  CMVSOutlookBarPage& operator=(const CMVSOutlookBarPage&) = delete;

  // Page id, then the name; loading forgets the page window.
  void Serialize(CArchive& ar) override;

  UINT pageId = 0;
  CString name;
  CWnd* pageWindow = nullptr;  // not owned
  CMVSButton captionButton;
  CRect rect;
};
