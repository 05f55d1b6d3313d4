#include "library/library_bar.h"

#include <algorithm>

#include "dialogs/app_message_box.h"
#include "library/content_download.h"
#include "library/library_layout.h"
#include "platform/afx/afx_frame.h"
#include "platform/base/clock.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

namespace lib = mv::library;

constexpr int kTextSearch = 584;
constexpr int kTextStop = 934;
constexpr int kMinTypedSearch = 3;
constexpr int kButtonWidth = 40;
constexpr int kSearchBoxHeight = 20;

std::vector<CLibraryBar*>& Bars() {
  static std::vector<CLibraryBar*> bars;
  return bars;
}

CLibraryBar::NewBarOpener& Opener() {
  static CLibraryBar::NewBarOpener opener;
  return opener;
}

CMVLibrary*& ActiveLibrary() {
  static CMVLibrary* active = nullptr;
  return active;
}

}  // namespace

IMPLEMENT_DYNAMIC(CLibraryBar, CMVSSizingControlBar)

CLibraryBar::CLibraryBar() {
  m_list.SetBar(this);
  m_content.SetBar(this);
  Bars().push_back(this);
}

CLibraryBar::~CLibraryBar() {
  std::erase(Bars(), this);
  m_engine.reset();  // stops and waits for its workers
  FreeQueuedStatusTexts();
  if (ActiveLibrary() != nullptr && m_libraries.IndexOf(ActiveLibrary()) >= 0) ActiveLibrary() = nullptr;
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

void CLibraryBar::FreeQueuedStatusTexts() {
  // Status texts still queued for the bar are the bar's to free: a window's
  // queued messages go with it.
  if (HWND window = GetSafeHwnd()) {
    AcceptSearchStatus(window, false);
    MSG pending;
    while (PeekMessage(&pending, window, kMsgSearchStatus, kMsgSearchStatus, PM_REMOVE))
      delete[] reinterpret_cast<char16_t*>(pending.wParam);
  }
}

void CLibraryBar::SetNewBarOpener(NewBarOpener opener) { Opener() = std::move(opener); }

CLibraryBar* CLibraryBar::OpenInNewBar(CMVLibrary* library, POINT screen) {
  return Opener() ? Opener()(library, screen) : nullptr;
}

BOOL CLibraryBar::CreateBar(LPCTSTR title, CWnd* parent, CSize size, UINT id, DWORD style) {
  if (!Create(title, parent, size, TRUE, id, style)) return FALSE;
  if (!m_list.CreateChild(this) || !m_content.CreateChild(this)) return FALSE;
  // The search needs the index that the search engine reads; until there
  // is one the row stays disabled.
  InitCommonControls();
  const std::u16string search = mv::LoadAppText(kTextSearch);
  if (!m_searchButton.CreateEx(0, WC_BUTTON, search.c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_FLAT, 0, 0, 0,
                               0, GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kSearchButtonId))) ||
      !m_searchBox.CreateEx(WS_EX_CLIENTEDGE, WC_EDIT, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, 0, 0, 0,
                            0, GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kSearchBoxId))))
    return FALSE;
  // The engine posts to the bar's window, so it comes with the window; it
  // takes another bar's index or starts checking the index files.
  AcceptSearchStatus(GetSafeHwnd(), true);
  m_engine = std::make_unique<CLibSearchEngine>(this);
  const BOOL indexed = (m_engine->GetState() & CLibSearchEngine::kIndexLoaded) != 0;
  m_searchBox.EnableWindow(indexed);
  m_searchButton.EnableWindow(indexed);
  HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
  m_searchBox.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  m_searchButton.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  m_download = std::make_unique<CMVDownLoadDlg>(&m_content);
  if (!m_download->Create()) m_download.reset();
  return TRUE;
}

void CLibraryBar::AddLibrary(CMVLibrary* library) {
  if (library == nullptr) return;
  if (m_libraries.IndexOf(library) < 0) m_libraries.Add(library);
  CMVLibList& open = CMVLibList::GetOpenLibraries();
  if (open.IndexOf(library) < 0) open.Add(library);
  RecalcBarLayout();
}

