// CMVTextBlockPage: the text block page of the text sheet: vertical
// placement of the text, the four margins and the text background colour
// with its transparency, or no background at all.
#pragma once

#include <cstdint>
#include <memory>

#include "core/mv_color.h"
#include "dialogs/common_color_combo_box.h"
#include "dialogs/mv_control.h"
#include "platform/afx/afx_property_sheet.h"

class CIndexDecoder;
class CMVDocument;
class CMVTextBlockProps;

inline constexpr int kBlockTopId = 8028, kBlockMiddleId = 8029, kBlockBottomId = 8030;
inline constexpr int kBlockLeftMarginId = 8036, kBlockRightMarginId = 8035, kBlockTopMarginId = 8034,
                     kBlockBottomMarginId = 8005;
inline constexpr int kBlockBackgroundId = 8037, kBlockTransparentId = 8038;

class CMVTextBlockPage : public CPropertyPage {
 public:
  // Changed-mask bits.
  static constexpr std::uint32_t kVerticalAlign = 0x1, kLeftMargin = 0x2, kRightMargin = 0x4, kTopMargin = 0x8,
                                 kBottomMargin = 0x10, kBackground = 0x20, kTransparency = 0x40;

  struct Values {
    int verticalAlign = 0;  // 0 top, 1 middle, 2 bottom, -1 none chosen
    double leftMargin = 0, rightMargin = 0, topMargin = 0, bottomMargin = 0;  // document units
    MV_COLOR_WA background;  // with its transparency
    bool transparent = false;  // no background: the colour's top bit
  };

  CMVTextBlockPage();
  ~CMVTextBlockPage() override;

  void SetFormat(const CMVTextBlockProps& block, const CMVDocument* document);
  const Values& GetValues() const { return m_values; }
  std::uint32_t ChangedMask() const { return m_changed; }
  void ClearChanges();
  // The background code to store: the top bit set exactly when transparent.
  std::uint32_t BackgroundCode() const;

  BOOL OnKillActive() override;

 protected:
  BOOL OnInitDialog() override;
  void OnDestroy();
  void OnAlignClicked(UINT) { Changed(kVerticalAlign); }
  void OnMarginChanged(UINT id);
  void OnTransparentClicked();
  void OnColorChosen();
  LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam);

  void Changed(std::uint32_t bit);

  Values m_values;
  std::uint32_t m_changed = 0;
  const CIndexDecoder* m_tables = nullptr;
  int m_lengthUnit = 4;
  bool m_filling = false;

  std::unique_ptr<CMVButtonControl> m_top, m_middle, m_bottom, m_transparent;
  std::unique_ptr<CMVEditControl> m_leftMargin, m_rightMargin, m_topMargin, m_bottomMargin;
  CCommonColorComboBox m_colorBox;

  DECLARE_MESSAGE_MAP()
};
