#include "docwindows/frames.h"

#include <algorithm>
#include <string>

#include "docwindows/docwindows_internal.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_page.h"
#include "platform/afx/afx_control_bar.h"
#include "platform/afx/afx_dc.h"
#include "platform/base/utf16.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"
#include "script/basic_program.h"

namespace {
constexpr UINT kRestoreToMaximized = 0x0002;  // the placement flag: restore to maximised
CPageFrame::RulerMaker g_rulerMaker = nullptr;
CPageFrame::ScrollerMaker g_scrollerMaker = nullptr;
CPageFrame::PageComboFiller g_pageComboFiller = nullptr;
}  // namespace

void WindowPlacementRecord::Capture(HWND window) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!::GetWindowPlacement(window, &placement)) return;
  state = placement.showCmd == SW_SHOWMAXIMIZED ? 1
          : (placement.showCmd == SW_SHOWMINIMIZED || placement.showCmd == SW_MINIMIZE) ? 2
                                                                                          : 0;
  left = placement.rcNormalPosition.left;
  top = placement.rcNormalPosition.top;
  right = placement.rcNormalPosition.right;
  bottom = placement.rcNormalPosition.bottom;
}

void WindowPlacementRecord::Apply(HWND window) const {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!::GetWindowPlacement(window, &placement)) return;
  if (state == 1) {
    placement.flags |= kRestoreToMaximized;
    placement.showCmd = SW_SHOWMAXIMIZED;
  } else if (state == 2) {
    placement.showCmd = SW_SHOWMINIMIZED;
  } else {
    placement.showCmd = SW_RESTORE;
  }
  placement.rcNormalPosition = RECT{left, top, right, bottom};
  ::SetWindowPlacement(window, &placement);
}

IMPLEMENT_DYNCREATE(CBaseFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CBasicFrame, CBaseFrame)
IMPLEMENT_DYNCREATE(CPageFrame, CBaseFrame)
IMPLEMENT_DYNCREATE(CEditGroupFrame, CPageFrame)

void CBaseFrame::UpdateTitle() {
  CView* view = GetActiveView();
  if (!view)
    for (HWND child = ::GetWindow(GetSafeHwnd(), GW_CHILD); child && !view; child = ::GetWindow(child, GW_HWNDNEXT))
      view = DYNAMIC_DOWNCAST(CView, CWnd::FromHandlePermanent(child));
  if (!view) return;
  std::u16string text;
  if (auto* doc = DYNAMIC_DOWNCAST(CMavelDoc, view->GetDocument())) text = doc->GetFrameTitle(this).Str();
  if (text.size() > kTitleLimit) text.resize(kTitleLimit);
  if (m_nWindow > 0) {
    const std::u16string suffix = u":" + mv::Utf8ToUtf16(std::to_string(m_nWindow));
    text += suffix.substr(0, kTitleLimit - std::min<std::size_t>(kTitleLimit, text.size()));
  }
  CString current;
  GetWindowText(current);
  if (current.Str() != text) SetWindowText(text.c_str());
}

void CBaseFrame::OnUpdateFrameTitle(BOOL addToTitle) {
  UpdateTitle();
  if (CMDIFrameWnd* main = GetMDIFrame()) main->OnUpdateFrameTitle(addToTitle);
}

BOOL CPageFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CBaseFrame::PreCreateWindow(cs)) return FALSE;
  cs.style = kStyle;
  return TRUE;
}

BOOL CPageFrame::OnCreateClient(CREATESTRUCT* cs, CCreateContext* context) {
  if (!CBaseFrame::OnCreateClient(cs, context)) return FALSE;
  // The scrollers first: they take the whole right and bottom edges.
  if (g_scrollerMaker) g_scrollerMaker(*this);
  if (g_rulerMaker) g_rulerMaker(*this);
  return TRUE;
}

void CPageFrame::SetRulerMaker(RulerMaker maker) { g_rulerMaker = maker; }

void CPageFrame::SetScrollerMaker(ScrollerMaker maker) { g_scrollerMaker = maker; }

void CPageFrame::SetPageComboFiller(PageComboFiller filler) { g_pageComboFiller = filler; }

