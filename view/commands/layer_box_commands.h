// The layer box of the toolbars (command 36517): a combo box of the active
// document's layers, each item carrying its layer's identifier. The view
// keeps every box filled from its document and showing the active layer;
// choosing an entry makes that layer active as one undoable change.
#pragma once

#include <memory>

#include "dialogs/common_combo_box.h"
#include "view/core/view_extension.h"

class CCmdUI;
class CMVDocument;
class CMVSToolbarComboBoxButton;

namespace mv::cmd {
constexpr UINT kLayerBox = 36517;
}  // namespace mv::cmd

// The layer box itself: each entry a swatch of its layer's colour and the
// layer's name, for the document the boxes were last filled from.
class CLayersComboBox : public CCommonComboBox {
 public:
  static constexpr UINT kItemHeight = 15;

  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void DrawItem(const DRAWITEMSTRUCT& item) const;
};

// The toolbar button of a layer box: a drop-down list whose closing
// without a choice reaches the view too, which shows the active layer again.
class CLayersComboBoxButton : public CCommonComboBoxButton {
  DECLARE_SERIAL(CLayersComboBoxButton)

 public:
  // Drop-down list, owner-drawn fixed entries, with strings.
  static constexpr DWORD kStyle = 0x0213;
  static constexpr int kWidth = 120;

  CLayersComboBoxButton() = default;
  CLayersComboBoxButton(UINT command, int width) : CCommonComboBoxButton(command, width, kStyle) {}

  HWND CreateComboControl(HWND parent, const CRect& rect) override;
  BOOL HandleControlNotify(UINT code) override;

 protected:
  int ComboCommandId() const override { return static_cast<int>(command); }
};

// Refills every layer box of every live toolbar from the document's layers
// and selects its active layer; null empties them. Remembers what it
// loaded, so that the view refills only when that changed.
void UpdateLayersComboButtons(CMVDocument* document);

class CLayerBoxCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;
  // The boxes forget the document when a view of it goes: it may go with
  // the view, and the boxes draw from it.
  ~CLayerBoxCommands() override;

  void OnUpdateLayerBox(CCmdUI* ui);
  void OnLayerBoxSelected();
  void OnLayerBoxCancel();
  // The layer box whose control sent the message being handled; null when
  // none did or it is hidden.
  static CMVSToolbarComboBoxButton* FindSendingComboButton(UINT command);

 private:
  DECLARE_MESSAGE_MAP()
};

std::unique_ptr<CMVViewExtension> MakeLayerBoxCommands(CMavelView& view);
