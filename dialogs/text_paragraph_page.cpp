#include "dialogs/text_paragraph_page.h"

#include <cstdlib>
#include <string>

#include "core/text_attribute_groups.h"
#include "dialogs/text_dialog_sheet.h"
#include "platform/controls/controls.h"

namespace {

std::u16string ParagraphEditText(const CMVEditControl& edit) {
  CString text;
  edit.GetText(text);
  return text.GetString();
}

// A decimal number after blanks; 0 for text that is none.
double ReadLineSpacingPercent(const std::u16string& text) {
  std::string narrow;
  for (char16_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
  return std::strtod(narrow.c_str(), nullptr);
}

}  // namespace

BEGIN_MESSAGE_MAP(CMVParagraphPage, CPropertyPage)
  ON_CONTROL_RANGE(BN_CLICKED, kParaLeftId, kParaLeftId, OnAlignClicked)
  ON_CONTROL_RANGE(BN_CLICKED, kParaCentreId, kParaCentreId, OnAlignClicked)
  ON_CONTROL_RANGE(BN_CLICKED, kParaRightId, kParaRightId, OnAlignClicked)
  ON_CONTROL_RANGE(BN_CLICKED, kParaProportionalId, kParaAbsoluteId, OnSpacingKindClicked)
  ON_CONTROL_RANGE(EN_CHANGE, kParaRightIndentId, kParaFirstIndentId, OnEditChanged)
  ON_CONTROL_RANGE(EN_CHANGE, kParaLeftIndentId, kParaLeftIndentId, OnEditChanged)
  ON_CONTROL_RANGE(EN_CHANGE, kParaBeforeId, kParaBeforeId, OnEditChanged)
  ON_CONTROL_RANGE(EN_CHANGE, kParaAfterId, kParaDistanceId, OnEditChanged)
  ON_CONTROL_RANGE(EN_CHANGE, kParaPercentId, kParaPercentId, OnEditChanged)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVParagraphPage::CMVParagraphPage() : CPropertyPage(kParagraphPageTemplateId) {}

CMVParagraphPage::~CMVParagraphPage() = default;

void CMVParagraphPage::SetFormat(const CMVParaProps& format, std::uint32_t, const CMVDocument* document) {
  const std::uint8_t align = format.horizontalAlign.GetByte();
  m_values.alignment = align == 1 || align == 2 ? align : 0;
  m_values.firstIndent = format.firstIndent.GetDouble();
  m_values.leftIndent = format.leftIndent.GetDouble();
  m_values.rightIndent = format.rightIndent.GetDouble();
  m_values.before = format.spaceBefore.GetDouble();
  m_values.after = format.spaceAfter.GetDouble();
  m_values.lineSpacing = format.lineSpacing.GetDouble();
  m_lengthUnit = mv::DocumentTextLengthUnit(document);
  m_changed = 0;
}

void CMVParagraphPage::ClearChanges() {
  m_changed = 0;
  SetModified(FALSE);
}

void CMVParagraphPage::Changed(std::uint32_t bit) {
  if (m_filling) return;
  m_changed |= bit;
  SetModified(TRUE);
}

BOOL CMVParagraphPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  m_filling = true;
  m_left = std::make_unique<CMVButtonControl>(this, kParaLeftId);
  m_centre = std::make_unique<CMVButtonControl>(this, kParaCentreId);
  m_right = std::make_unique<CMVButtonControl>(this, kParaRightId);
  m_proportional = std::make_unique<CMVButtonControl>(this, kParaProportionalId);
  m_absolute = std::make_unique<CMVButtonControl>(this, kParaAbsoluteId);
  m_firstIndent = std::make_unique<CMVEditControl>(this, kParaFirstIndentId);
  m_leftIndent = std::make_unique<CMVEditControl>(this, kParaLeftIndentId);
  m_rightIndent = std::make_unique<CMVEditControl>(this, kParaRightIndentId);
  m_before = std::make_unique<CMVEditControl>(this, kParaBeforeId);
  m_after = std::make_unique<CMVEditControl>(this, kParaAfterId);
  m_percent = std::make_unique<CMVEditControl>(this, kParaPercentId);
  m_distance = std::make_unique<CMVEditControl>(this, kParaDistanceId);

