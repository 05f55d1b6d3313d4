// CMVColorDlg: the program's colour dialog. The user picks a colour of the
// document colour model from a field of every hue at every lightness, from
// RGB or CMYK sliders and number boxes, from the system colour dialog, or
// back from the old colour, and sets a transparency. Palette colours are
// resolved through the active document's palette.
#pragma once

#include <memory>

#include "core/mv_color.h"
#include "dialogs/mv_dialog.h"

class CMVColorDlg;
class CMVDocument;

// A window showing one colour: the current-colour swatch, and the base of
// the old-colour swatch, the colour field and the palette grid.
class CColorStatic : public CWnd {
 public:
  CColorStatic(CMVColorDlg* owner, const MV_COLOR* shown) : m_owner(owner), m_shown(shown) {}
  virtual BOOL CreateAt(UINT id, const RECT& rect, CWnd* parent);
  virtual void Draw(HDC dc);
  virtual void OnClick(int x, int y);
  virtual void OnHover(int, int) {}
  virtual void OnLeave() {}

 protected:
  void OnPaint();
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  LRESULT OnMouseLeave(WPARAM, LPARAM);
  BOOL OnEraseBkgnd(HDC) { return TRUE; }
  DECLARE_MESSAGE_MAP()

  CMVColorDlg* m_owner;
  const MV_COLOR* m_shown;
  BOOL m_tracking = FALSE;
};

// The old colour: a click takes it back as the current colour.
class CColorStaticOLD : public CColorStatic {
 public:
  using CColorStatic::CColorStatic;
  void OnClick(int x, int y) override;
};

// The colour field: hues across, white above and black below the pure hue,
// greys at the right edge.
class CGammaStatic : public CColorStatic {
 public:
  explicit CGammaStatic(CMVColorDlg* owner) : CColorStatic(owner, nullptr) {}
  ~CGammaStatic() override;
  void Draw(HDC dc) override;
  void OnClick(int x, int y) override;

 private:
  HBITMAP m_bitmap = nullptr;
  CSize m_bitmapSize;
};

class CMVColorDlg : public CMVDialog {
  DECLARE_DYNAMIC(CMVColorDlg)

 public:
  static constexpr UINT kTemplateId = 18910;

  // `color` may be an MV_COLOR_WA, whose transparency is then kept; the
  // integer has no effect.
  CMVColorDlg(const MV_COLOR& color, int unused = 0, CWnd* parent = nullptr);
  ~CMVColorDlg() override;

  BOOL OnInitDialog() override;
  COLORREF GetColorRef() const;
  MV_COLOR_WA GetColor() const;
  // The system colour dialog started on `color`; TRUE with the colour
  // chosen in `result`.
  static BOOL PickSystemColor(const MV_COLOR& color, COLORREF& result, HWND owner = nullptr);

  // The colour of the field at (x, y) in a field of width by height pixels.
  static std::uint32_t FieldColor(int width, int height, int x, int y);

  // Used by the colour windows.
  COLORREF Resolve(const MV_COLOR& color) const;
  void TakeFieldColor(std::uint32_t code);
  void TakeOldColor();
  const MV_COLOR_WA& CurrentColor() const { return m_current; }
  std::uint8_t Transparency() const { return m_transparency; }

 protected:
  void OnEditChanged();
  void OnSchemeChanged();
  void OnSystemColor();
  LRESULT OnHScroll(WPARAM, LPARAM scrollBar);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // A palette index becomes the palette's code (alpha and flags cleared).
  void ResolveIndex();
  void SelectScheme();
  void ShowControlsFor(const MV_COLOR& color);
  void RefreshSwatch();
  const MV_COLOR_STORAGE* Palette() const;
  int Slider(UINT id) const;
  void SetSlider(UINT id, int min, int max, int position);
  void Show(UINT id, bool show);

  MV_COLOR_WA m_old;
  MV_COLOR_WA m_current;
  std::uint8_t m_transparency = 0;
  bool m_guard = true;
  CMVDocument* m_paletteOwner = nullptr;
  std::unique_ptr<CGammaStatic> m_field;
  std::unique_ptr<CColorStatic> m_currentSwatch;
  std::unique_ptr<CColorStaticOLD> m_oldSwatch;
};
