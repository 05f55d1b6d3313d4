// CMVVFResArtist: records simple drawing calls (moves, lines, ends of
// figures, pens, brushes, texts) into the vector picture of a VF resource
// and tracks the bounds of every point drawn, which become the picture's
// frame when the recording is finished. The DXF import records each block
// through it.
#pragma once

#include <cstdint>
#include <string>

#include "core/mv_color.h"
#include "model/pictures/vector_format.h"

class CMVResourceData;
class CMVResDataVF;

class CMVVFResArtist {
 public:
  // Records into `data` when it is vector data; otherwise every operation
  // does nothing and Begin answers false.
  explicit CMVVFResArtist(CMVResourceData* data);
  virtual ~CMVVFResArtist() = default;
  CMVVFResArtist(const CMVVFResArtist&) = delete;
  CMVVFResArtist& operator=(const CMVVFResArtist&) = delete;

  bool Begin();
  // Ends the build; the picture's size and box become the bounds of the
  // points drawn (left at 0 when nothing was drawn).
  void Finish();

  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void Line(double x1, double y1, double x2, double y2);
  // The next EndFigure is ignored unless a move comes first.
  void SkipNextEnd() { m_skipNextEnd = true; }
  void EndFigure(bool fill, bool stroke);
  void RestartShape();
  void CloseShape();
  void SetPen(const VF_PEN& pen);
  void SetBrush(const VF_BRUSH& brush);
  void SetFont(std::uint8_t style, double angle, std::uint8_t charSet);
  // Text in the recorder's font and text colour, anchored at (x, y).
  void DrawText(double x, double y, const std::u16string& text);

  MV_COLOR m_textColor;                     // palette index 0
  std::u16string m_faceName = u"Arial";
  double m_size = 10.0;                     // points
  std::uint8_t m_style = 0;                 // VF_FONT style bits
  std::uint8_t m_charSet = 0;
  double m_angle = 0;                       // radians

 private:
  CMVVectorFormat* Picture() const;
  void Extend(double x, double y);

  CMVResDataVF* m_data;  // not owned; null when not vector data
  bool m_skipNextEnd = false;
  bool m_drewPoint = false;
  double m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
};
