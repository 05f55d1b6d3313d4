// CPreviewControl: a window that shows one picture, a GDI bitmap or a GDI+
// image, inside a 2-pixel border of the button-face colour: pictures larger
// than that area are fitted into it keeping their aspect ratio, smaller
// ones are centred at their own size. Transparent parts of an image show a
// checkerboard.
#pragma once

#include "platform/afx/afx_wnd.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/gdiplus_gdi.h"

class CPreviewControl : public CWnd {
 public:
  CPreviewControl() = default;
  ~CPreviewControl() override;

  // Shows the bitmap (owned from now on); the image is dropped. With
  // `deletePrevious` the previous bitmap is deleted unless it is this one.
  void SetBitmap(HBITMAP bitmap, bool deletePrevious);
  // Shows the image (owned from now on); the bitmap is dropped.
  void SetImage(GpImage* image, bool deletePrevious);
  HBITMAP GetBitmap() const { return m_bitmap; }
  GpImage* GetImage() const { return m_image; }

  // The client area less 2 pixels on every side.
  RECT GetPictureRect() const;
  // Where a picture of that size is drawn.
  RECT PictureDestination(int width, int height) const;

 protected:
  void OnPaint();
  void Repaint();

  HBITMAP m_bitmap = nullptr;  // owned
  GpImage* m_image = nullptr;  // owned

  DECLARE_MESSAGE_MAP()
};
