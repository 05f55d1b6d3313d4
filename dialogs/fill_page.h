// CMVFillPage: the fill and shadow page of the shape properties sheet: the
// fill pattern with its pattern colour and fill colour, the same three for
// the shadow, each colour with its transparency, and a preview rectangle.
// Like the line page it keeps a snapshot and a mask of the changed values
// and sends the view a fill record on Apply.
#pragma once

#include <cstdint>
#include <optional>

#include "dialogs/common_color_combo_box.h"
#include "dialogs/shape_look.h"
#include "dialogs/style_combo_boxes.h"
#include "platform/afx/afx_property_sheet.h"

class CMVCommonObj;
class CMVDocument;

inline constexpr UINT kFillPageTemplateId = 490;
inline constexpr int kFillColorId = 2631, kFillPatColorId = 2630, kFillPatternId = 2632, kShadowColorId = 2655,
                     kShadowPatColorId = 2656, kShadowPatternId = 2654, kFillPreviewId = 1206;

class CMVFillPage : public CPropertyPage {
 public:
  // Mode bits (the sheet's flags for this page).
  static constexpr int kFillGroup = 0x1, kShadowGroup = 0x2;
  // Changed-mask bits.
  static constexpr std::uint32_t kFillPattern = 0x1, kFillPatColor = 0x2, kFillColor = 0x4, kShadowPattern = 0x8,
                                 kShadowPatColor = 0x10, kShadowColor = 0x20;

  explicit CMVFillPage(int mode);
  ~CMVFillPage() override;

  void Fill(CMVDocument* document, CMVCommonObj* first);
  // Shows `look` instead of a shape's values (a style being edited).
  void FillLook(CMVDocument* document, const ShapeLook& look);
  const ShapeLook& GetValues() const { return m_values; }
  std::uint32_t ChangedMask() const { return m_changed; }
  // Sends the fill record of the changed values to `view` (none: nothing
  // sent) and, while the page has a window, starts afresh.
  void Apply(HWND view);

 protected:
  BOOL OnInitDialog() override;
  void OnDestroy();
  void OnFillPatternChosen();
  void OnShadowPatternChosen();
  void OnColorChosen(UINT id);
  LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam);

  void Changed(std::uint32_t bit);
  void PaintPreview(const DRAWITEMSTRUCT& item) const;
  const MV_COLOR_STORAGE* Palette() const;
  const CIndexDecoder* Tables() const;

  int m_mode;
  ShapeLook m_values;
  std::optional<ShapeLook> m_preset;
  std::uint32_t m_changed = 0;
  CMVDocument* m_document = nullptr;
  CMVCommonObj* m_first = nullptr;
  bool m_hasWindow = false;

  CCommonColorComboBox m_fillColorBox, m_fillPatColorBox, m_shadowColorBox, m_shadowPatColorBox;
  CFillPatComboBox m_fillPatternBox, m_shadowPatternBox;

  DECLARE_MESSAGE_MAP()
};
