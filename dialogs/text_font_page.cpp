#include "dialogs/text_font_page.h"

#include <algorithm>
#include <string>

#include "core/dc/index_decoder.h"
#include "core/util/units.h"
#include "dialogs/app_message_box.h"
#include "dialogs/charset_combo.h"
#include "dialogs/text_dialog_sheet.h"
#include "model/document/mv_document.h"
#include "model/text/char_format_set.h"
#include "platform/controls/message_box.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

std::u16string FontPageControlText(const CMVControl& control) {
  CString text;
  control.GetText(text);
  return text.GetString();
}

// The combo's selected item text, else the edit field's.
std::u16string FontSizeBoxText(CMVComboBoxControl& combo) {
  CString text;
  const int selected = combo.GetCurSel();
  if (selected >= 0)
    combo.GetLBText(selected, text);
  else
    combo.GetWindowText(text);
  return text.GetString();
}

}  // namespace

BEGIN_MESSAGE_MAP(CMVFontPage, CPropertyPage)
  ON_CONTROL_RANGE(BN_CLICKED, kFontSuperscriptId, kFontSubscriptId, OnStyleClicked)
  ON_CONTROL_RANGE(BN_CLICKED, kFontBoldId, kFontUnderlineId, OnStyleClicked)
  ON_CONTROL_RANGE(BN_CLICKED, kFontStrikeoutId, kFontStrikeoutId, OnStyleClicked)
  ON_CONTROL(CBN_SELENDOK, kFontNameId, OnFontChosen)
  ON_CONTROL(CBN_SELENDOK, kFontLanguageId, OnLanguageChosen)
  ON_CONTROL(CBN_SELCHANGE, kFontSizeId, OnSizeChanged)
  ON_CONTROL(CBN_EDITCHANGE, kFontSizeId, OnSizeChanged)
  ON_CONTROL(CBN_SELCHANGE, kFontColorId, OnColorChosen)
  ON_CONTROL(EN_CHANGE, kFontSpacingId, OnSpacingChanged)
  ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVFontPage::CMVFontPage() : CPropertyPage(kFontPageTemplateId) {}

CMVFontPage::~CMVFontPage() = default;

void CMVFontPage::SetFormat(const CharFormatSet& format, std::uint32_t uniform, const CMVDocument* document) {
  const std::uint8_t style = format.GetStyle();
  const auto flag = [&](std::uint8_t bit) { return (uniform & bit) != 0 ? ((style & bit) != 0 ? 1 : 0) : kMixed; };
  m_values.bold = flag(CharFormatSet::kBold);
  m_values.italic = flag(CharFormatSet::kItalic);
  m_values.underline = flag(CharFormatSet::kUnderline);
  m_values.strikeout = flag(CharFormatSet::kStrikeOut);
  const bool positionKnown = (uniform & CharFormatSet::kMaskPos) != 0;
  m_values.superscript = positionKnown ? (format.GetPos() == 1 ? 1 : 0) : kMixed;
  m_values.subscript = positionKnown ? (format.GetPos() == 2 ? 1 : 0) : kMixed;
  m_values.font = (uniform & CharFormatSet::kMaskFont) != 0 ? format.GetFont() : -1;
  m_values.language = (uniform & CharFormatSet::kMaskCharset) != 0 ? format.GetLanguage() : -1;
  m_values.size = (uniform & CharFormatSet::kMaskSize) != 0 ? format.GetSize() : -1;
  m_values.color = MV_COLOR_WA(format.GetColor().GetCode(), format.GetAlpha());
  m_values.spacing = format.GetSpacing();
  m_tables = document != nullptr ? &document->GetIndexDecoder() : nullptr;
  m_lengthUnit = mv::DocumentTextLengthUnit(document);
  m_changed = 0;
}

void CMVFontPage::ClearChanges() {
  m_changed = 0;
  SetModified(FALSE);
}

void CMVFontPage::Changed(std::uint32_t bit) {
  if (m_filling) return;
  m_changed |= bit;
  SetModified(TRUE);
}

