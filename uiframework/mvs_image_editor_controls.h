// The two drawing controls of the button image editor: the enlarged pixel
// grid with its tools, and the palette of 20 colours.
#pragma once

#include "platform/afx/afx_wnd.h"

// Tools of the pixel canvas.
enum : int { kToolPencil = 0, kToolFill = 1, kToolLine = 2, kToolRectangle = 3, kToolEllipse = 4, kToolPick = 5 };

class CMVSImagePalette : public CWnd {
 public:
  CMVSImagePalette();
  // Selects the colour when it is one of the palette's; FALSE otherwise.
  BOOL SelectColor(COLORREF color);
  COLORREF GetSelectedColor() const { return m_colors[m_selected]; }
  COLORREF GetColor(int index) const { return m_colors[index]; }
  // The cell of colour `index` in client coordinates.
  RECT GetCellRect(int index);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ReadColors();
  void Layout();
  void Paint(HDC dc);
  void Select(int index);

  COLORREF m_colors[20]{};
  RECT m_cells[20]{};
  BOOL m_laidOut = FALSE;
  int m_selected = 0;
};

class CMVSImageEditorDialog;

class CMVSPixelCanvas : public CWnd {
 public:
  CMVSPixelCanvas() = default;
  ~CMVSPixelCanvas() override;

  void SetOwner(CMVSImageEditorDialog* owner) { m_owner = owner; }
  // The edited bitmap (not owned); the cell size follows the client size.
  void SetBitmap(HBITMAP bitmap);
  void SetColor(COLORREF color);
  COLORREF GetColor() const { return m_color; }
  void SetTool(int tool) { m_tool = tool; }
  int GetTool() const { return m_tool; }
  SIZE GetCellSize() const { return {m_cellWidth, m_cellHeight}; }
  // The screen centre of a pixel in client coordinates.
  POINT PixelCenter(int x, int y) const;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  POINT PixelAt(POINT point) const;
  void SetPixelAt(POINT point);
  void Paint(HDC dc);
  // Draws the rubber-band shape between start and end (inverting).
  void DrawBand();
  void DrawShapeInBitmap();
  void Changed();
  void OnLButtonUp(POINT point);

  CMVSImageEditorDialog* m_owner = nullptr;
  HBITMAP m_bitmap = nullptr;
  int m_width = 0, m_height = 0;
  COLORREF m_color = RGB(0, 0, 0);
  int m_tool = kToolPencil;
  int m_cellWidth = 1, m_cellHeight = 1;
  HPEN m_drawPen = nullptr;  // 1 pixel of m_color, for shapes drawn into the bitmap
  HPEN m_bandPen = nullptr;  // a cell wide, for the rubber band
  POINT m_start{-1, -1}, m_end{-1, -1};
  BOOL m_dragging = FALSE;
};
