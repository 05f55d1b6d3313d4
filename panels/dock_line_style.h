// CDockLineStyle: the line form. It shows the line of the first selected
// object (colour, pattern, weight, corner rounding, arrowheads and their
// size) and sends each change to the active view, which applies it to every
// selected object.
#pragma once

#include <cstdint>
#include <memory>

#include "core/mv_color.h"
#include "dialogs/common_color_combo_box.h"
#include "dialogs/mv_control.h"
#include "dialogs/style_combo_boxes.h"
#include "dialogs/win_color_button.h"
#include "panels/dlg_form.h"

class CMavelDoc;

class CDockLineStyle : public CDlgForm {
 public:
  static constexpr UINT kColorButton = 1459, kWeightTrack = 1461, kSizeTrack = 1460;
  // No value received yet.
  static constexpr std::int32_t kNoValue = 3840;

  CDockLineStyle(UINT formId, CWnd* parent);
  ~CDockLineStyle() override;

  CDlgForm* CloneInto(CWnd* parent) override;
  void SetControlValue(int controlId, const void* value) override;
  void UpdateControls() override;
  void OnEnterKey(int controlId) override;
  void OnEscapeKey(int controlId) override;
  void OnDocumentGoing(CMavelDoc& document) override;

  // Weight track bar position of a weight, and the weight a position sends.
  static int WeightPosition(int weight) { return weight <= 1 ? weight : weight / 4 + 1; }
  static int PositionWeight(int position) { return position <= 1 ? position : 4 * position - 4; }

 protected:
  BOOL OnInitDialog() override;
  void OnDestroy();
  void OnPatternChosen();
  void OnWeightChosen();
  void OnColorChosen();
  void OnBeginChosen();
  void OnEndChosen();
  void OnSizeChosen();
  LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);
  LRESULT OnButtonColor(WPARAM color, LPARAM buttonId);
  LRESULT OnButtonNoColor(WPARAM color, LPARAM buttonId);
  void OnRoundingSpin(NMHDR* header, LRESULT* result);
  LRESULT OnMeasureItem(WPARAM wParam, LPARAM lParam);
  LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam);

 private:
  void SendWeight();
  void SendSize();
  void SendPattern(int pattern);
  void SendColor();
  void ShowRounding();
  int MeasureUnit() const;

  MV_COLOR_WA m_color{0x10000000};
  std::int32_t m_pattern = kNoValue, m_weight = kNoValue, m_begin = kNoValue, m_end = kNoValue, m_size = kNoValue;
  double m_rounding = -1.0;
  CMavelDoc* m_document = nullptr;
  HFONT m_font = nullptr;

  CWinColorButton m_colorButton;
  CCommonColorComboBox m_colorBox;
  CLinePatternComboBox m_patternBox;
  CLineWidthComboBox m_weightBox;
  CLineEndComboBox m_beginBox{true};
  CLineEndComboBox m_endBox{false};
  CLineSizeComboBox m_sizeBox;
  std::unique_ptr<CMVSliderControl> m_weightTrack, m_sizeTrack;
  std::unique_ptr<CMVEditControl> m_roundingEdit;
  std::unique_ptr<CMVSpinButtonControl> m_roundingSpin;

  DECLARE_MESSAGE_MAP()
};