CMVControl* CMVFontPage::StyleBox(int id) const {
  switch (id) {
    case kFontBoldId: return m_bold.get();
    case kFontItalicId: return m_italic.get();
    case kFontUnderlineId: return m_underline.get();
    case kFontStrikeoutId: return m_strikeout.get();
    case kFontSuperscriptId: return m_superscript.get();
    case kFontSubscriptId: return m_subscript.get();
    default: return nullptr;
  }
}

BOOL CMVFontPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  m_filling = true;
  m_bold = std::make_unique<CMVButtonControl>(this, kFontBoldId);
  m_italic = std::make_unique<CMVButtonControl>(this, kFontItalicId);
  m_underline = std::make_unique<CMVButtonControl>(this, kFontUnderlineId);
  m_strikeout = std::make_unique<CMVButtonControl>(this, kFontStrikeoutId);
  m_superscript = std::make_unique<CMVButtonControl>(this, kFontSuperscriptId);
  m_subscript = std::make_unique<CMVButtonControl>(this, kFontSubscriptId);
  m_fontBox = std::make_unique<CMVComboBoxControl>(this, kFontNameId);
  m_languageBox = std::make_unique<CMVComboBoxControl>(this, kFontLanguageId);
  m_sizeBox = std::make_unique<CMVEditComboBoxControl>(this, kFontSizeId);
  m_spacingEdit = std::make_unique<CMVEditControl>(this, kFontSpacingId);

  m_bold->SetCheck(m_values.bold);
  m_italic->SetCheck(m_values.italic);
  m_underline->SetCheck(m_values.underline);
  m_strikeout->SetCheck(m_values.strikeout);
  m_superscript->SetCheck(m_values.superscript);
  m_subscript->SetCheck(m_values.subscript);

  if (m_tables != nullptr) mv::BuildFontComboData(*m_tables, m_fontData);
  mv::FillFontCombo(m_fontBox->GetControlWindow(), m_tables, m_fontData);
  if (m_values.font >= 0) mv::SelectFontData(m_fontBox->GetControlWindow(), m_values.font);

  m_sizeBox->ResetContent();
  for (int size = 6;; size = NextFontSize(size)) {
    const std::string digits = std::to_string(size);
    const int item = m_sizeBox->AddString(std::u16string(digits.begin(), digits.end()).c_str());
    if (size == m_values.size) m_sizeBox->SetCurSel(item);
    if (NextFontSize(size) == size) break;
  }
  if (m_values.size >= 0 && m_sizeBox->GetCurSel() < 0) {
    const std::string digits = std::to_string(m_values.size);
    m_sizeBox->SetWindowText(std::u16string(digits.begin(), digits.end()).c_str());
  }

  (void)FillLanguages();
  (void)m_colorBox.Bind(this, kFontColorId);
  m_colorBox.SetColor(m_values.color);

  CString spacing;
  spacing.Format(u"%.7g %s", m_values.spacing, UnitAbbrevFromIndex(mv::kPointsUnit).c_str());
  m_spacingEdit->SetText(spacing);
  m_filling = false;
  m_changed = 0;
  return result;
}

bool CMVFontPage::FillLanguages() {
  const HWND box = m_languageBox->GetControlWindow();
  const std::size_t font = static_cast<std::size_t>(m_values.font);
  const MVInstalledFont* installed = m_values.font >= 0 && font < m_fontData.size() ? m_fontData[font]->installed : nullptr;
  (void)mv::FillCharsetCombo(box, installed != nullptr ? &installed->charsets : nullptr, &mv::AppCharsetNames());
  (void)mv::SelectCharsetItem(box, m_values.language);
  return m_languageBox->GetCount() == 0 || m_languageBox->GetCurSel() >= 0;
}

