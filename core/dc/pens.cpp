#include "core/dc/pens.h"

#include <cstdlib>

std::uint32_t mv::IndexColorCode(int index) {
  const std::uint32_t code = static_cast<std::uint32_t>(std::abs(index)) & 0xFFu;
  return index < 0 ? (code | kColorNone) : code;
}

CMVPen::CMVPen() : m_color(0) {}

CMVPen::CMVPen(int pattern, int width, COLORREF rgb, std::uint8_t transparency)
    : m_pattern(pattern), m_width(width), m_color(mv::RgbColorCode(rgb)), m_transparency(transparency) {}

void CMVPen::SetColor(MV_COLOR color) {
  m_color.SetCode(color.GetCode());
  m_attachment.reset();
}
void CMVPen::SetRGB(COLORREF rgb) {
  m_color.SetCode(mv::RgbColorCode(rgb));
  m_attachment.reset();
}
void CMVPen::SetIndex(int index) {
  m_color.SetCode(mv::IndexColorCode(index));
  m_attachment.reset();
}
void CMVPen::SetPattern(int pattern) {
  m_pattern = pattern;
  m_attachment.reset();
}
void CMVPen::SetWidth(int width) {
  m_width = width;
  m_attachment.reset();
}
void CMVPen::SetTransparency(std::uint8_t t) {
  m_transparency = t;
  m_attachment.reset();
}

CMVBrush::CMVBrush() : m_first(0), m_second(15) {}

CMVBrush::CMVBrush(int pattern, COLORREF first, COLORREF second, std::uint8_t t1, std::uint8_t t2)
    : m_first(mv::RgbColorCode(first)), m_second(mv::RgbColorCode(second)), m_pattern(pattern), m_t1(t1), m_t2(t2) {}

CMVBrush::CMVBrush(int pattern, MV_COLOR first, MV_COLOR second, std::uint8_t t1, std::uint8_t t2)
    : m_first(first.GetCode()), m_second(second.GetCode()), m_pattern(pattern), m_t1(t1), m_t2(t2) {}

void CMVBrush::SetFirstRGB(COLORREF rgb) { m_first.SetCode(mv::RgbColorCode(rgb)); }
void CMVBrush::SetFirstIndex(int index) { m_first.SetCode(mv::IndexColorCode(index)); }
void CMVBrush::SetSecondRGB(COLORREF rgb) { m_second.SetCode(mv::RgbColorCode(rgb)); }
void CMVBrush::SetSecondIndex(int index) { m_second.SetCode(mv::IndexColorCode(index)); }
void CMVBrush::SetTexture(int id) {
  m_second.SetCode((static_cast<std::uint32_t>(id) & kColorValueMask) | kColorTexture);
}

void CMVFont::SetFaceName(const std::u16string& face) {
  m_faceName = face;
  m_fontIndex = -2;
  m_nonAntialiased = 0;
}

void CMVFont::SetFaceName(const char16_t* face) {
  if (face != nullptr) SetFaceName(std::u16string(face));
}
