// Frame windows: loading from resources, views and documents, titles,
// closing and help mode.
#include <utility>

#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_message_box.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_win_app.h"
#include "platform/user/resources.h"

namespace mv {
namespace {
std::function<bool(HWND, const CString&, UINT, DWORD_PTR)>& HelpEngine() {
  static std::function<bool(HWND, const CString&, UINT, DWORD_PTR)> engine;
  return engine;
}
}  // namespace

void SetHelpEngine(std::function<bool(HWND owner, const CString& helpFile, UINT cmd, DWORD_PTR data)> engine) {
  HelpEngine() = std::move(engine);
}

HMENU AfxLoadMenu(UINT id) {
  const std::vector<MenuTemplateItem>* items = FindMenuResource(id);
  return items ? BuildMenu(*items) : nullptr;
}

HACCEL AfxLoadAccelerators(UINT id) {
  const std::vector<ACCEL>* entries = FindAcceleratorResource(id);
  if (!entries || entries->empty()) return nullptr;
  return ::CreateAcceleratorTableW(entries->data(), static_cast<int>(entries->size()));
}
}  // namespace mv

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  m_nIDHelp = resourceId;
  if (const std::u16string* text = mv::FindStringResource(resourceId)) {
    const size_t end = text->find(u'\n');
    m_strTitle = text->substr(0, end);
  }
  HMENU menu = mv::AfxLoadMenu(resourceId);
  if (!CreateEx(0, nullptr, m_strTitle, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                parent ? parent->GetSafeHwnd() : nullptr, menu, context)) {
    if (menu) ::DestroyMenu(menu);
    return FALSE;  // a frame that deletes itself is gone already
  }
  m_hMenuDefault = ::GetMenu(m_hWnd);
  if (!m_hAccelTable) m_hAccelTable = mv::AfxLoadAccelerators(resourceId);
  m_bOwnMenuAndAccel = TRUE;
  // Without a context nobody else starts the views.
  if (!context) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
  return TRUE;
}

int CFrameWnd::OnCreate(CREATESTRUCT* cs) {
  return OnCreateHelper(cs, static_cast<CCreateContext*>(cs->lpCreateParams));
}

int CFrameWnd::OnCreateHelper(CREATESTRUCT* cs, CCreateContext* context) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  if (!OnCreateClient(cs, context)) return -1;
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(CREATESTRUCT*, CCreateContext* context) {
  if (context && context->m_pNewViewClass) return CreateView(context) != nullptr;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
  assert(context && context->m_pNewViewClass && "a view class to create");
  CObject* object = context->m_pNewViewClass->CreateObject();
  auto* view = DYNAMIC_DOWNCAST(CWnd, object);
  if (!view) {
    delete object;
    return nullptr;
  }
  auto* asView = DYNAMIC_DOWNCAST(CView, view);
  if (asView) asView->m_bAutoDelete = TRUE;
  // The view's WM_CREATE joins it to the context's document.
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), this, id,
                    context)) {
    // A view deletes itself with its failed window; another window is ours.
    if (!asView) delete view;
    return nullptr;
  }
  return view;
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible) {
  CView* view = nullptr;
  if (!GetActiveView())
    if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST))
      if ((view = DYNAMIC_DOWNCAST(CView, pane))) SetActiveView(view, FALSE);
  if (makeVisible) {
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    if (view) view->OnActivateFrame(WA_INACTIVE, this);
    ActivateFrame();
    if (view) view->OnActivateView(TRUE, view, view);
  }
  if (doc) doc->UpdateFrameCounts();
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int cmdShow) {
  if (cmdShow == -1) {
    if (!IsWindowVisible()) cmdShow = SW_SHOWNORMAL;
    else if (::IsIconic(m_hWnd)) cmdShow = SW_RESTORE;
  }
  if (cmdShow != -1) ShowWindow(cmdShow);
  if (!(GetStyle() & WS_CHILD)) {
    ::BringWindowToTop(m_hWnd);
    ::SetActiveWindow(m_hWnd);
  }
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  if (addToTitle && doc) UpdateFrameTitleForDocument(doc->GetTitle());
  else UpdateFrameTitleForDocument(nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR docName) {
  CString text;
  CString name(docName);
  if (!name.IsEmpty() && m_nWindow > 0) name.AppendFormat(u":%d", m_nWindow);
  if (GetStyle() & FWS_PREFIXTITLE) {
    text = name;
    if (!m_strTitle.IsEmpty()) text += (text.IsEmpty() ? CString() : CString(u" - ")) + m_strTitle;
  } else {
    text = m_strTitle;
    if (!name.IsEmpty()) text += (text.IsEmpty() ? CString() : CString(u" - ")) + name;
  }
  if (GetWindowText() != text) SetWindowText(text);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU alternate) {
  HMENU menu = alternate ? alternate : m_hMenuDefault;
  if (menu && ::GetMenu(m_hWnd) != menu) ::SetMenu(m_hWnd, menu);
}

HACCEL CFrameWnd::GetDefaultAccelerator() { return m_hAccelTable; }

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
    if (HACCEL accel = GetDefaultAccelerator(); accel && ::TranslateAcceleratorW(m_hWnd, accel, msg))
      return TRUE;
  }
  return CWnd::PreTranslateMessage(msg);
}

