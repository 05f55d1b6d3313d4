#include "panels/grid_frame.h"

#include <algorithm>
#include <cstdint>

#include "dialogs/app_message_box.h"
#include "panels/grid_view.h"
#include "panels/table_word_break.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/controls/controls.h"

namespace {

struct BarButton {
  UINT id;
  const char16_t* text;
};
// Cancel, apply, lock value.
constexpr BarButton kBarButtons[] = {{mv::table_cmd::kCancel, u"X"},
                                     {mv::table_cmd::kApply, u"OK"},
                                     {mv::table_cmd::kLockValue, u"="}};
constexpr int kButtonWidth = 28;
constexpr int kFormulaBarTitle = 583;

}  // namespace

BEGIN_MESSAGE_MAP(CFormulaBar, CWnd)
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
  ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CFormulaBar::CreateBar(CFrameWnd* frame) {
  InitCommonControls();
  if (!Create(nullptr, mv::LoadAppText(kFormulaBarTitle).c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
              CRect(0, 0, 0, kHeight), frame, kBarId))
    return FALSE;
  int x = 3;
  for (const BarButton& b : kBarButtons) {
    ::CreateWindowExW(0, WC_BUTTONW, b.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, 2, kButtonWidth, kHeight - 4,
                      m_hWnd, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(b.id)), nullptr, nullptr);
    x += kButtonWidth + 2;
  }
  if (!m_edit.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(x + 3, 3, x + 603, kHeight - 3), this, kEditId))
    return FALSE;
  m_edit.SendMessage(EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(&mv::TableEditWordBreak));
  return TRUE;
}

BOOL CFormulaBar::OnCommand(WPARAM wParam, LPARAM) {
  CFrameWnd* frame = AfxGetParentFrame(this);
  CView* view = frame ? frame->GetActiveView() : nullptr;
  if (view == nullptr) return TRUE;
  const UINT id = LOWORD(wParam);
  if (id == kEditId) {
    // Every change of the box's text tells the view the user is typing.
    if (HIWORD(wParam) == EN_CHANGE) view->SendMessage(WM_COMMAND, mv::table_cmd::kEditChanged);
    return TRUE;
  }
  view->SendMessage(WM_COMMAND, id);
  return TRUE;
}

LRESULT CFormulaBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  CRect rect = layout->rect;
  rect.bottom = rect.top + kHeight;
  layout->rect.top += kHeight;
  layout->sizeTotal.cy += kHeight;
  layout->sizeTotal.cx = std::max<LONG>(layout->sizeTotal.cx, rect.Width());
  AfxRepositionWindow(layout, m_hWnd, &rect);
  return 0;
}

void CFormulaBar::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // The box takes the rest of the bar less 6 pixels.
  if (m_edit.GetSafeHwnd()) {
    const int left = 3 + static_cast<int>(std::size(kBarButtons)) * (kButtonWidth + 2) + 3;
    m_edit.MoveWindow(left, 3, std::max(20, cx - left - 6), kHeight - 6);
  }
}

IMPLEMENT_DYNCREATE(CGridFrame, CBaseFrame)

BEGIN_MESSAGE_MAP(CGridFrame, CBaseFrame)
  ON_WM_CREATE()
END_MESSAGE_MAP()

int CGridFrame::OnCreate(CREATESTRUCT* cs) {
  if (CBaseFrame::OnCreate(cs) == -1) return -1;
  if (!m_bar.CreateBar(this)) return -1;
  return 0;
}
