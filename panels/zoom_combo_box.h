// The zoom combo box of the standard toolbar (command 35210): the active
// drawing view's zoom as a percentage, preset zooms and the fit entries. The
// toolbar button CZoomComboBoxButton keeps the list (the toolbar framework
// keeps the buttons of one command in step) and makes the box, a
// CZoomComboBox, whose typing completes the named entries. The drawing view
// applies what is chosen or typed and keeps the text up to date; the lists
// are filled again when the active drawing's document or its kind of view
// (page or group) changes.
#pragma once

#include "dialogs/common_combo_box.h"
#include "view/core/view_extension.h"

class CMavelDoc;
class CMVSToolBar;

class CZoomComboBox : public CCommonComboBox {
  DECLARE_DYNCREATE(CZoomComboBox)

 public:
  // Typing that does not begin with a digit completes to the first entry
  // it begins (case ignored); the completed part stays selected so that
  // typing on replaces it. True when it completed.
  bool CompleteTypedText();
};

class CZoomComboBoxButton : public CCommonComboBoxButton {
  DECLARE_SERIAL(CZoomComboBoxButton)

 public:
  static constexpr int kEntryCount = 11;
  static constexpr int kDefaultEntry = 4;  // "100%"
  static constexpr int kDropHeight = 300;
  static constexpr int kWidth = 70;

  CZoomComboBoxButton();
  CZoomComboBoxButton(UINT command, int width, DWORD style);

  HWND CreateComboControl(HWND parent, const CRect& rect) override;
  BOOL HandleControlNotify(UINT code) override;
  // `reset`: the list is filled again for the active view's kind first;
  // then the box shows the active drawing view's zoom.
  void RefreshFromView(bool reset) override;
  // Empties the list and adds the eleven entries, "Group" in place of
  // "Page" in group mode; "100%" is selected.
  void Fill(bool groupMode);

 protected:
  int ComboCommandId() const override { return static_cast<int>(command); }
};

namespace mv {
// The document the zoom lists were last filled for (null: none, so that
// the next activation fills them again), and whether for a group's view.
CMavelDoc* GetZoomListDocument();
bool IsZoomListForGroup();
void SetZoomListDocument(CMavelDoc* document, bool group = false);
// Fills every zoom box of the toolbars again.
void RefillZoomBoxes(bool groupMode);
// Puts a zoom box at the end of the bar, after a separator.
void AddZoomComboBox(CMVSToolBar& bar);
}  // namespace mv

// The drawing view's side: activation refills the lists when the document
// or the kind of view changed; deactivation forgets the document.
class CZoomListLink : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;
  void OnViewActivation(BOOL activate, CView* activated, CView* deactivated) override;
};

void RegisterZoomComboBox();
