// CDockFillStyle: the fill and shadow form. It shows the fill colour,
// pattern colour and fill pattern and the shadow colour of the first
// selected object, keeps the shadow pattern and its colour in hidden
// lists, and sends each change to the active view, which applies it to
// every selected object.
#pragma once

#include <cstdint>

#include "core/mv_color.h"
#include "dialogs/common_color_combo_box.h"
#include "dialogs/style_combo_boxes.h"
#include "dialogs/win_color_button.h"
#include "panels/dlg_form.h"

class CMavelDoc;

class CDockFillStyle : public CDlgForm {
 public:
  static constexpr UINT kPatColorButton = 1457, kFillColorButton = 1458, kShadowColorButton = 1459;

  CDockFillStyle(UINT formId, CWnd* parent) : CDlgForm(formId, parent) {}

  CDlgForm* CloneInto(CWnd* parent) override;
  void SetControlValue(int controlId, const void* value) override;
  void UpdateControls() override;
  void OnDocumentGoing(CMavelDoc& document) override;

 protected:
  BOOL OnInitDialog() override;
  void OnDestroy();
  void OnFillPatternChosen();
  void OnShadowPatternChosen();
  void OnColorChosen(UINT id);
  // The fill colour list's texture entry: the gallery, and its texture sent.
  void OnTextureChosen();
  LRESULT OnButtonColor(WPARAM color, LPARAM buttonId);
  LRESULT OnButtonNoColor(WPARAM color, LPARAM buttonId);
  LRESULT OnMeasureItem(WPARAM wParam, LPARAM lParam);
  LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam);

 private:
  // One of the three colours a button shows: its list, button and value.
  struct ButtonSlot {
    UINT id;
    CCommonColorComboBox* box;
    CWinColorButton* button;
    MV_COLOR_WA* value;
  };
  ButtonSlot SlotOf(UINT id);
  // Binds the fill colour list with the texture entry of the current document.
  void BindFillColorBox();
  // The document whose palette the lists paint with; null for none.
  void ShowDocument(CMavelDoc* document);
  // Sends the colour of a button's slot and shows it in the pattern lists.
  void SendButtonColor(UINT id);
  void SendPattern(UINT id, CFillPatComboBox& box, int pattern);
  // The pattern lists draw their swatches in the current colours.
  void RecolourPatterns();

  MV_COLOR_WA m_patColor, m_fillColor, m_shadowPatColor, m_shadowColor;
  std::int32_t m_fillPattern = -1, m_shadowPattern = -1;
  CMavelDoc* m_document = nullptr;

  CWinColorButton m_patColorButton, m_fillColorButton, m_shadowColorButton;
  CCommonColorComboBox m_patColorBox, m_fillColorBox, m_shadowColorBox, m_shadowPatColorBox;
  CFillPatComboBox m_fillPatternBox, m_shadowPatternBox;

  DECLARE_MESSAGE_MAP()
};
