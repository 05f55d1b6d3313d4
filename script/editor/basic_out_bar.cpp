#include "script/editor/basic_out_bar.h"

#include <algorithm>
#include <vector>

#include "platform/afx/afx_frame.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "core/util/clipboard_writer.h"
#include "script/editor/editor_menus.h"
#include "uiframework/mvs_tabbed_pane.h"

IMPLEMENT_DYNAMIC(CBasicOutBar, CMVSSizingControlBar)

namespace {
constexpr int kExtentMargin = 10;
}  // namespace

CBasicOutBar::CBasicOutBar() { sizeMin = CSize(120, 60); }

CBasicOutBar::~CBasicOutBar() = default;

BOOL CBasicOutBar::CreateOn(CFrameWnd* frame, UINT barId) {
  // Docked along the bottom, the bar starts as wide as the frame.
  RECT client{};
  frame->GetClientRect(&client);
  const CSize size(std::max<LONG>(400, client.right - client.left), 130);
  if (!Create(u"Output", frame, size, TRUE, barId, WS_CHILD | CBRS_BOTTOM)) return FALSE;
  ::InitCommonControls();  // the list box class
  CRect inside;
  GetClientRect(&inside);
  m_pane = std::make_unique<MVSTabbedPane>();
  if (!m_pane->CreatePane(MVSTabbedPane::kFlatWithViewScrollBar, inside, this, kPaneId)) return FALSE;
  constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
  m_listWindow = std::make_unique<COutputList>();
  if (!m_listWindow->CreateEx(0, u"ListBox", u"", kListStyle, CRect(0, 0, 0, 0), m_pane.get(), kListId)) return FALSE;
  m_list = m_listWindow->GetSafeHwnd();
  m_listWindow->onDoubleClick = [this] { NavigateFrom(SelectedLine()); };
  m_font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  ::SendMessageW(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
  m_pane->AppendPage(m_listWindow.get(), u"Output");
  EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(this, AFX_IDW_DOCKBAR_BOTTOM);
  frame->ShowControlBar(this, FALSE, FALSE);
  FitList();
  return TRUE;
}

void CBasicOutBar::AddLine(const std::u16string& text, const mv::ScriptErrorPlace* place) {
  if (!m_list) return;
  const LRESULT index = ::SendMessageW(m_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (index < 0) return;
  LPARAM value = 0;
  if (place) {
    m_places.push_back(*place);
    value = static_cast<LPARAM>(m_places.size());
  }
  ::SendMessageW(m_list, LB_SETITEMDATA, static_cast<WPARAM>(index), value);
  ::SendMessageW(m_list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
  UpdateHorizontalExtent();
}

void CBasicOutBar::ClearLines() {
  if (!m_list) return;
  // No line may keep a place of an earlier compilation.
  ::SendMessageW(m_list, LB_RESETCONTENT, 0, 0);
  m_places.clear();
  UpdateHorizontalExtent();
}

int CBasicOutBar::LineCount() const {
  return m_list ? static_cast<int>(::SendMessageW(m_list, LB_GETCOUNT, 0, 0)) : 0;
}

std::u16string CBasicOutBar::LineText(int index) const {
  if (!m_list) return {};
  const LRESULT length = ::SendMessageW(m_list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  ::SendMessageW(m_list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

const mv::ScriptErrorPlace* CBasicOutBar::PlaceOf(int index) const {
  if (!m_list) return nullptr;
  const LRESULT value = ::SendMessageW(m_list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  if (value <= 0 || static_cast<std::size_t>(value) > m_places.size()) return nullptr;
  return &m_places[static_cast<std::size_t>(value) - 1];
}

int CBasicOutBar::SelectedLine() const {
  return m_list ? static_cast<int>(::SendMessageW(m_list, LB_GETCURSEL, 0, 0)) : -1;
}

void CBasicOutBar::SelectLine(int index) {
  if (m_list) ::SendMessageW(m_list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

bool CBasicOutBar::CopySelectedLine() {
  const int line = SelectedLine();
  ClipboardWriter clipboard;
  if (line < 0 || !clipboard.Open(m_hWnd)) return false;
  return clipboard.Empty() && clipboard.SetUnicodeText(LineText(line));
}

void CBasicOutBar::NavigateFrom(int index) {
  const mv::ScriptErrorPlace* place = PlaceOf(index);
  if (place && place->level && onNavigate) onNavigate(*place);
}

LRESULT COutputList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
  // After every move or size the list's own horizontal bar goes again.
  if (message == WM_WINDOWPOSCHANGED && (GetStyle() & WS_HSCROLL)) ::ShowScrollBar(m_hWnd, SB_HORZ, FALSE);
  return result;
}

BOOL COutputList::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND && HIWORD(wParam) == LBN_DBLCLK && onDoubleClick) {
    onDoubleClick();
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CBasicOutBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The list's context menu: copy the selected line, clear the bar.
  if (message == WM_CONTEXTMENU) {
    mv::ShowEditorMenu(kContextMenu, m_list ? m_list : m_hWnd, lParam);
    return 0;
  }
  const LRESULT result = CMVSSizingControlBar::WindowProc(message, wParam, lParam);
  if (message == WM_SIZE) {
    FitList();
    UpdateHorizontalExtent();
  }
  return result;
}

void CBasicOutBar::FitList() {
  if (!m_pane || !m_pane->GetSafeHwnd()) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  m_pane->MoveWindow(0, 0, client.right - client.left, client.bottom - client.top, TRUE);
}

void CBasicOutBar::UpdateHorizontalExtent() {
  if (!m_list) return;
  int widest = 0;
  const int count = LineCount();
  if (HDC dc = ::GetDC(m_list)) {
    const HGDIOBJ old = ::SelectObject(dc, m_font);
    for (int i = 0; i < count; ++i) {
      const std::u16string text = LineText(i);
      SIZE size{};
      if (::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size)) widest = std::max(widest, static_cast<int>(size.cx));
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(m_list, dc);
  }
  ::SendMessageW(m_list, LB_SETHORIZONTALEXTENT, count > 0 ? static_cast<WPARAM>(widest + kExtentMargin) : 0, 0);
  if (m_pane) m_pane->SyncViewScrollBar(nullptr);
}

void CBasicOutBar::ForgetLevel(const CMVScriptLevel* level) {
  for (mv::ScriptErrorPlace& place : m_places)
    if (place.level == level) place.level = nullptr;
}
