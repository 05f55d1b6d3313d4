// The dock state in the application's profile.
#include "platform/afx/afx_dock_state.h"

#include <string>

#include "platform/afx/afx_win_app.h"
#include "platform/base/utf16.h"

IMPLEMENT_DYNAMIC(CDockState, CObject)

namespace {

constexpr UINT kMaxBarEntries = 4096;  // a stored count past this is damage, not a layout

CString Section(LPCTSTR profileName, const char* suffix) {
  return CString(profileName) + CString(mv::Utf8ToUtf16(suffix).c_str());
}

CString BarSection(LPCTSTR profileName, int index) {
  return Section(profileName, ("-Bar" + std::to_string(index)).c_str());
}

// Reads and writes one bar section; values at their defaults are left out.
class SectionIo {
 public:
  SectionIo(CWinApp& app, CString section) : m_app(app), m_section(std::move(section)) {}
  int Get(const char16_t* entry, int defaultValue) const {
    return static_cast<int>(m_app.GetProfileInt(m_section, entry, defaultValue));
  }
  bool Put(const char16_t* entry, int value, int defaultValue) const {
    return value == defaultValue || m_app.WriteProfileInt(m_section, entry, value);
  }

 private:
  CWinApp& m_app;
  CString m_section;
};

}  // namespace

BOOL CControlBarInfo::LoadState(LPCTSTR profileName, int index) {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  const SectionIo io(*app, BarSection(profileName, index));
  const int id = io.Get(u"BarID", 0);
  if (id <= 0 || id > 0xFFFF) return FALSE;  // every saved bar has an id
  m_nBarID = static_cast<UINT>(id);
  m_bVisible = io.Get(u"Visible", TRUE) != 0;
  m_bHorz = io.Get(u"Horz", TRUE) != 0;
  m_bFloating = io.Get(u"Floating", FALSE) != 0;
  m_pointPos = CPoint(io.Get(u"XPos", -1), io.Get(u"YPos", -1));
  m_nMRUWidth = io.Get(u"MRUWidth", 32767);
  m_bDocking = io.Get(u"Docking", FALSE) != 0;
  if (m_bDocking) {
    m_uMRUDockID = static_cast<UINT>(io.Get(u"MRUDockID", 0)) & 0xFFFF;
    m_rectMRUDockPos = CRect(io.Get(u"MRUDockLeftPos", 0), io.Get(u"MRUDockTopPos", 0),
                             io.Get(u"MRUDockRightPos", 0), io.Get(u"MRUDockBottomPos", 0));
    m_dwMRUFloatStyle = static_cast<DWORD>(io.Get(u"MRUFloatStyle", 0));
    m_ptMRUFloatPos = CPoint(io.Get(u"MRUFloatXPos", -1), io.Get(u"MRUFloatYPos", -1));
  }
  m_arrBarID.clear();
  const int count = io.Get(u"Bars", 0);
  if (count < 0 || static_cast<UINT>(count) > kMaxBarEntries) return FALSE;
  for (int i = 0; i < count; ++i) {
    const std::u16string entry = u"Bar#" + mv::Utf8ToUtf16(std::to_string(i));
    m_arrBarID.push_back(static_cast<UINT>(io.Get(entry.c_str(), 0)) & 0x1FFFF);
  }
  m_bDockBar = count > 0;
  return TRUE;
}

