// The library bar as scripts see it: a window of kind 3.
#include "library/library_bar.h"

#include "model/document/mv_master_object.h"
#include "platform/user/user.h"
#include "platform/user/user_constants.h"

RECT CLibraryBar::ScreenRect() const {
  RECT rect{};
  if (GetSafeHwnd() != nullptr) GetWindowRect(&rect);
  return rect;
}

// As the window interface numbers placements: 1 maximised, 2 minimised.
int CLibraryBar::GetWindowState() {
  HWND hwnd = GetSafeHwnd();
  if (hwnd == nullptr) return 0;
  if (::IsZoomed(hwnd)) return 1;
  return ::IsIconic(hwnd) ? 2 : 0;
}

CMVPaint* CLibraryBar::GetEditedGroup() { return m_selected != nullptr ? m_selected->GetShape() : nullptr; }

CMVLibrary* CLibraryBar::FindLibrary(const std::u16string& path) {
  for (int i = 0; i < m_libraries.GetCount(); ++i)
    if (m_libraries.GetLibraryAt(i)->GetPathName() == path) return m_libraries.GetLibraryAt(i);
  return nullptr;
}

bool CLibraryBar::SelectById(std::int32_t id) {
  CMVMasterObject* master = m_current != nullptr ? m_current->FindMasterById(id) : nullptr;
  if (master == nullptr) return false;
  SetSelectedMaster(master);
  return true;
}

bool CLibraryBar::DeselectById(std::int32_t id) {
  if (m_selected == nullptr || m_selected->GetId() != id) return false;
  SetSelectedMaster(nullptr);
  return true;
}

void CLibraryBar::SetWindowRect(int x, int y, int width, int height) {
  if (GetSafeHwnd() != nullptr) MoveWindow(x, y, width, height);
}

void CLibraryBar::Minimize() {
  if (GetSafeHwnd() != nullptr) ShowWindow(SW_MINIMIZE);
}

void CLibraryBar::Maximize() {
  if (GetSafeHwnd() != nullptr) ShowWindow(SW_MAXIMIZE);
}

void CLibraryBar::Restore() {
  if (GetSafeHwnd() != nullptr) ShowWindow(SW_RESTORE);
}
