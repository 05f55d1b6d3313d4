// CDC: a device context of the drawing layer with the class library's
// members; CClientDC and CPaintDC hold a window's context for their scope.
// m_hDC is where output goes, m_hAttribDC what attribute queries ask: they
// differ in print preview, where output goes to the screen while the page
// is measured on the printer.
#pragma once

#include "platform/afx/afx_object.h"
#include "platform/afx/afx_types.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

class CWnd;

class CDC : public CObject {
  DECLARE_DYNAMIC(CDC)

 public:
  CDC() = default;
  ~CDC() override;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  BOOL m_bPrinting = FALSE;

  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }
  BOOL IsPrinting() const { return m_bPrinting; }

  // Takes the context as both output and attribute context (not owned
  // unless created through CreateDC-like helpers of a subclass).
  BOOL Attach(HDC dc);
  HDC Detach();
  // Deletes an owned context (DeleteDC); a context only attached is let go.
  BOOL DeleteDC();
  void SetAttribDC(HDC dc) { m_hAttribDC = dc; }
  void SetOutputDC(HDC dc) { m_hDC = dc; }

  // Mapping: set on the output context and mirrored on a distinct
  // attribute context, so both map alike. Virtual so that a preview
  // context can scale what the view asks for.
  virtual int SetMapMode(int mode);
  int GetMapMode() const;
  virtual CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  virtual CPoint OffsetViewportOrg(int dx, int dy);
  CPoint GetViewportOrg() const;
  virtual CSize SetViewportExt(int cx, int cy);
  CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
  CSize GetViewportExt() const;
  virtual CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint GetWindowOrg() const;
  virtual CSize SetWindowExt(int cx, int cy);
  CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
  CSize GetWindowExt() const;

  void LPtoDP(POINT* points, int count = 1) const;
  void DPtoLP(POINT* points, int count = 1) const;
  void LPtoDP(RECT* rect) const { LPtoDP(reinterpret_cast<POINT*>(rect), 2); }
  void DPtoLP(RECT* rect) const { DPtoLP(reinterpret_cast<POINT*>(rect), 2); }
  // Sizes through the current mapping, as magnitudes (MM_* axes may point up).
  void LPtoDP(SIZE* size) const;
  void DPtoLP(SIZE* size) const;

  int GetDeviceCaps(int index) const;
  int SaveDC();
  BOOL RestoreDC(int saved);

 protected:
  BOOL m_bOwned = FALSE;  // DeleteDC releases the context
};

class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd;
};

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;

  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd;
};
