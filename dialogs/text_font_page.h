// CMVFontPage: the character format page of the text sheet: font, size,
// character set, colour with transparency, character spacing and the style
// boxes. An attribute that differs over the selection shows undetermined
// (third check state, no list selection) and stays unchanged unless the
// user touches it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/mv_color.h"
#include "dialogs/common_color_combo_box.h"
#include "dialogs/font_name_combo_box.h"
#include "dialogs/mv_control.h"
#include "platform/afx/afx_property_sheet.h"

class CharFormatSet;
class CIndexDecoder;
class CMVDocument;

inline constexpr int kFontBoldId = 8008, kFontItalicId = 8009, kFontUnderlineId = 8010, kFontStrikeoutId = 8016;
inline constexpr int kFontSuperscriptId = 1000, kFontSubscriptId = 1001;
inline constexpr int kFontNameId = 8011, kFontLanguageId = 1158, kFontSizeId = 8012, kFontColorId = 8017;
inline constexpr int kFontSpacingId = 1169;

class CMVFontPage : public CPropertyPage {
 public:
  // Changed-mask bits.
  static constexpr std::uint32_t kBold = 0x1, kItalic = 0x2, kUnderline = 0x4, kStrikeout = 0x8, kFont = 0x200,
                                 kLanguage = 0x400, kSize = 0x800, kColor = 0x1000, kPosition = 0x2000,
                                 kSpacing = 0x4000;
  static constexpr int kMixed = 2;

  struct Values {
    int bold = 0, italic = 0, underline = 0, strikeout = 0;  // 0 off, 1 on, 2 mixed
    int superscript = 0, subscript = 0;
    int font = -1;      // font table index, -1 mixed
    int language = -1;  // character set, -1 mixed
    int size = -1;      // points, -1 mixed
    MV_COLOR_WA color;  // with its transparency
    double spacing = 0;  // points
  };

  CMVFontPage();
  ~CMVFontPage() override;

  // `uniform` has a bit set for each attribute that is the same over the
  // whole selection (0x7F00FF: all are).
  void SetFormat(const CharFormatSet& format, std::uint32_t uniform, const CMVDocument* document);
  const Values& GetValues() const { return m_values; }
  std::uint32_t ChangedMask() const { return m_changed; }
  void ClearChanges();

  BOOL OnKillActive() override;

 protected:
  BOOL OnInitDialog() override;
  void OnDestroy();
  void OnStyleClicked(UINT id);
  void OnFontChosen();
  void OnLanguageChosen() { Changed(kLanguage); }
  void OnSizeChanged() { Changed(kSize); }
  void OnColorChosen();
  void OnSpacingChanged() { Changed(kSpacing); }
  LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam);

  void Changed(std::uint32_t bit);
  // The language list of the chosen font, its selection restored from the
  // snapshot; false when that left items but no selection.
  bool FillLanguages();
  CMVControl* StyleBox(int id) const;

  Values m_values;
  std::uint32_t m_changed = 0;
  const CIndexDecoder* m_tables = nullptr;
  FCOMMBO_DATA_ARRAY m_fontData;  // one record per face of m_tables
  int m_lengthUnit = 4;
  bool m_filling = false;  // control changes made by the page itself are no user changes

  std::unique_ptr<CMVButtonControl> m_bold, m_italic, m_underline, m_strikeout, m_superscript, m_subscript;
  std::unique_ptr<CMVComboBoxControl> m_fontBox, m_languageBox;
  std::unique_ptr<CMVEditComboBoxControl> m_sizeBox;
  std::unique_ptr<CMVEditControl> m_spacingEdit;
  CCommonColorComboBox m_colorBox;

  DECLARE_MESSAGE_MAP()
};