void CFrameWnd::OnClose() {
  if (m_lpfnCloseProc) {
    m_lpfnCloseProc(this);
    return;
  }
  CDocument* doc = GetActiveDocument();
  if (doc && !doc->CanCloseFrame(this)) return;
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    if (!doc && !app->SaveAllModified()) return;
    app->CloseAllDocuments(FALSE);
    // Closing the documents may have taken the main window along.
    if (!app->m_pMainWnd) return;
  }
  // The last frame of a template's document closes the document instead.
  if (doc && doc->m_bAutoDelete && doc->GetDocTemplate()) {
    bool otherFrame = false;
    for (CView* view : doc->Views())
      if (view->GetParentFrame() != this) otherFrame = true;
    if (!otherFrame) {
      doc->OnCloseDocument();
      return;
    }
    doc->PreCloseFrame(this);
  }
  DestroyWindow();
}

void CFrameWnd::PostNcDestroy() {
  if (m_bOwnMenuAndAccel) {
    if (m_hMenuDefault) ::DestroyMenu(m_hMenuDefault);
    if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
    m_hMenuDefault = nullptr;
    m_hAccelTable = nullptr;
    m_bOwnMenuAndAccel = FALSE;
  }
  if (m_bAutoDelete) delete this;
}

// Help.

BOOL CFrameWnd::CanEnterHelpMode() {
  if (m_bHelpMode) return FALSE;
  // A captured mouse belongs to a drag or a menu in progress.
  if (HWND capture = ::GetCapture(); capture && capture != m_hWnd) return FALSE;
  return TRUE;
}

void CFrameWnd::ExitHelpMode() {
  // The help loop sees the flag drop and tidies up.
  m_bHelpMode = FALSE;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

DWORD_PTR CFrameWnd::HelpContextAt(POINT screen) {
  HWND hwnd = ::WindowFromPoint(screen);
  if (!hwnd || (hwnd != m_hWnd && !::IsChild(m_hWnd, hwnd))) return 0;
  // From the window under the pointer up to the frame: the first window
  // that knows a context answers.
  for (HWND at = hwnd; at; at = ::GetParent(at)) {
    POINT client = screen;
    ::ScreenToClient(at, &client);
    const LRESULT context = ::SendMessageW(at, WM_HELPHITTEST, 0, MAKELPARAM(client.x, client.y));
    if (context) return static_cast<DWORD_PTR>(context);
    if (at == m_hWnd) break;
    if (const int id = ::GetDlgCtrlID(at); id > 0 && (::GetWindowLongPtrW(at, GWL_STYLE) & WS_CHILD) &&
                                            ::GetParent(at) != m_hWnd)
      return HID_BASE_CONTROL + static_cast<DWORD_PTR>(id);
  }
  return HID_BASE_RESOURCE + m_nIDHelp;
}

void CFrameWnd::OnContextHelp() {
  if (!CanEnterHelpMode()) return;
  m_bHelpMode = TRUE;
  SetCapture(m_hWnd);
  ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_HELP)));
  SendMessage(WM_SETMESSAGESTRING, AFX_IDS_HELPMODEMESSAGE);

  DWORD_PTR context = 0;
  bool chosen = false;
  // Our own loop: clicks and keys answer the help question and reach no
  // window; painting and timers go on.
  while (m_bHelpMode && !chosen) {
    MSG msg{};
    if (!::GetMessageW(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (::GetCapture() != m_hWnd) break;  // someone else took the mouse
    switch (msg.message) {
      case WM_LBUTTONDOWN:
      case WM_NCLBUTTONDOWN: {
        POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        if (msg.message == WM_LBUTTONDOWN && msg.hwnd) ::ClientToScreen(msg.hwnd, &screen);
        context = HelpContextAt(screen);
        // -1: the window took the click itself (or refused it); help mode goes on.
        chosen = context != static_cast<DWORD_PTR>(-1);
        if (!chosen) context = 0;
        break;
      }
      case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) m_bHelpMode = FALSE;
        break;
      case WM_RBUTTONDOWN:
        m_bHelpMode = FALSE;
        break;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MOUSEMOVE:
      case WM_KEYUP:
      case WM_CHAR:
      case WM_SYSKEYDOWN:
      case WM_SYSKEYUP:
      case WM_SYSCHAR:
        break;  // eaten
      default:
        ::DispatchMessageW(&msg);
        break;
    }
  }
  ExitHelpMode();
  ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW)));
  SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
  if (context) WinHelp(context);
}

LRESULT CFrameWnd::OnCommandHelpMessage(WPARAM, LPARAM lParam) {
  if (lParam) {
    WinHelp(static_cast<DWORD_PTR>(lParam));
    return TRUE;
  }
  return FALSE;
}

void CFrameWnd::OnHelp() {
  // The window with the focus and its parents may know better.
  for (HWND hwnd = ::GetFocus(); hwnd && hwnd != m_hWnd; hwnd = ::GetParent(hwnd))
    if (::SendMessageW(hwnd, WM_COMMANDHELP, 0, 0)) return;
  if (SendMessage(WM_COMMANDHELP, 0, 0)) return;
  WinHelp(HID_BASE_RESOURCE + m_nIDHelp);
}

void CFrameWnd::WinHelp(DWORD_PTR data, UINT cmd) {
  CWinApp* app = AfxGetApp();
  const CString helpFile = app ? app->m_pszHelpFilePath : CString();
  CWnd* owner = this;
  while (owner->GetParent()) owner = owner->GetParent();
  auto& engine = mv::HelpEngine();
  if (!engine || !engine(owner->GetSafeHwnd(), helpFile, cmd, data))
    AfxMessageBox(mv::AfxLibraryString(AFX_IDP_FAILED_TO_LAUNCH_HELP));
}
