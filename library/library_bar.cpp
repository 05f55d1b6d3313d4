#include "library/library_bar.h"

#include <algorithm>

#include "dialogs/app_message_box.h"
#include "library/library_layout.h"
#include "platform/afx/afx_frame.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

namespace lib = mv::library;

constexpr int kTextSearch = 584;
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
  if (ActiveLibrary() != nullptr && m_libraries.IndexOf(ActiveLibrary()) >= 0) ActiveLibrary() = nullptr;
  if (GetSafeHwnd() != nullptr) DestroyWindow();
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
  m_searchBox.EnableWindow(FALSE);
  m_searchButton.EnableWindow(FALSE);
  HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
  m_searchBox.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  m_searchButton.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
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
  m_list.UpdateScroll();
  m_list.Repaint();
  m_content.UpdateScroll();
}

CSize CLibraryBar::CalcDynamicLayout(int length, DWORD mode) {
  CSize size = CMVSSizingControlBar::CalcDynamicLayout(length, mode);
  if (m_current == nullptr) return size;
  if (mode & LM_VERTDOCK) sizeVert = size;
  else if (mode & LM_HORZDOCK) sizeHorz = size;
  else sizeFloat = size;
  return size;
}

LRESULT CLibraryBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      const LRESULT result = CMVSSizingControlBar::WindowProc(message, wParam, lParam);
      const SIZE size{LOWORD(lParam), HIWORD(lParam)};
      if (size.cx != m_laidOut.cx || size.cy != m_laidOut.cy) {
        m_laidOut = size;
        RecalcBarLayout();
      }
      return result;
    }
    case WM_SHOWWINDOW:
      if (wParam != FALSE && m_libraries.GetCount() == 0 && m_pDockSite != nullptr) {
        // A bar without libraries does not show.
        const LRESULT result = CMVSSizingControlBar::WindowProc(message, wParam, lParam);
        m_pDockSite->ShowControlBar(this, FALSE, TRUE);
        return result;
      }
      if (wParam == FALSE) m_content.HideTip();
      break;
    default:
      break;
  }
  return CMVSSizingControlBar::WindowProc(message, wParam, lParam);
}
