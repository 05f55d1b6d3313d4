#include "dialogs/text_block_page.h"

#include <string>

#include "core/dc/index_decoder.h"
#include "core/text_attribute_groups.h"
#include "dialogs/text_dialog_sheet.h"
#include "model/document/mv_document.h"

namespace {
double ReadMargin(const CMVEditControl& edit, int unit) {
  CString text;
  edit.GetText(text);
  return mv::ParseTextLength(text.GetString(), unit);
}
}  // namespace

BEGIN_MESSAGE_MAP(CMVTextBlockPage, CPropertyPage)
  ON_CONTROL_RANGE(BN_CLICKED, kBlockTopId, kBlockBottomId, OnAlignClicked)
  ON_CONTROL_RANGE(EN_CHANGE, kBlockTopMarginId, kBlockLeftMarginId, OnMarginChanged)
  ON_CONTROL_RANGE(EN_CHANGE, kBlockBottomMarginId, kBlockBottomMarginId, OnMarginChanged)
  ON_BN_CLICKED(kBlockTransparentId, OnTransparentClicked)
  ON_CONTROL(CBN_SELCHANGE, kBlockBackgroundId, OnColorChosen)
  ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVTextBlockPage::CMVTextBlockPage() : CPropertyPage(kTextBlockPageTemplateId) {}

CMVTextBlockPage::~CMVTextBlockPage() = default;

void CMVTextBlockPage::SetFormat(const CMVTextBlockProps& block, const CMVDocument* document) {
  const std::uint8_t align = block.verticalAlign.GetByte();
  m_values.verticalAlign = align == 1 || align == 2 ? align : 0;
  m_values.leftMargin = block.leftMargin.GetDouble();
  m_values.rightMargin = block.rightMargin.GetDouble();
  m_values.topMargin = block.topMargin.GetDouble();
  m_values.bottomMargin = block.bottomMargin.GetDouble();
  const std::uint32_t code = block.background.GetColor().GetCode();
  m_values.background = MV_COLOR_WA(code, block.backgroundAlpha.GetByte());
  m_values.transparent = (code & kColorNone) != 0;
  m_tables = document != nullptr ? &document->GetIndexDecoder() : nullptr;
  m_lengthUnit = mv::DocumentTextLengthUnit(document);
  m_changed = 0;
}

std::uint32_t CMVTextBlockPage::BackgroundCode() const {
  const std::uint32_t code = m_values.background.GetCode() & ~kColorNone;
  return m_values.transparent ? code | kColorNone : code;
}

void CMVTextBlockPage::ClearChanges() {
  m_changed = 0;
  SetModified(FALSE);
}

void CMVTextBlockPage::Changed(std::uint32_t bit) {
  if (m_filling) return;
  m_changed |= bit;
  SetModified(TRUE);
}

BOOL CMVTextBlockPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  m_filling = true;
  m_top = std::make_unique<CMVButtonControl>(this, kBlockTopId);
  m_middle = std::make_unique<CMVButtonControl>(this, kBlockMiddleId);
  m_bottom = std::make_unique<CMVButtonControl>(this, kBlockBottomId);
  m_transparent = std::make_unique<CMVButtonControl>(this, kBlockTransparentId);
  m_leftMargin = std::make_unique<CMVEditControl>(this, kBlockLeftMarginId);
  m_rightMargin = std::make_unique<CMVEditControl>(this, kBlockRightMarginId);
  m_topMargin = std::make_unique<CMVEditControl>(this, kBlockTopMarginId);
  m_bottomMargin = std::make_unique<CMVEditControl>(this, kBlockBottomMarginId);

  m_top->SetCheck(m_values.verticalAlign == 0 ? BST_CHECKED : BST_UNCHECKED);
  m_middle->SetCheck(m_values.verticalAlign == 1 ? BST_CHECKED : BST_UNCHECKED);
  m_bottom->SetCheck(m_values.verticalAlign == 2 ? BST_CHECKED : BST_UNCHECKED);
  m_leftMargin->SetText(mv::FormatTextLength(m_values.leftMargin, m_lengthUnit).c_str());
  m_rightMargin->SetText(mv::FormatTextLength(m_values.rightMargin, m_lengthUnit).c_str());
  m_topMargin->SetText(mv::FormatTextLength(m_values.topMargin, m_lengthUnit).c_str());
  m_bottomMargin->SetText(mv::FormatTextLength(m_values.bottomMargin, m_lengthUnit).c_str());
  m_transparent->SetCheck(m_values.transparent ? BST_CHECKED : BST_UNCHECKED);
  (void)m_colorBox.Bind(this, kBlockBackgroundId);
  if (!m_values.transparent) m_values.background.SetCode(m_values.background.GetCode() & ~kColorNone);
  m_colorBox.SetColor(m_values.background);
  ::EnableWindow(m_colorBox.GetSafeHwnd(), !m_values.transparent);
  m_filling = false;
  m_changed = 0;
  return result;
}

