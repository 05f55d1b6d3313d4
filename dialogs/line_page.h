// CMVLinePage: the line page of the shape properties sheet: colour with
// transparency, pattern, weight, corner rounding and the arrowheads, with a
// preview of the result. The page keeps a snapshot and a mask of what the
// user changed; Apply sends the view a line record with only those values.
// CCustomLineWeightDialog asks for a weight the weight list does not offer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "dialogs/common_color_combo_box.h"
#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"
#include "dialogs/shape_look.h"
#include "dialogs/style_combo_boxes.h"
#include "platform/afx/afx_property_sheet.h"

class CMVCommonObj;
class CMVDocument;

inline constexpr UINT kLinePageTemplateId = 486;
inline constexpr UINT kCustomLineWeightTemplateId = 473;
inline constexpr int kLineColorId = 2640, kLinePatternId = 2638, kLineWeightId = 2639, kLineRoundingId = 2641,
                     kLineRoundingSpinId = 2642, kLineBeginId = 2647, kLineEndId = 2648, kLineEndsSizeId = 2649,
                     kLinePreviewId = 1192;
inline constexpr int kCustomWeightEditId = 1169;

class CCustomLineWeightDialog : public CMVDialog {
 public:
  CCustomLineWeightDialog(int weight, CWnd* parent);
  int GetWeight() const { return m_weight; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  int m_weight;
  std::unique_ptr<CMVEditControl> m_edit;
};

class CMVLinePage : public CPropertyPage {
 public:
  // Mode bits (the sheet's flags for this page).
  static constexpr int kLineGroup = 0x1, kEndsGroup = 0x2, kRoundingGroup = 0x4;
  // Changed-mask bits.
  static constexpr std::uint32_t kPattern = 0x1, kColor = 0x2, kWeight = 0x4, kBegin = 0x8, kEnd = 0x10, kSize = 0x20,
                                 kRounding = 0x40;

  explicit CMVLinePage(int mode);
  ~CMVLinePage() override;

  void Fill(CMVDocument* document, CMVCommonObj* first);
  // Shows `look` instead of a shape's values (a style being edited).
  void FillLook(CMVDocument* document, const ShapeLook& look);
  // Corner rounding steps of the spin button, in document units.
  void SetRoundingStep(double step) { m_roundingStep = step; }
  const ShapeLook& GetValues() const { return m_values; }
  std::uint32_t ChangedMask() const { return m_changed; }
  // Sends the line record of the changed values to `view` (none: nothing
  // sent) and, while the page has a window, starts afresh.
  void Apply(HWND view);
  // Enter in the rounding edit: parses what was typed.
  bool IsRoundingEdit(HWND window) const;
  void CommitRounding();

  BOOL OnKillActive() override;

 protected:
  BOOL OnInitDialog() override;
  void OnDestroy();
  void OnColorChosen();
  void OnPatternChosen();
  void OnWeightChosen();
  void OnBeginChosen();
  void OnEndChosen();
  void OnSizeChosen();
  void OnRoundingTyped();
  void OnRoundingSpin(NMHDR* header, LRESULT* result);
  LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam);

  // A user change of one value: marked, previewed, the page modified.
  void Changed(std::uint32_t bit);
  void ShowRounding();
  void PaintPreview(const DRAWITEMSTRUCT& item) const;
  const MV_COLOR_STORAGE* Palette() const;
  const CIndexDecoder* Tables() const;

  int m_mode;
  ShapeLook m_values;
  std::optional<ShapeLook> m_preset;
  std::uint32_t m_changed = 0;
  CMVDocument* m_document = nullptr;
  CMVCommonObj* m_first = nullptr;
  double m_roundingStep = 1.0;
  bool m_initialising = false;
  bool m_hasWindow = false;

  CCommonColorComboBox m_colorBox;
  CLinePatternComboBox m_patternBox;
  CLineWidthComboBox m_weightBox;
  CLineEndComboBox m_beginBox{true};
  CLineEndComboBox m_endBox{false};
  CLineSizeComboBox m_sizeBox;
  std::unique_ptr<CMVEditControl> m_roundingEdit;
  std::unique_ptr<CMVSpinButtonControl> m_roundingSpin;

  DECLARE_MESSAGE_MAP()
};