void CLibraryBar::InsertLibrary(CMVLibrary* library, const CMVLibrary* after) {
  if (library == nullptr) return;
  if (after == nullptr) m_libraries.Add(library);
  else m_libraries.InsertAfter(library, after);
  if (m_pDockSite != nullptr && !IsBarVisible()) m_pDockSite->ShowControlBar(this, TRUE, FALSE);
  RecalcBarLayout();
}

bool CLibraryBar::RemoveLibrary(CMVLibrary* library) {
  const int index = m_libraries.IndexOf(library);
  if (index < 0) return false;
  // The search must not add to a results library that is going.
  if (m_engine != nullptr && library == m_engine->GetResultsLibrary()) {
    m_engine->StopSearch();
    for (int i = 0; i < 10 && (m_engine->GetState() & CLibSearchEngine::kSearchRunning); ++i) Sleep(200);
  }
  (void)m_libraries.Remove(library);
  if (library == m_current) {
    const int count = m_libraries.GetCount();
    m_current = count == 0 ? nullptr : m_libraries.GetLibraryAt(std::min(index, count - 1));
    m_selected = nullptr;
  }
  if (library == ActiveLibrary()) ActiveLibrary() = nullptr;
  if (m_libraries.GetCount() > 0) {
    RecalcBarLayout();
    m_content.UpdateScroll();
  } else {
    HideInFrame();
  }
  return true;
}

void CLibraryBar::HideInFrame() {
  if (m_pDockSite != nullptr) m_pDockSite->ShowControlBar(this, FALSE, TRUE);
  else if (GetSafeHwnd() != nullptr) ShowWindow(SW_HIDE);
}

void CLibraryBar::SetCurrentLibrary(CMVLibrary* library, bool activate) {
  if (library == nullptr) return;
  if (library != m_current) {
    m_current = library;
    m_list.UpdateScroll();
    m_selected = nullptr;
    m_content.UpdateScroll();
  }
  RefreshDownloadPanel();
  if (activate) ActivateLibrary(library);
  else RepaintList();
}

void CLibraryBar::ActivateLibrary(CMVLibrary* library) {
  CLibraryBar* bar = FindBarOfLibrary(library);
  if (bar == nullptr) return;
  CMVLibrary*& active = ActiveLibrary();
  if (library != active) {
    CLibraryBar* previous = FindBarOfLibrary(active);
    active = library;
    if (previous != nullptr && previous != bar) previous->RepaintList();
  }
  bar->RepaintList();
}

CMVLibrary* CLibraryBar::GetActiveLibrary() { return ActiveLibrary(); }

CLibraryBar* CLibraryBar::FindBarOfLibrary(const CMVLibrary* library) {
  if (library == nullptr) return nullptr;
  for (CLibraryBar* bar : Bars())
    if (bar->m_libraries.IndexOf(library) >= 0) return bar;
  return nullptr;
}

CMVMasterObject* CLibraryBar::GetActiveSelectedMaster() {
  CLibraryBar* bar = FindBarOfLibrary(ActiveLibrary());
  return bar != nullptr ? bar->m_selected : nullptr;
}

void CLibraryBar::SetSelectedMaster(CMVMasterObject* master) {
  m_selected = master;
  RepaintContent();
}

CMVMasterObject* CLibraryBar::AddMasterToCurrent(std::unique_ptr<CMVMasterObject> master) {
  if (m_current == nullptr || master == nullptr) return nullptr;
  CMVMasterObject& added = m_current->AddMaster(std::move(master));
  m_content.UpdateScroll();
  return &added;
}

void CLibraryBar::RepaintList() { m_list.Repaint(); }

void CLibraryBar::RepaintContent() { m_content.Repaint(); }

void CLibraryBar::SetViewMode(int mode) {
  m_content.SetViewMode(mode);
  SetMinSize(CSize(150, 150));
  if (m_pDockSite != nullptr) m_pDockSite->RecalcLayout();
}

bool CLibraryBar::IsBarVisible() const { return GetSafeHwnd() != nullptr && IsWindowVisible(); }