void CMVTextBlockPage::OnMarginChanged(UINT id) {
  switch (id) {
    case kBlockLeftMarginId: Changed(kLeftMargin); break;
    case kBlockRightMarginId: Changed(kRightMargin); break;
    case kBlockTopMarginId: Changed(kTopMargin); break;
    case kBlockBottomMarginId: Changed(kBottomMargin); break;
    default: break;
  }
}

void CMVTextBlockPage::OnTransparentClicked() {
  m_values.transparent = m_transparent->GetCheck() == BST_CHECKED;
  ::EnableWindow(m_colorBox.GetSafeHwnd(), !m_values.transparent);
  m_values.background.SetNone(m_values.transparent);
  m_colorBox.SetColor(m_values.background);
  Changed(kTransparency);
}

void CMVTextBlockPage::OnColorChosen() {
  m_transparent->SetCheck(BST_UNCHECKED);
  m_colorBox.OnUserSelection();
  const MV_COLOR_WA chosen = m_colorBox.GetColor();
  if (chosen.GetCode() == m_values.background.GetCode() &&
      chosen.GetTransparency() == m_values.background.GetTransparency())
    return;
  m_values.background = chosen;
  Changed(kBackground);
}

LRESULT CMVTextBlockPage::OnDrawItem(WPARAM, LPARAM lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (item == nullptr || item->CtlID != kBlockBackgroundId) return FALSE;
  m_colorBox.DrawItem(*item, m_tables);
  return TRUE;
}

BOOL CMVTextBlockPage::OnKillActive() {
  if (m_top == nullptr) return CPropertyPage::OnKillActive();
  m_values.verticalAlign = m_top->GetCheck() == BST_CHECKED      ? 0
                           : m_middle->GetCheck() == BST_CHECKED ? 1
                           : m_bottom->GetCheck() == BST_CHECKED ? 2
                                                                 : -1;
  m_values.transparent = m_transparent->GetCheck() == BST_CHECKED;
  m_values.background = m_colorBox.GetColor();
  m_values.leftMargin = ReadMargin(*m_leftMargin, m_lengthUnit);
  m_values.rightMargin = ReadMargin(*m_rightMargin, m_lengthUnit);
  m_values.topMargin = ReadMargin(*m_topMargin, m_lengthUnit);
  m_values.bottomMargin = ReadMargin(*m_bottomMargin, m_lengthUnit);
  return CPropertyPage::OnKillActive();
}

void CMVTextBlockPage::OnDestroy() {
  m_top.reset();
  m_middle.reset();
  m_bottom.reset();
  m_transparent.reset();
  m_leftMargin.reset();
  m_rightMargin.reset();
  m_topMargin.reset();
  m_bottomMargin.reset();
  (void)m_colorBox.Detach();
  CPropertyPage::OnDestroy();
}