void CPageFrame::RefreshPageCombo(CView& view) {
  CControlBar* bottom = m_scrollers[1];
  if (g_pageComboFiller && bottom && bottom->GetSafeHwnd()) g_pageComboFiller(*bottom, view);
}

void CPageFrame::AddScroller(CControlBar* bar, HWND scrollBar, bool horizontal) {
  m_scrollers[horizontal ? 1 : 0] = bar;
  m_scrollBars[horizontal ? 1 : 0] = scrollBar;
}

HWND CPageFrame::GetScrollBarCtrl(bool horizontal) const {
  const HWND control = m_scrollBars[horizontal ? 1 : 0];
  return control != nullptr && ::IsWindow(control) ? control : nullptr;
}

LRESULT CPageFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The scrollers hand their controls' messages up; the view scrolls.
  if ((message == WM_HSCROLL || message == WM_VSCROLL) && lParam != 0 &&
      reinterpret_cast<HWND>(lParam) == GetScrollBarCtrl(message == WM_HSCROLL)) {
    // Before the frame was first activated the pane is the view.
    const HWND view = GetActiveView() != nullptr ? GetActiveView()->GetSafeHwnd() : ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    return view != nullptr ? ::SendMessageW(view, message, wParam, lParam) : 0;
  }
  return CBaseFrame::WindowProc(message, wParam, lParam);
}

void CPageFrame::AddRuler(CControlBar* ruler, bool horizontal) { m_rulers[horizontal ? 1 : 0] = ruler; }

void CPageFrame::ShowRulers(bool shown) {
  bool changed = false;
  for (CControlBar* ruler : m_rulers) {
    if (!ruler || !ruler->GetSafeHwnd()) continue;
    changed |= ((ruler->GetStyle() & WS_VISIBLE) != 0) != shown;
    ruler->ShowWindow(shown ? SW_SHOW : SW_HIDE);
  }
  if (changed && GetSafeHwnd()) RecalcLayout();
}

