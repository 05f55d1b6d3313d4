#include "model/pictures/vf_recorder.h"

#include <algorithm>

#include "model/pictures/vf_resource.h"

CMVVFResArtist::CMVVFResArtist(CMVResourceData* data) : m_data(dynamic_cast<CMVResDataVF*>(data)) {}

CMVVectorFormat* CMVVFResArtist::Picture() const {
  CMVVectorFormat* vf = m_data ? m_data->GetVectorFormat() : nullptr;
  return vf && vf->IsBuilding() ? vf : nullptr;
}

bool CMVVFResArtist::Begin() {
  if (m_data == nullptr) return false;
  CMVVectorFormat& vf = m_data->EnsureVectorFormat();
  if (!vf.IsBuilding()) vf.BeginBuild();
  return true;
}

void CMVVFResArtist::Finish() {
  CMVVectorFormat* vf = Picture();
  if (vf == nullptr) return;
  vf->EndBuild();
  if (!m_drewPoint) return;
  vf->SetSize(m_maxX - m_minX, m_maxY - m_minY);
  vf->SetBoundingBox(MVDRect(m_minX, m_minY, m_maxX, m_maxY));
}

void CMVVFResArtist::Extend(double x, double y) {
  if (!m_drewPoint) {
    m_minX = m_maxX = x;
    m_minY = m_maxY = y;
    m_drewPoint = true;
    return;
  }
  m_minX = std::min(m_minX, x);
  m_maxX = std::max(m_maxX, x);
  m_minY = std::min(m_minY, y);
  m_maxY = std::max(m_maxY, y);
}

void CMVVFResArtist::MoveTo(double x, double y) {
  CMVVectorFormat* vf = Picture();
  if (vf == nullptr) return;
  m_skipNextEnd = false;
  vf->MoveTo(x, y);
  Extend(x, y);
}

void CMVVFResArtist::LineTo(double x, double y) {
  CMVVectorFormat* vf = Picture();
  if (vf == nullptr) return;
  vf->LineTo(x, y);
  Extend(x, y);
}

void CMVVFResArtist::Line(double x1, double y1, double x2, double y2) {
  CMVVectorFormat* vf = Picture();
  if (vf == nullptr) return;
  m_skipNextEnd = false;
  vf->MoveTo(x1, y1);
  vf->LineTo(x2, y2);
  Extend(x1, y1);
  Extend(x2, y2);
}

void CMVVFResArtist::EndFigure(bool fill, bool stroke) {
  CMVVectorFormat* vf = Picture();
  if (vf == nullptr) return;
  if (m_skipNextEnd) {
    m_skipNextEnd = false;
    return;
  }
  vf->EndGeometry(fill, stroke, false);
}

void CMVVFResArtist::RestartShape() {
  if (CMVVectorFormat* vf = Picture()) vf->RestartShape();
}

void CMVVFResArtist::CloseShape() {
  if (CMVVectorFormat* vf = Picture()) vf->CloseShape();
}

void CMVVFResArtist::SetPen(const VF_PEN& pen) {
  CMVVectorFormat* vf = Picture();
  if (vf == nullptr) return;
  vf->SetPenColor(pen.m_color);
  vf->SetPenStyle(pen.m_style);
  vf->SetPenWidth(pen.m_width);
}

void CMVVFResArtist::SetBrush(const VF_BRUSH& brush) {
  CMVVectorFormat* vf = Picture();
  if (vf == nullptr) return;
  vf->SetBrushBackColor(brush.m_backColor);
  vf->SetBrushForeColor(brush.m_foreColor);
  vf->SetBrushPattern(brush.m_pattern);
}

void CMVVFResArtist::SetFont(std::uint8_t style, double angle, std::uint8_t charSet) {
  m_style = style;
  m_angle = angle;
  m_charSet = charSet;
}

void CMVVFResArtist::DrawText(double x, double y, const std::u16string& text) {
  CMVVectorFormat* vf = Picture();
  if (vf == nullptr) return;
  VF_FONT font;
  font.m_style = m_style;
  font.m_charSet = m_charSet;
  font.m_position = 0;
  font.m_size = m_size;
  font.m_angle = m_angle;
  font.m_faceName = m_faceName;
  font.m_color = m_textColor;
  vf->DrawText(font, std::make_unique<VF_TEXT>(MVDPoint{x, y}, text));
  Extend(x, y);
}
