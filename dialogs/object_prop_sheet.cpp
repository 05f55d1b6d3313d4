#include "dialogs/object_prop_sheet.h"

#include <iterator>
#include <new>

#include "core/util/active_frame.h"
#include "dialogs/behaviour_page.h"
#include "dialogs/dblclick_page.h"
#include "dialogs/fill_page.h"
#include "dialogs/info_page.h"
#include "dialogs/line_page.h"
#include "dialogs/object_prop_records.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/user/user.h"

namespace {
// Whether the nibble of page `index` asks for the page.
bool SheetWantsPage(std::uint32_t flags, int index) { return ((flags >> (4 * index)) & 0x8) == 0; }
int SheetPageMode(std::uint32_t flags, int index, int all) {
  return flags == 0 ? all : static_cast<int>((flags >> (4 * index)) & 0x7);
}
}  // namespace

BEGIN_MESSAGE_MAP(CMVObjectPropDlgSheet, CMVPropertySheet)
  ON_BN_CLICKED(ID_APPLY_NOW, OnApplyNow)
END_MESSAGE_MAP()

CMVObjectPropDlgSheet::CMVObjectPropDlgSheet(LPCTSTR caption, CWnd* parent, UINT selectPage, std::uint32_t flags)
    : CMVPropertySheet(caption, parent, selectPage) {
  try {
    if (SheetWantsPage(flags, kLinePageIndex))
      m_line = std::make_unique<CMVLinePage>(SheetPageMode(flags, kLinePageIndex, 7));
    if (SheetWantsPage(flags, kFillPageIndex))
      m_fill = std::make_unique<CMVFillPage>(SheetPageMode(flags, kFillPageIndex, 3));
    if (SheetWantsPage(flags, kBehaviourPageIndex)) m_behaviour = std::make_unique<CMVBihaviorPage>();
    if (SheetWantsPage(flags, kInfoPageIndex)) m_info = std::make_unique<CMVInfoPage>();
    if (SheetWantsPage(flags, kDblClickPageIndex)) m_dblClick = std::make_unique<CMVDblClickPage>();
  } catch (const std::bad_alloc&) {
    // The pages made so far stay owned; the sheet gets none and is not shown.
    return;
  }
  // The start page names a place in the full order; pages left out do not count.
  const CPropertyPage* ordered[] = {m_line.get(), m_fill.get(), m_behaviour.get(), m_info.get(), m_dblClick.get()};
  UINT start = 0;
  for (UINT i = 0; i < selectPage && i < std::size(ordered); ++i)
    if (ordered[i] != nullptr) ++start;
  if (selectPage < std::size(ordered) && ordered[selectPage] == nullptr) start = 0;
  m_psh.nStartPage = start;
  if (m_line) AddPage(m_line.get());
  if (m_fill) AddPage(m_fill.get());
  if (m_behaviour) AddPage(m_behaviour.get());
  if (m_info) AddPage(m_info.get());
  if (m_dblClick) AddPage(m_dblClick.get());
}

CMVObjectPropDlgSheet::~CMVObjectPropDlgSheet() = default;

void CMVObjectPropDlgSheet::FillPages(CMVDocument* document, CMVCommonObj* first) {
  if (m_line) m_line->Fill(document, first);
  if (m_fill) m_fill->Fill(document, first);
  if (m_behaviour) m_behaviour->Fill(first);
  if (m_info) m_info->Fill(document, first);
  if (m_dblClick) m_dblClick->Fill(document, first);
}

HWND CMVObjectPropDlgSheet::ApplyTarget() const {
  if (m_applyTarget != nullptr) return m_applyTarget;
  CView* view = GetActiveView();
  return view != nullptr ? view->GetSafeHwnd() : nullptr;
}

void CMVObjectPropDlgSheet::ApplyAll() {
  HWND view = ApplyTarget();
  if (view == nullptr) return;
  ::SendMessageW(view, WM_COMMAND, kCmdBeginSheetApply, 0);
  if (m_line) m_line->Apply(view);
  if (m_fill) m_fill->Apply(view);
  if (m_behaviour) m_behaviour->Apply(view);
  if (m_info) m_info->Apply(view);
  if (m_dblClick) m_dblClick->Apply(view);
  ::SendMessageW(view, WM_COMMAND, kCmdEndSheetApply, 0);
}

void CMVObjectPropDlgSheet::OnApplyNow() {
  CPropertyPage* active = GetActivePage();
  if (active != nullptr && !active->OnKillActive()) return;
  ApplyAll();
}

BOOL CMVObjectPropDlgSheet::PreTranslateMessage(MSG* msg) {
  // Enter in the corner rounding edit takes the typed value and does not close the sheet.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && m_line && m_line->IsRoundingEdit(msg->hwnd)) {
    m_line->CommitRounding();
    return TRUE;
  }
  return CMVPropertySheet::PreTranslateMessage(msg);
}

int CMVObjectPropDlgSheet::GetHelpId() {
  const CPropertyPage* active = m_hWnd != nullptr ? GetActivePage() : nullptr;
  if (active == nullptr) return CMVPropertySheet::GetHelpId();
  if (active == m_line.get()) return static_cast<int>(kLinePageTemplateId);
  if (active == m_fill.get()) return static_cast<int>(kFillPageTemplateId);
  if (active == m_behaviour.get()) return static_cast<int>(kBehaviourPageTemplateId);
  if (active == m_info.get()) return static_cast<int>(kInfoPageTemplateId);
  if (active == m_dblClick.get()) return static_cast<int>(kDblClickPageTemplateId);
  return CMVPropertySheet::GetHelpId();
}