void CMVFontPage::OnStyleClicked(UINT id) {
  CMVControl* box = StyleBox(static_cast<int>(id));
  if (box == nullptr) return;
  // An undetermined box becomes checked.
  box->SetCheck(box->GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  switch (id) {
    case kFontBoldId: Changed(kBold); break;
    case kFontItalicId: Changed(kItalic); break;
    case kFontUnderlineId: Changed(kUnderline); break;
    case kFontStrikeoutId: Changed(kStrikeout); break;
    default:
      // Superscript and subscript exclude each other once either is touched.
      (id == kFontSuperscriptId ? m_subscript : m_superscript)->SetCheck(BST_UNCHECKED);
      Changed(kPosition);
      break;
  }
}

void CMVFontPage::OnFontChosen() {
  const int font = mv::GetSelectedFontData(m_fontBox->GetControlWindow());
  if (font < 0) return;
  m_values.font = font;
  if (!FillLanguages()) {
    m_languageBox->SetCurSel(0);
    Changed(kLanguage);
  }
  Changed(kFont);
}

void CMVFontPage::OnColorChosen() {
  m_colorBox.OnUserSelection();
  const MV_COLOR_WA chosen = m_colorBox.GetColor();
  if (chosen.GetCode() == m_values.color.GetCode() && chosen.GetTransparency() == m_values.color.GetTransparency())
    return;
  m_values.color = chosen;
  Changed(kColor);
}

LRESULT CMVFontPage::OnDrawItem(WPARAM, LPARAM lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (item == nullptr || item->CtlID != kFontColorId) return FALSE;
  m_colorBox.DrawItem(*item, m_tables);
  return TRUE;
}

BOOL CMVFontPage::OnKillActive() {
  if (m_bold == nullptr) return CPropertyPage::OnKillActive();
  const auto state = [](const CMVControl& box) { return static_cast<int>(box.GetCheck()); };
  m_values.bold = state(*m_bold);
  m_values.italic = state(*m_italic);
  m_values.underline = state(*m_underline);
  m_values.strikeout = state(*m_strikeout);
  m_values.superscript = state(*m_superscript);
  m_values.subscript = state(*m_subscript);
  m_values.spacing = mv::ParsePoints(FontPageControlText(*m_spacingEdit));
  if ((m_changed & kFont) != 0 && mv::GetSelectedFontData(m_fontBox->GetControlWindow()) >= 0)
    m_values.font = mv::GetSelectedFontData(m_fontBox->GetControlWindow());
  if ((m_changed & kSize) != 0) {
    const int size = mv::RoundedFontSize(FontSizeBoxText(*m_sizeBox));
    if (size <= 0) {
      AppMessageBoxById(size == 0 ? 250 : 251, MB_OK | MB_ICONASTERISK);
      m_sizeBox->SetFocus();
      return FALSE;
    }
    m_values.size = std::min(size, mv::kLargestFontSize);
    const std::string digits = std::to_string(m_values.size);
    const std::u16string text(digits.begin(), digits.end());
    m_filling = true;
    const int item = m_sizeBox->FindExactText(-1, text.c_str());
    if (item >= 0)
      m_sizeBox->SetCurSel(item);
    else {
      m_sizeBox->SetCurSel(-1);
      m_sizeBox->SetWindowText(text.c_str());
    }
    m_filling = false;
  }
  if (std::uint8_t charset = 0; (m_changed & kLanguage) != 0 && mv::GetSelectedCharset(m_languageBox->GetControlWindow(), &charset))
    m_values.language = charset;
  if ((m_changed & kColor) != 0) m_values.color = m_colorBox.GetColor();
  return CPropertyPage::OnKillActive();
}

void CMVFontPage::OnDestroy() {
  m_bold.reset();
  m_italic.reset();
  m_underline.reset();
  m_strikeout.reset();
  m_superscript.reset();
  m_subscript.reset();
  m_fontBox.reset();
  m_languageBox.reset();
  m_sizeBox.reset();
  m_spacingEdit.reset();
  (void)m_colorBox.Detach();
  CPropertyPage::OnDestroy();
}
