// CMVParagraphPage: the paragraph format page of the text sheet: horizontal
// alignment, the three indents, the spacing before and after, and the line
// spacing as a percentage (stored negative) or an absolute distance.
#pragma once

#include <cstdint>
#include <memory>

#include "dialogs/mv_control.h"
#include "platform/afx/afx_property_sheet.h"

class CMVDocument;
class CMVParaProps;

inline constexpr int kParaLeftId = 8018, kParaCentreId = 8020, kParaRightId = 8040;
inline constexpr int kParaFirstIndentId = 8004, kParaLeftIndentId = 8024, kParaRightIndentId = 8003;
inline constexpr int kParaBeforeId = 1169, kParaAfterId = 1195;
inline constexpr int kParaProportionalId = 1001, kParaAbsoluteId = 1002;
inline constexpr int kParaPercentId = 1199, kParaDistanceId = 1196;

class CMVParagraphPage : public CPropertyPage {
 public:
  // Changed-mask bits.
  static constexpr std::uint32_t kAlign = 0x1, kFirstIndent = 0x2, kLeftIndent = 0x4, kRightIndent = 0x8,
                                 kBefore = 0x10, kAfter = 0x20, kLineSpacing = 0x40;

  struct Values {
    int alignment = 0;  // 0 left, 1 centre, 2 right, -1 none chosen
    double firstIndent = 0, leftIndent = 0, rightIndent = 0;  // document units
    double before = 0, after = 0;                           // points
    double lineSpacing = 0;  // negative: percent; otherwise document units
  };

  CMVParagraphPage();
  ~CMVParagraphPage() override;

  // The uniform mask is accepted for the callers' sake: the page has no undetermined state.
  void SetFormat(const CMVParaProps& format, std::uint32_t uniform, const CMVDocument* document);
  const Values& GetValues() const { return m_values; }
  std::uint32_t ChangedMask() const { return m_changed; }
  void ClearChanges();

  BOOL OnKillActive() override;

 protected:
  BOOL OnInitDialog() override;
  void OnDestroy();
  void OnAlignClicked(UINT) { Changed(kAlign); }
  void OnEditChanged(UINT id);
  void OnSpacingKindClicked(UINT id);

  void Changed(std::uint32_t bit);
  void ShowSpacingKind(bool proportional);

  Values m_values;
  std::uint32_t m_changed = 0;
  int m_lengthUnit = 4;
  bool m_filling = false;

  std::unique_ptr<CMVButtonControl> m_left, m_centre, m_right, m_proportional, m_absolute;
  std::unique_ptr<CMVEditControl> m_firstIndent, m_leftIndent, m_rightIndent, m_before, m_after, m_percent,
      m_distance;

  DECLARE_MESSAGE_MAP()
};
