// Device contexts of the class library.
#include "platform/afx/afx_dc.h"

#include <cstdlib>

#include "platform/afx/afx_wnd.h"

IMPLEMENT_DYNAMIC(CDC, CObject)

CDC::~CDC() {
  if (m_bOwned) DeleteDC();
}

BOOL CDC::Attach(HDC dc) {
  if (!dc || m_hDC) return FALSE;
  m_hDC = m_hAttribDC = dc;
  m_bOwned = FALSE;
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  m_bOwned = FALSE;
  return dc;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  const BOOL owned = m_bOwned;
  HDC dc = Detach();
  return owned ? ::DeleteDC(dc) : TRUE;
}

namespace {
// Runs the setter on the output context and on a distinct attribute context.
template <typename F>
void OnBoth(HDC out, HDC attrib, F&& set) {
  if (out) set(out);
  if (attrib && attrib != out) set(attrib);
}
}  // namespace

int CDC::SetMapMode(int mode) {
  int previous = 0;
  OnBoth(m_hDC, m_hAttribDC, [&](HDC dc) { previous = ::SetMapMode(dc, mode); });
  return previous;
}

int CDC::GetMapMode() const { return ::GetMapMode(m_hAttribDC ? m_hAttribDC : m_hDC); }

CPoint CDC::SetViewportOrg(int x, int y) {
  POINT previous{};
  OnBoth(m_hDC, m_hAttribDC, [&](HDC dc) { ::SetViewportOrgEx(dc, x, y, &previous); });
  return previous;
}

CPoint CDC::OffsetViewportOrg(int dx, int dy) {
  POINT previous{};
  OnBoth(m_hDC, m_hAttribDC, [&](HDC dc) { ::OffsetViewportOrgEx(dc, dx, dy, &previous); });
  return previous;
}

CPoint CDC::GetViewportOrg() const {
  POINT p{};
  ::GetViewportOrgEx(m_hDC, &p);
  return p;
}

CSize CDC::SetViewportExt(int cx, int cy) {
  SIZE previous{};
  OnBoth(m_hDC, m_hAttribDC, [&](HDC dc) { ::SetViewportExtEx(dc, cx, cy, &previous); });
  return previous;
}

CSize CDC::GetViewportExt() const {
  SIZE s{};
  ::GetViewportExtEx(m_hDC, &s);
  return s;
}

CPoint CDC::SetWindowOrg(int x, int y) {
  POINT previous{};
  OnBoth(m_hDC, m_hAttribDC, [&](HDC dc) { ::SetWindowOrgEx(dc, x, y, &previous); });
  return previous;
}

CPoint CDC::GetWindowOrg() const {
  POINT p{};
  ::GetWindowOrgEx(m_hDC, &p);
  return p;
}

CSize CDC::SetWindowExt(int cx, int cy) {
  SIZE previous{};
  OnBoth(m_hDC, m_hAttribDC, [&](HDC dc) { ::SetWindowExtEx(dc, cx, cy, &previous); });
  return previous;
}

CSize CDC::GetWindowExt() const {
  SIZE s{};
  ::GetWindowExtEx(m_hDC, &s);
  return s;
}

void CDC::LPtoDP(POINT* points, int count) const { ::LPtoDP(m_hDC, points, count); }
void CDC::DPtoLP(POINT* points, int count) const { ::DPtoLP(m_hDC, points, count); }

void CDC::LPtoDP(SIZE* size) const {
  POINT p[2] = {{0, 0}, {size->cx, size->cy}};
  ::LPtoDP(m_hDC, p, 2);
  size->cx = std::abs(p[1].x - p[0].x);
  size->cy = std::abs(p[1].y - p[0].y);
}

void CDC::DPtoLP(SIZE* size) const {
  POINT p[2] = {{0, 0}, {size->cx, size->cy}};
  ::DPtoLP(m_hDC, p, 2);
  size->cx = std::abs(p[1].x - p[0].x);
  size->cy = std::abs(p[1].y - p[0].y);
}

int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC ? m_hAttribDC : m_hDC, index); }

int CDC::SaveDC() {
  int saved = 0;
  OnBoth(m_hDC, m_hAttribDC, [&](HDC dc) { saved = ::SaveDC(dc); });
  return saved;
}

BOOL CDC::RestoreDC(int saved) {
  BOOL ok = TRUE;
  OnBoth(m_hDC, m_hAttribDC, [&](HDC dc) { ok = ::RestoreDC(dc, saved) && ok; });
  return ok;
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->GetSafeHwnd() : nullptr) {
  Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC() {
  if (HDC dc = Detach()) ::ReleaseDC(m_hWnd, dc);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->GetSafeHwnd()) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC() {
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}