void CLibraryBar::OnBarHidden() { m_searchBox.HideDropDown(); }

void CLibraryBar::RecalcBarLayout() {
  if (GetSafeHwnd() == nullptr) return;
  RECT client;
  GetClientRect(&client);
  const int w = client.right, h = client.bottom;
  const int list = lib::ListHeight(h, m_libraries.GetCount());
  const UINT flags = SWP_NOACTIVATE | SWP_NOZORDER;
  if (m_searchBox.GetSafeHwnd() != nullptr)
    m_searchBox.SetWindowPos(nullptr, 0, 0, std::max(0, w - kButtonWidth - 2), kSearchBoxHeight, flags);
  if (m_searchButton.GetSafeHwnd() != nullptr)
    m_searchButton.SetWindowPos(nullptr, w - kButtonWidth, 0, kButtonWidth, kSearchBoxHeight, flags);
  m_list.SetWindowPos(nullptr, 0, lib::kSearchRowHeight, w, list, flags);
  m_content.SetWindowPos(nullptr, 0, list + lib::kSearchRowHeight, w,
                         std::max(0, h - list - lib::kSearchRowHeight), flags);
  if (m_download != nullptr) {
    // A placeholder library has no masters: the panel covers the top of
    // the content window.
    RECT panel{};
    m_download->GetWindowRect(&panel);
    m_download->SetWindowPos(nullptr, 0, 0, w, panel.bottom - panel.top, flags);
  }
  m_list.UpdateScroll();
  m_list.Repaint();
  m_content.UpdateScroll();
}

void CLibraryBar::OnBarSizeChanged(int, int) { RecalcBarLayout(); }

CSize CLibraryBar::CalcDynamicLayout(int length, DWORD mode) {
  CSize size = CDragBar::CalcDynamicLayout(length, mode);
  if (m_current == nullptr) return size;
  if (mode & LM_VERTDOCK) sizeVert = size;
  else if (mode & LM_HORZDOCK) sizeHorz = size;
  else sizeFloat = size;
  return size;
}

void CLibraryBar::StopSearchAndWait() {
  for (int i = 0; i < 10 && m_engine != nullptr && (m_engine->GetState() & CLibSearchEngine::kSearchRunning); ++i) {
    m_engine->StopSearch();
    Sleep(100);
  }
}

void CLibraryBar::OnMainFrameMoved() {
  if (CLibraryBar* bar = FindBarOfLibrary(ActiveLibrary())) bar->m_searchBox.CheckDropDownPosition();
}

void CLibraryBar::StartSearchWithBoxText() {
  if (m_engine == nullptr) return;
  CString text;
  m_searchBox.GetWindowText(text);
  m_engine->StartSearch(text.Str());
}

void CLibraryBar::ClearResultsLibrary() {
  CMVLibrary* results = m_engine->GetResultsLibrary();
  if (results == nullptr || m_libraries.IndexOf(results) < 0) return;
  m_selected = nullptr;
  while (results->GetMasterCount() > 0) (void)results->RemoveMaster(results->GetMasterAt(results->GetMasterCount() - 1));
  results->SetModified(false);
  m_content.UpdateScroll();
  RepaintContent();
}

void CLibraryBar::DropResult(CMVMasterObject* master) {
  CMVLibrary* results = m_engine->GetResultsLibrary();
  // Only a master the results library still holds: anything else may be
  // gone already.
  if (master == nullptr || results == nullptr || m_libraries.IndexOf(results) < 0 ||
      results->IndexOfMaster(master) < 0)
    return;
  m_selected = nullptr;
  RepaintContent();
  // Results are no work of the user's: taking one out asks for no save.
  const bool modified = results->IsModified();
  (void)results->RemoveMaster(master);
  results->SetModified(modified);
  m_content.UpdateScroll();
}

