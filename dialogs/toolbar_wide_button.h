// CToolBarWideButton: a toolbar button of a fixed width (in a horizontal
// bar) that shows a picture of its own, a bitmap resource, instead of the
// bar's strip image. It is saved and restored with the toolbar state.
#pragma once

#include <cstdint>

#include "uiframework/mvs_toolbar_button.h"

class CToolBarWideButton : public CMVSToolbarButton {
  DECLARE_SERIAL(CToolBarWideButton)

 public:
  CToolBarWideButton() = default;
  CToolBarWideButton(UINT command, std::int32_t width, std::uint32_t bitmapId);
  ~CToolBarWideButton() override;

  // After the framework button's fields: the width, then the bitmap id.
  void Serialize(CArchive& ar) override;
  void AssignFrom(const CMVSToolbarButton& source) override;
  // Loads the picture on the first draw.
  void DrawButton(CDC* dc, const CRect& rect, CMVSImageStrip* images, BOOL horizontal, BOOL customizeMode,
                  BOOL highlighted, BOOL drawBorder, BOOL greyDisabled) override;
  // The default height; the button's width in a horizontal bar.
  SIZE ComputeSize(CDC* dc, SIZE defaultSize, BOOL horizontal) override;
  SIZE GetOwnImageSize() const override;
  void DrawOwnImage(HDC dc, int x, int y) override { DrawImage(dc, x, y); }

  // The picture unchanged, its top-left corner at (x, y); nothing before
  // it is loaded.
  void DrawImage(HDC dc, int x, int y) const;

  std::int32_t GetWidth() const { return m_width; }
  std::uint32_t GetBitmapId() const { return m_bitmapId; }

 private:
  std::int32_t m_width = 100;     // pixels, in a horizontal bar
  std::uint32_t m_bitmapId = 0;   // bitmap resource of the picture
  HBITMAP m_bitmap = nullptr;     // owned; loaded on the first draw
};
