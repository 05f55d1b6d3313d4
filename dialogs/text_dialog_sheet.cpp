#include "dialogs/text_dialog_sheet.h"

#include <new>

#include "core/util/active_frame.h"
#include "core/util/units.h"
#include "dialogs/text_block_page.h"
#include "dialogs/text_font_page.h"
#include "dialogs/text_paragraph_page.h"
#include "dialogs/text_tabs_page.h"
#include "model/document/mv_document.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/user/user.h"

namespace mv {

int TextLengthUnit(int documentUnit) {
  constexpr int kMetres = 6, kKilometres = 9, kMillimetres = 8, kDecimalInches = 4;
  return documentUnit >= kMetres && documentUnit <= kKilometres ? kMillimetres : kDecimalInches;
}

int DocumentTextLengthUnit(const CMVDocument* document) {
  return TextLengthUnit(document != nullptr ? document->GetMeasurementUnit() : 0);
}

std::u16string FormatTextLength(double length, int unit) { return FormatMeasure(length, unit, true); }

double ParseTextLength(std::u16string_view text, int unit) { return ParseMeasure(text, unit); }

std::u16string FormatPoints(double points) {
  return FormatMeasure(UnitsToDoc(points, kPointsUnit), kPointsUnit, true);
}

double ParsePoints(std::u16string_view text) { return ConvertMeasureText(text, kPointsUnit, kPointsUnit); }

int RoundedFontSize(std::u16string_view text) { return static_cast<int>(ParsePoints(text) + 0.5); }

}  // namespace mv

BEGIN_MESSAGE_MAP(CMVTextDlgSheet, CMVPropertySheet)
  ON_BN_CLICKED(ID_APPLY_NOW, OnApplyNow)
END_MESSAGE_MAP()

CMVTextDlgSheet::CMVTextDlgSheet(LPCTSTR caption, CWnd* parent, UINT selectPage, std::uint32_t pages)
    : CMVPropertySheet(caption, parent, selectPage) {
  try {
    if (pages & kFontPage) m_font = std::make_unique<CMVFontPage>();
    if (pages & kParagraphPage) m_paragraph = std::make_unique<CMVParagraphPage>();
    if (pages & kTextBlockPage) m_block = std::make_unique<CMVTextBlockPage>();
    if (pages & kTabsPage) m_tabs = std::make_unique<CTabPage>();
  } catch (const std::bad_alloc&) {
    // An incomplete sheet gets no page at all; the opener refuses to show it.
    m_font.reset();
    m_paragraph.reset();
    m_block.reset();
    m_tabs.reset();
    return;
  }
  if (m_font) AddPage(m_font.get());
  if (m_paragraph) AddPage(m_paragraph.get());
  if (m_block) AddPage(m_block.get());
  if (m_tabs) AddPage(m_tabs.get());
}

CMVTextDlgSheet::~CMVTextDlgSheet() = default;

bool CMVTextDlgSheet::HasChanges() const {
  return (m_font && m_font->ChangedMask() != 0) || (m_paragraph && m_paragraph->ChangedMask() != 0) ||
         (m_block && m_block->ChangedMask() != 0) || (m_tabs && m_tabs->ChangedMask() != 0);
}

void CMVTextDlgSheet::ClearChanges() {
  if (m_block && m_block->ChangedMask() != 0) m_block->ClearChanges();
  if (m_font && m_font->ChangedMask() != 0) m_font->ClearChanges();
  if (m_paragraph && m_paragraph->ChangedMask() != 0) m_paragraph->ClearChanges();
  if (m_tabs) m_tabs->ClearChanges();
}

int CMVTextDlgSheet::GetHelpId() {
  const CPropertyPage* active = m_hWnd != nullptr ? GetActivePage() : nullptr;
  if (active == nullptr) return CMVPropertySheet::GetHelpId();
  if (active == m_font.get()) return static_cast<int>(kFontPageTemplateId);
  if (active == m_paragraph.get()) return static_cast<int>(kParagraphPageTemplateId);
  if (active == m_block.get()) return static_cast<int>(kTextBlockPageTemplateId);
  if (active == m_tabs.get()) return static_cast<int>(kTabsPageTemplateId);
  return CMVPropertySheet::GetHelpId();
}

void CMVTextDlgSheet::OnApplyNow() {
  CPropertyPage* active = GetActivePage();
  if (active != nullptr && !active->OnKillActive()) return;
  HWND target = m_applyTarget;
  if (target == nullptr)
    if (CView* view = GetActiveView()) target = view->GetSafeHwnd();
  if (target != nullptr)
    ::SendMessageW(target, RegisterWindowMessageW(u"Command With Data"), kApplyTextSheetCommand,
                   reinterpret_cast<LPARAM>(this));
  ClearChanges();
}