  m_left->SetCheck(m_values.alignment == 0 ? BST_CHECKED : BST_UNCHECKED);
  m_centre->SetCheck(m_values.alignment == 1 ? BST_CHECKED : BST_UNCHECKED);
  m_right->SetCheck(m_values.alignment == 2 ? BST_CHECKED : BST_UNCHECKED);
  m_firstIndent->SetText(mv::FormatTextLength(m_values.firstIndent, m_lengthUnit).c_str());
  m_leftIndent->SetText(mv::FormatTextLength(m_values.leftIndent, m_lengthUnit).c_str());
  m_rightIndent->SetText(mv::FormatTextLength(m_values.rightIndent, m_lengthUnit).c_str());
  m_before->SetText(mv::FormatPoints(m_values.before).c_str());
  m_after->SetText(mv::FormatPoints(m_values.after).c_str());
  const bool proportional = m_values.lineSpacing < 0;
  if (proportional) {
    const std::string percent = std::to_string(static_cast<int>(-m_values.lineSpacing));
    m_percent->SetText(std::u16string(percent.begin(), percent.end()).c_str());
    m_distance->SetText(mv::FormatTextLength(0, m_lengthUnit).c_str());
  } else {
    m_distance->SetText(mv::FormatTextLength(m_values.lineSpacing, m_lengthUnit).c_str());
    m_percent->SetText(u"100");
  }
  ShowSpacingKind(proportional);
  m_filling = false;
  m_changed = 0;
  return result;
}

void CMVParagraphPage::ShowSpacingKind(bool proportional) {
  m_proportional->SetCheck(proportional ? BST_CHECKED : BST_UNCHECKED);
  m_absolute->SetCheck(proportional ? BST_UNCHECKED : BST_CHECKED);
  if (proportional) {
    m_percent->Enable();
    m_distance->Disable();
  } else {
    m_distance->Enable();
    m_percent->Disable();
  }
}

void CMVParagraphPage::OnSpacingKindClicked(UINT id) {
  ShowSpacingKind(id == kParaProportionalId);
  Changed(kLineSpacing);
}

void CMVParagraphPage::OnEditChanged(UINT id) {
  switch (id) {
    case kParaFirstIndentId: Changed(kFirstIndent); break;
    case kParaLeftIndentId: Changed(kLeftIndent); break;
    case kParaRightIndentId: Changed(kRightIndent); break;
    case kParaBeforeId: Changed(kBefore); break;
    case kParaAfterId: Changed(kAfter); break;
    case kParaPercentId:
    case kParaDistanceId: Changed(kLineSpacing); break;
    default: break;
  }
}

BOOL CMVParagraphPage::OnKillActive() {
  if (m_left == nullptr) return CPropertyPage::OnKillActive();
  m_values.alignment = m_left->GetCheck() == BST_CHECKED     ? 0
                       : m_centre->GetCheck() == BST_CHECKED ? 1
                       : m_right->GetCheck() == BST_CHECKED  ? 2
                                                             : -1;
  m_values.firstIndent = mv::ParseTextLength(ParagraphEditText(*m_firstIndent), m_lengthUnit);
  m_values.leftIndent = mv::ParseTextLength(ParagraphEditText(*m_leftIndent), m_lengthUnit);
  m_values.rightIndent = mv::ParseTextLength(ParagraphEditText(*m_rightIndent), m_lengthUnit);
  m_values.before = mv::ParsePoints(ParagraphEditText(*m_before));
  m_values.after = mv::ParsePoints(ParagraphEditText(*m_after));
  if (m_proportional->GetCheck() == BST_CHECKED)
    m_values.lineSpacing = -ReadLineSpacingPercent(ParagraphEditText(*m_percent));
  else if (m_absolute->GetCheck() == BST_CHECKED)
    // A number without a unit name is taken in points.
    m_values.lineSpacing = mv::ParseTextLength(ParagraphEditText(*m_distance), mv::kPointsUnit);
  return CPropertyPage::OnKillActive();
}

void CMVParagraphPage::OnDestroy() {
  m_left.reset();
  m_centre.reset();
  m_right.reset();
  m_proportional.reset();
  m_absolute.reset();
  m_firstIndent.reset();
  m_leftIndent.reset();
  m_rightIndent.reset();
  m_before.reset();
  m_after.reset();
  m_percent.reset();
  m_distance.reset();
  CPropertyPage::OnDestroy();
}