BOOL CControlBarInfo::SaveState(LPCTSTR profileName, int index) const {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  const CString section = BarSection(profileName, index);
  app->WriteProfileString(section, nullptr, nullptr);  // no values of an older layout linger
  const SectionIo io(*app, section);
  bool ok = app->WriteProfileInt(section, u"BarID", static_cast<int>(m_nBarID));
  ok = io.Put(u"Visible", m_bVisible ? 1 : 0, 1) && ok;
  ok = io.Put(u"Horz", m_bHorz ? 1 : 0, 1) && ok;
  ok = io.Put(u"Floating", m_bFloating ? 1 : 0, 0) && ok;
  ok = io.Put(u"XPos", m_pointPos.x, -1) && ok;
  ok = io.Put(u"YPos", m_pointPos.y, -1) && ok;
  ok = io.Put(u"MRUWidth", m_nMRUWidth, 32767) && ok;
  ok = io.Put(u"Docking", m_bDocking ? 1 : 0, 0) && ok;
  if (m_bDocking) {
    ok = io.Put(u"MRUDockID", static_cast<int>(m_uMRUDockID), 0) && ok;
    ok = io.Put(u"MRUDockLeftPos", m_rectMRUDockPos.left, 0) && ok;
    ok = io.Put(u"MRUDockTopPos", m_rectMRUDockPos.top, 0) && ok;
    ok = io.Put(u"MRUDockRightPos", m_rectMRUDockPos.right, 0) && ok;
    ok = io.Put(u"MRUDockBottomPos", m_rectMRUDockPos.bottom, 0) && ok;
    ok = io.Put(u"MRUFloatStyle", static_cast<int>(m_dwMRUFloatStyle), 0) && ok;
    ok = io.Put(u"MRUFloatXPos", m_ptMRUFloatPos.x, -1) && ok;
    ok = io.Put(u"MRUFloatYPos", m_ptMRUFloatPos.y, -1) && ok;
  }
  ok = io.Put(u"Bars", static_cast<int>(m_arrBarID.size()), 0) && ok;
  for (std::size_t i = 0; i < m_arrBarID.size(); ++i) {
    const std::u16string entry = u"Bar#" + mv::Utf8ToUtf16(std::to_string(i));
    ok = io.Put(entry.c_str(), static_cast<int>(m_arrBarID[i]), 0) && ok;
  }
  return ok;
}

BOOL CDockState::LoadState(LPCTSTR profileName) {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  const CString summary = Section(profileName, "-Summary");
  const int count = static_cast<int>(app->GetProfileInt(summary, u"Bars", 0));
  if (count <= 0 || static_cast<UINT>(count) > kMaxBarEntries) return FALSE;
  Clear();
  m_sizeScreen = CSize(static_cast<int>(app->GetProfileInt(summary, u"ScreenCX", 0)),
                       static_cast<int>(app->GetProfileInt(summary, u"ScreenCY", 0)));
  for (int i = 0; i < count; ++i) {
    auto info = std::make_unique<CControlBarInfo>();
    // A damaged bar record drops that bar; the others still apply.
    if (info->LoadState(profileName, i)) m_arrBarInfo.push_back(std::move(info));
  }
  return !m_arrBarInfo.empty();
}

BOOL CDockState::SaveState(LPCTSTR profileName) const {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  bool ok = true;
  for (std::size_t i = 0; i < m_arrBarInfo.size(); ++i)
    ok = m_arrBarInfo[i]->SaveState(profileName, static_cast<int>(i)) && ok;
  const CString summary = Section(profileName, "-Summary");
  ok = app->WriteProfileInt(summary, u"ScreenCX", GetSystemMetrics(SM_CXSCREEN)) && ok;
  ok = app->WriteProfileInt(summary, u"ScreenCY", GetSystemMetrics(SM_CYSCREEN)) && ok;
  ok = app->WriteProfileInt(summary, u"Bars", static_cast<int>(m_arrBarInfo.size())) && ok;
  return ok;
}

CPoint CDockState::ScalePoint(CPoint point) const {
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  if (m_sizeScreen.cx <= 0 || m_sizeScreen.cy <= 0 || (m_sizeScreen.cx == cx && m_sizeScreen.cy == cy))
    return point;
  return CPoint(static_cast<int>(static_cast<long long>(point.x) * cx / m_sizeScreen.cx),
                static_cast<int>(static_cast<long long>(point.y) * cy / m_sizeScreen.cy));
}
