// CMVSColorPickerCtrl: the colour surfaces of the colour dialog, one
// control class in five modes: the sample (new colour over current colour),
// the lightness bar, the hue-and-saturation spectrum, the hexagon palette
// and the grey strip. Every change the user makes is reported to the parent
// as BN_CLICKED, a double click on the spectrum or the cells as
// BN_DOUBLECLICKED. CMVSColorHexagon is one cell of the last two modes.
#pragma once

#include <memory>
#include <vector>

#include "platform/afx/afx_wnd.h"
#include "platform/gdi/gdi.h"

class CMVSColorHexagon {
 public:
  // A cell centred on (x, y); a tolerance above 0 snaps each channel to 0,
  // 128, 192 or 255 when it is that close to one of them.
  CMVSColorHexagon(int x, int y, int size, COLORREF color, int tolerance = 0);

  BOOL Contains(POINT point) const;
  void Draw(HDC dc) const;
  // The outline of a hexagon of `size` centred on (x, y), points at top and bottom.
  static void Outline(int x, int y, int size, POINT (&vertices)[6]);

  COLORREF color;
  int x, y, size;
  POINT vertices[6];
};

class CMVSColorPickerCtrl : public CWnd {
 public:
  enum Mode { kSample = 0, kLightnessBar = 1, kSpectrum = 2, kHexagonPalette = 3, kGreyStrip = 4 };

  CMVSColorPickerCtrl() = default;
  ~CMVSColorPickerCtrl() override;

  void SetMode(int value) { mode = value; }
  void SetColor(COLORREF value);
  void SetSecondColor(COLORREF value) { secondColor = value; }
  // The colour only (the cell marked in the palettes).
  void SetSelectedColor(COLORREF value) { color = value; }
  // Values of -1 are left as they are.
  void SetHls(double hueValue, double lightnessValue, double saturationValue, BOOL redraw = TRUE);
  void GetHls(double& hueValue, double& lightnessValue, double& saturationValue) const;
  // At most three quarters of the client width.
  void SetBarWidth(int width);
  virtual void DrawMarker(HDC dc, const CRect& marker);

  // The marker's rectangle in client coordinates (empty in modes 0, 3 and 4).
  CRect MarkerRect() const;
  // Builds the cells of modes 3 and 4 for the current client size when
  // there are none yet.
  void BuildCells();
  const std::vector<std::unique_ptr<CMVSColorHexagon>>& Cells() const { return cells; }
  // Paints the whole control into `dc` (client coordinates).
  void Paint(HDC dc);

  int mode = kSpectrum;
  double lightness = 0.5;
  double saturation = 0;
  double hue = 0;
  COLORREF color = 0;
  COLORREF secondColor = 0;
  int barWidth = 20;

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(HDC) { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnSetFocus(CWnd*);
  void OnKillFocus(CWnd*);
  void OnSize(UINT type, int cx, int cy);
  LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTARROWS; }
  DECLARE_MESSAGE_MAP()

 private:
  CRect Client() const;
  void PickAt(CPoint point, UINT flags);
  void Notify(UINT code);
  void DrawSpectrum(HDC dc, const CRect& client);
  void DropSpectrum();

  HBITMAP spectrumBitmap = nullptr;
  CSize spectrumSize;
  std::vector<std::unique_ptr<CMVSColorHexagon>> cells;
};