bool CLibraryBar::HandleSearchMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_engine == nullptr) return false;
  switch (message) {
    case kMsgSearchBoxEnter:
      StartSearchWithBoxText();
      return true;
    case kMsgSearchBoxEscape:
      m_engine->StopSearch();
      return true;
    case kMsgSearchFound:
      if (m_engine->AdoptFoundMasters(m_shownGeneration) > 0) {
        m_content.UpdateScroll();
        RepaintContent();
      }
      return true;
    case kMsgSearchIndexState:
      m_searchBox.EnableWindow(wParam != 0);
      m_searchButton.EnableWindow(wParam != 0);
      return true;
    case kMsgSearchRunning:
      m_searchButton.SetWindowText(mv::LoadAppText(wParam != 0 ? kTextStop : kTextSearch).c_str());
      return true;
    case kMsgSearchStatus: {
      std::unique_ptr<char16_t[]> text(reinterpret_cast<char16_t*>(wParam));
      if (text != nullptr && !m_searchBox.IsWindowEnabled()) m_searchBox.SetWindowText(text.get());
      return true;
    }
    case kMsgSearchCleared:
      ClearResultsLibrary();
      m_shownGeneration = static_cast<std::uint32_t>(wParam);
      return true;
    case kMsgSearchIndexChecked:
      m_engine->EnsureResultsLibrary();
      return true;
    case kMsgDropResult:
      DropResult(reinterpret_cast<CMVMasterObject*>(wParam));
      return true;
    case WM_COMMAND:
      if (LOWORD(wParam) == kSearchButtonId && HIWORD(wParam) == BN_CLICKED) {
        CString caption;
        m_searchButton.GetWindowText(caption);
        if (caption.Str() == mv::LoadAppText(kTextSearch)) StartSearchWithBoxText();
        else m_engine->StopSearch();
        return true;
      }
      // Typing searches from the third character on; status texts shown
      // in the disabled box are no typing.
      if (LOWORD(wParam) == kSearchBoxId && HIWORD(wParam) == EN_CHANGE && m_searchBox.IsWindowEnabled()) {
        CString text;
        m_searchBox.GetWindowText(text);
        if (text.GetLength() >= kMinTypedSearch) m_engine->StartSearch(text.Str());
        else m_engine->StopSearch();
        return true;
      }
      return false;
    default:
      break;
  }
  if (message == RefreshLibraryContentMessage()) {
    // Only the search posts it, with no master: the folder-search workers
    // that would send one are not built.
    m_content.UpdateScroll();
    RepaintContent();
    return true;
  }
  (void)lParam;
  return false;
}

void CLibraryBar::RefreshDownloadPanel() {
  if (m_download == nullptr) return;
  DownloadJobList& jobs = DownloadJobList::Instance();
  if (m_current != nullptr && jobs.IsRunning(m_current)) {
    m_download->SetProgress(0, static_cast<int>(jobs.GetTotal(m_current)), static_cast<int>(jobs.GetReceived(m_current)));
    m_download->ShowRunning(m_current);
    m_download->ShowWindow(SW_SHOW);
    m_download->UpdateWindow();
  } else if (m_current != nullptr && jobs.IsFailed(m_current)) {
    m_download->ShowFailed(m_current);
    m_download->ShowWindow(SW_SHOW);
  } else {
    m_download->ShowWindow(SW_HIDE);
  }
}

LRESULT CLibraryBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (HandleSearchMessage(message, wParam, lParam)) return 0;
  if (message == mv::library::kMsgDownloadProgress) {
    // Titles are set here, on the user-interface thread, from the jobs.
    for (int i = 0; i < m_libraries.GetCount(); ++i) mv::library::ApplyDownloadTitle(m_libraries.GetLibraryAt(i));
    RefreshDownloadPanel();
    RepaintList();
    return 0;
  }
  switch (message) {
    case WM_DESTROY:
      FreeQueuedStatusTexts();
      break;
    case WM_SHOWWINDOW:
      if (wParam != FALSE && m_libraries.GetCount() == 0 && m_pDockSite != nullptr) {
        // A bar without libraries does not show.
        const LRESULT result = CDragBar::WindowProc(message, wParam, lParam);
        m_pDockSite->ShowControlBar(this, FALSE, TRUE);
        return result;
      }
      if (wParam == FALSE) m_content.HideTip();
      break;
    default:
      break;
  }
  return CDragBar::WindowProc(message, wParam, lParam);
}