void CPageFrame::RedrawRulers() {
  for (CControlBar* ruler : m_rulers)
    if (ruler && ruler->GetSafeHwnd())
      ::RedrawWindow(ruler->GetSafeHwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

IMPLEMENT_DYNAMIC(CBaseView, CView)

BOOL CBaseView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CBProgram::CurrentProgram()) return FALSE;
  return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

int CBaseView::GetModifierKeys() const {
  int keys = 0;
  if (::GetKeyState(VK_SHIFT) < 0) keys = 3;
  if (::GetKeyState(VK_MENU) < 0) keys += 8;
  if (::GetKeyState(VK_CONTROL) < 0) keys += 4;
  return keys;
}

bool CBaseView::IsActiveWindow() const {
  const HWND active = ::GetActiveWindow();
  return GetSafeHwnd() ? active == GetSafeHwnd() : active == nullptr;
}

int CBaseView::GetWindowState() const {
  WindowPlacementRecord record;
  if (CFrameWnd* frame = GetParentFrame()) record.Capture(frame->GetSafeHwnd());
  return record.state;
}

RECT CBaseView::GetWindowRect() const {
  WindowPlacementRecord record;
  if (CFrameWnd* frame = GetParentFrame()) record.Capture(frame->GetSafeHwnd());
  return RECT{record.left, record.top, record.right, record.bottom};
}

void CBaseView::SetWindowRect(int left, int top, int width, int height) {
  if (CFrameWnd* frame = GetParentFrame()) ::MoveWindow(frame->GetSafeHwnd(), left, top, width, height, TRUE);
}

void CBaseView::SetWindowState(int state) {
  CFrameWnd* frame = GetParentFrame();
  if (!frame) return;
  WindowPlacementRecord record;
  record.Capture(frame->GetSafeHwnd());
  record.state = state;
  record.Apply(frame->GetSafeHwnd());
}

void CBaseView::FlushInvalidRegions() {
  if (GetSafeHwnd()) UpdateWindow();
}

void CBaseView::RedrawWhole() {
  if (!GetSafeHwnd()) return;
  Invalidate();
  UpdateWindow();
}

void CBaseView::InvalidateObject(CMVSIOwner&) {
  // A view that knows where objects lie invalidates only their area.
  if (GetSafeHwnd()) Invalidate();
}

void CBaseView::InvalidateObjects(const std::vector<CMVSIOwner*>& owners) {
  for (CMVSIOwner* owner : owners)
    if (owner) InvalidateObject(*owner);
}

void CBaseView::ShowRulers(bool shown) {
  if (auto* frame = DYNAMIC_DOWNCAST(CPageFrame, GetParentFrame())) frame->ShowRulers(shown);
  RedrawWhole();
}

HWND CBaseView::GetFrameScrollBar(bool horizontal) const {
  auto* frame = DYNAMIC_DOWNCAST(CPageFrame, GetParentFrame());
  return frame != nullptr ? frame->GetScrollBarCtrl(horizontal) : nullptr;
}

void CBaseView::RedrawRulers() {
  if (auto* frame = DYNAMIC_DOWNCAST(CPageFrame, GetParentFrame())) frame->RedrawRulers();
}

IMPLEMENT_DYNCREATE(CPageView, CBaseView)

std::int32_t CPageView::GetShownPageId() const {
  const CMVPage* page = GetPage();
  return page ? page->GetId() : 0;
}

void CPageView::ShowPage(CMVPage& page) { SetPageId(page.GetId()); }

CMavelDoc* CPageView::GetDrawing() const { return DYNAMIC_DOWNCAST(CMavelDoc, GetDocument()); }

CMVPage* CPageView::GetPage() const {
  CMavelDoc* doc = GetDrawing();
  return doc ? mv::ShownPage(*doc, m_pageId) : nullptr;
}

void CPageView::SetPageId(std::int32_t id) {
  m_pageId = id;
  if (GetSafeHwnd()) Invalidate();
}

void CPageView::OnInitialUpdate() {
  if (m_pageId == 0)
    if (CMavelDoc* doc = GetDrawing()) m_pageId = doc->GetCurrentPageId();
  CBaseView::OnInitialUpdate();
}

RECT CPageView::GetSheetRect() const {
  RECT client{};
  GetClientRect(&client);
  const CMVPage* page = GetPage();
  const CMavelDoc* doc = GetDrawing();
  double width = doc ? doc->GetModel().GetPageWidth() : 0;
  double height = doc ? doc->GetModel().GetPageHeight() : 0;
  (void)page;
  if (width <= 0 || height <= 0) width = 2100, height = 2970;
  constexpr int kMargin = 16;
  const double roomX = std::max(1, int(client.right - client.left) - 2 * kMargin);
  const double roomY = std::max(1, int(client.bottom - client.top) - 2 * kMargin);
  const double scale = std::min(roomX / width, roomY / height);
  const int w = std::max(1, static_cast<int>(width * scale));
  const int h = std::max(1, static_cast<int>(height * scale));
  const int x = client.left + (client.right - client.left - w) / 2;
  const int y = client.top + (client.bottom - client.top - h) / 2;
  return RECT{x, y, x + w, y + h};
}

void CPageView::OnDraw(CDC* dc) {
  const HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
  if (!hdc) return;
  RECT client{};
  GetClientRect(&client);
  ::FillSolidRect(hdc, &client, RGB(160, 160, 160));
  const RECT sheet = GetSheetRect();
  const RECT shadow{sheet.left + 4, sheet.top + 4, sheet.right + 4, sheet.bottom + 4};
  ::FillSolidRect(hdc, &shadow, RGB(96, 96, 96));
  ::FillSolidRect(hdc, &sheet, RGB(255, 255, 255));
  CMavelDoc* doc = GetDrawing();
  CMVPage* page = GetPage();
  if (!doc || !page || !doc->IsReadyToDraw()) return;
  // The page is drawn into a picture of the sheet's size, then copied: the
  // drawing context blends into memory it owns.
  const int w = sheet.right - sheet.left, h = sheet.bottom - sheet.top;
  HBITMAP picture = mv::CreateTopDownDib32(w, h, static_cast<void**>(nullptr));
  if (!picture) return;
  HDC memory = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(memory, picture);
  mv::DrawPageInto(memory, doc->GetModel(), *page, w, h);
  ::BitBlt(hdc, sheet.left, sheet.top, w, h, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::DeleteObject(picture);
}
