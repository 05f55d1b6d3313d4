// PICT version 2 to vector picture conversion: the picture's opcodes are
// interpreted with a small QuickDraw-like state and turned into builder
// calls. Opcodes that are not drawn are skipped by their lengths; nothing is
// read past the end of the bytes. Pixel-map opcodes are not converted: their
// length is only known by decoding them, so they end the picture.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/dc/patterns.h"
#include "core/util/string_path.h"
#include "model/pictures/angle_constants_internal.h"
#include "model/pictures/vf_resource.h"
#include "platform/base/utf16.h"

namespace {

struct PictState {
  double scale = 3.5277777777777777;  // 0.1 mm per picture unit
  MVDRect rect, oval, arc;             // scaled
  double textX = 0, textY = 0;         // scaled baseline point
  MVDPoint penEnd;                     // scaled end of the last line
  int fillPattern = 1, backPattern = 1, penPattern = 1;
  int penWidth = 1;
  MV_COLOR penColor{kColorRgb};
  MV_COLOR fore{kColorRgb};
  MV_COLOR back{kColorRgb | 0xFFFFFF};
  VF_FONT font;
};

MV_COLOR Rgb(int r, int g, int b) { return MV_COLOR(kColorRgb | std::uint32_t(b) << 16 | std::uint32_t(g) << 8 | std::uint32_t(r)); }

class PictConverter {
 public:
  PictConverter(std::span<const std::uint8_t> bytes, CMVVectorFormat& vf) : m_b(bytes), m_vf(vf) {}
  bool Run();

 private:
  bool Has(std::size_t at, std::size_t n) const { return at <= m_b.size() && n <= m_b.size() - at; }
  std::uint16_t U16(std::size_t at) const { return Has(at, 2) ? std::uint16_t(m_b[at] << 8 | m_b[at + 1]) : 0; }
  std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) const { return std::uint32_t(U16(at)) << 16 | U16(at + 2); }
  std::uint8_t U8(std::size_t at) const { return Has(at, 1) ? m_b[at] : 0; }
  MVDPoint Point(std::size_t at) const { return {I16(at + 2) * m_st.scale, I16(at) * m_st.scale}; }  // v, h
  MVDRect Rect(std::size_t at) const {
    return {I16(at + 2) * m_st.scale, I16(at) * m_st.scale, I16(at + 6) * m_st.scale, I16(at + 4) * m_st.scale};
  }
  MV_COLOR RgbAt(std::size_t at) const { return Rgb(U8(at), U8(at + 2), U8(at + 4)); }
  int PatternCode(std::size_t at) const;

  // Runs one opcode whose data starts at `at`; false ends the picture.
  // `length` receives the data length.
  bool Opcode(std::uint16_t op, std::size_t at, std::size_t& length);
  void ApplyPen();
  void ApplyBrush(int code);
  void RectPath(const MVDRect& r);
  void OvalPath(const MVDRect& r);
  void ArcPath(const MVDRect& r, std::int16_t startAngle, std::int16_t arcAngle);
  void Finish(int verb);  // 0 frame, 1 paint, 2 fill
  void Shape(int family, int verb, std::size_t at, bool same);
  void Text(std::size_t at, std::size_t count);
  void Polygon(std::size_t at, std::size_t size);

  std::span<const std::uint8_t> m_b;
  CMVVectorFormat& m_vf;
  PictState m_st;
  bool m_faceSet = false;
};

int PictConverter::PatternCode(std::size_t at) const {
  std::uint8_t rows[8];
  bool all = true;
  for (int i = 0; i < 8; ++i) {
    rows[i] = U8(at + i);
    all = all && rows[i] == 0xFF;
  }
  if (all) return 1;
  return MatchFillPatternBitmap(rows);  // -1 for all bits clear
}

void PictConverter::ApplyPen() {
  m_vf.SetPenColor(m_st.penColor);
  m_vf.SetPenWidth(m_st.penWidth);
}

void PictConverter::ApplyBrush(int code) {
  m_vf.SetBrushPattern(std::abs(code));
  if (code == 1) {
    m_vf.SetBrushBackColor(m_st.fore);
    m_vf.SetBrushForeColor(m_st.back);
  } else if (code == -1 || code >= 2) {
    m_vf.SetBrushBackColor(m_st.back);
    m_vf.SetBrushForeColor(m_st.fore);
  }
}

void PictConverter::RectPath(const MVDRect& r) {
  m_vf.MoveTo(r.left, r.top);
  m_vf.LineTo(r.right, r.top);
  m_vf.LineTo(r.right, r.bottom);
  m_vf.LineTo(r.left, r.bottom);
  m_vf.LineTo(r.left, r.top);
}

void PictConverter::OvalPath(const MVDRect& r) {
  m_vf.MoveTo(r.right, (r.top + r.bottom) / 2);
  VF_ARC arc;
  arc.m_p1 = {r.left, r.top};
  arc.m_p2 = {r.right, r.bottom};
  arc.m_a = 0;
  arc.m_b = kPi;
  m_vf.ArcTo(arc);
  arc.m_a = kPi;
  arc.m_b = kTwoPi;
  m_vf.ArcTo(arc);
}

void PictConverter::ArcPath(const MVDRect& r, std::int16_t startAngle, std::int16_t arcAngle) {
  const double start = ((startAngle % 360) - 90) * kPi * 0.005555555555555556;
  const double end = start - (arcAngle % 360) * kPi * 0.005555555555555556;
  const double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const double w = std::fabs(r.right - r.left), h = std::fabs(r.bottom - r.top);
  m_vf.MoveTo(cx + w / 2 * std::cos(start), cy + h / 2 * std::sin(start));
  VF_ARC arc;
  arc.m_p1 = {r.left, r.top};
  arc.m_p2 = {r.right, r.bottom};
  arc.m_a = start;
  arc.m_b = end;
  m_vf.ArcTo(arc);
}

void PictConverter::Finish(int verb) {
  if (verb == 0)
    m_vf.EndGeometry(false, true);
  else
    m_vf.EndGeometry(true, false);
}

// family 0 rectangle, 1 oval, 2 arc; verb 0 frame, 1 paint, 2 erase,
// 3 invert, 4 fill, 5-7 unassigned.
void PictConverter::Shape(int family, int verb, std::size_t at, bool same) {
  MVDRect& current = family == 0 ? m_st.rect : family == 1 ? m_st.oval : m_st.arc;
  if (!same) current = Rect(at);
  if (verb != 0 && verb != 1 && verb != 4) return;
  if (verb == 0)
    ApplyPen();
  else
    ApplyBrush(verb == 1 ? m_st.penPattern : m_st.fillPattern);
  if (family == 0) RectPath(current);
  if (family == 1) OvalPath(current);
  if (family == 2) {
    const std::size_t angles = same ? at : at + 8;
    ArcPath(current, I16(angles), I16(angles + 2));
  }
  Finish(verb == 0 ? 0 : verb == 1 ? 1 : 2);
}

void PictConverter::Text(std::size_t at, std::size_t count) {
  std::u16string text =
      MultiByteToCString(reinterpret_cast<const char*>(m_b.data() + at), static_cast<int>(count), mv::GetAnsiCodePage());
  // Text records are placed as given: the builder does not shift them.
  const MVDPoint origin = m_vf.GetOrigin();
  const MVDPoint top{m_st.textX + origin.x, m_st.textY - m_st.font.m_size * 3.5277777777777777 + origin.y};
  m_vf.DrawText(m_st.font, std::make_unique<VF_TEXT>(top, std::move(text)));
}

void PictConverter::Polygon(std::size_t at, std::size_t size) {
  if (size < 10) return;
  const std::size_t points = (size - 10) / 4;
  for (std::size_t i = 0; i < points; ++i) {
    const MVDPoint p = Point(at + 10 + 4 * i);
    if (i == 0)
      m_vf.MoveTo(p);
    else
      m_vf.LineTo(p);
  }
}

bool PictConverter::Opcode(std::uint16_t op, std::size_t at, std::size_t& length) {
  length = 0;
  auto len16 = [&] { return std::size_t(U16(at)); };
  auto len32 = [&] { return std::size_t(U32(at)); };
  if (op == 0x0000) return true;
  if (op == 0x0001) { length = len16(); return true; }
  if (op == 0x0002) { length = 8; m_st.backPattern = PatternCode(at); return true; }
  if (op == 0x0003) {
    length = 2;
    if (!m_faceSet) {
      static const char16_t* const kFaces[] = {u"NewYork", u"Geneva", u"Monaco", u"Venice", u"London",
                                               u"Athens", u"SanFran", u"Toronto", u"Cairo", u"LosAngeles",
                                               u"Times", u"Helvetica", u"Courier", u"Symbol", u"Taliesin"};
      const int n = I16(at);
      m_st.font.m_faceName = n >= 2 && n <= 16 ? kFaces[n - 2] : u"UndefinedFont";
      m_faceSet = true;
    }
    return true;
  }
  if (op == 0x0004) { length = 1; m_st.font.m_style = U8(at); return true; }
  if (op == 0x0005 || op == 0x0008 || op == 0x0015 || op == 0x0016) { length = 2; return true; }
  if (op == 0x0006 || op == 0x000B || op == 0x000C) { length = 4; return true; }
  if (op == 0x0007) {
    length = 4;
    const double v = I16(at) * m_st.scale;
    int w = static_cast<int>(std::trunc(v + 0.5));
    if (I16(at) != 0 && w == 0) w = 1;
    m_st.penWidth = w;
    return true;
  }
  if (op == 0x0009) { length = 8; m_st.penPattern = PatternCode(at); return true; }
  if (op == 0x000A) { length = 8; m_st.fillPattern = PatternCode(at); return true; }
  if (op == 0x000D) { length = 2; m_st.font.m_size = I16(at) * m_st.scale * 0.28346456692913385; return true; }
  if (op == 0x000E || op == 0x000F) {
    length = 4;
    MV_COLOR c = Rgb(255, 255, 255);  // white, and the constants not listed
    switch (U32(at)) {
      case 33: c = Rgb(0, 0, 0); break;
      case 69: c = Rgb(255, 255, 0); break;
      case 137: c = Rgb(255, 0, 255); break;
      case 205: c = Rgb(255, 0, 0); break;
      case 273: c = Rgb(0, 255, 255); break;
      case 341: c = Rgb(0, 255, 0); break;
      case 409: c = Rgb(0, 0, 255); break;
      default: break;
    }
    if (op == 0x000E)
      m_st.penColor = m_st.fore = m_st.font.m_color = c;
    else
      m_st.back = c;
    return true;
  }
  if (op == 0x0010) { length = 8; return true; }
  if (op == 0x0011) { length = 1; return true; }
  if (op >= 0x0012 && op <= 0x0014) {
    const std::size_t start = at - 2;  // wN counts from the opcode
    length = U16(at) == 2 ? 16
                          : std::size_t(std::abs(int(U16(start + 22)) - int(U16(start + 18)))) * (U16(start + 16) & 0x7FFF) + 76;
    return true;
  }
  if (op >= 0x0017 && op <= 0x0019) return false;
  if (op == 0x001A || op == 0x001B) {
    length = 6;
    if (op == 0x001A)
      m_st.penColor = m_st.fore = m_st.font.m_color = RgbAt(at);
    else
      m_st.back = RgbAt(at);
    return true;
  }
  if (op == 0x001C || op == 0x001E) return true;
  if (op == 0x001D || op == 0x001F) { length = 6; return true; }
  if (op >= 0x0020 && op <= 0x0023) {
    ApplyPen();
    MVDPoint from = m_st.penEnd, to;
    switch (op) {
      case 0x0020: length = 8; from = Point(at); to = Point(at + 4); break;
      case 0x0021: length = 4; to = Point(at); break;
      case 0x0022:
        length = 6;
        from = Point(at);
        to = {from.x + static_cast<std::int8_t>(U8(at + 4)) * m_st.scale, from.y + static_cast<std::int8_t>(U8(at + 5)) * m_st.scale};
        break;
      default:
        length = 2;
        to = {from.x + static_cast<std::int8_t>(U8(at)) * m_st.scale, from.y + static_cast<std::int8_t>(U8(at + 1)) * m_st.scale};
        break;
    }
    if (op == 0x0020 || op == 0x0022) m_vf.MoveTo(from);
    m_vf.LineTo(to);
    m_st.penEnd = to;
    return true;
  }
  if ((op >= 0x0024 && op <= 0x0027) || op == 0x002E || op == 0x002F) { length = len16() + 2; return true; }
  if (op >= 0x0028 && op <= 0x002B) {
    std::size_t countAt = at;
    if (op == 0x0028) {
      const MVDPoint p = Point(at);
      m_st.textX = p.x;
      m_st.textY = p.y;
      countAt = at + 4;
    } else if (op == 0x0029) {
      m_st.textX += U8(at) * m_st.scale;
      countAt = at + 1;
    } else if (op == 0x002A) {
      m_st.textY += U8(at) * m_st.scale;
      countAt = at + 1;
    } else {
      m_st.textX += U8(at) * m_st.scale;
      m_st.textY += U8(at + 1) * m_st.scale;
      countAt = at + 2;
    }
    const std::size_t count = U8(countAt);
    length = countAt + 1 - at + count;
    if (Has(countAt + 1, count) && count > 0) Text(countAt + 1, count);
    return true;
  }
  if (op == 0x002C) {
    const std::size_t n = U8(at + 4);
    length = n + 5;
    if (Has(at + 5, n)) {
      m_st.font.m_faceName = MultiByteToCString(reinterpret_cast<const char*>(m_b.data() + at + 5), static_cast<int>(n),
                                                mv::GetAnsiCodePage());
      m_faceSet = true;
    }
    return true;
  }
  if (op == 0x002D) { length = 10; return true; }
  if (op >= 0x0030 && op <= 0x005F) {
    // Rounded rectangles are drawn as plain ones.
    const int family = op >= 0x0050 ? 1 : 0;
    const bool same = (op & 0x08) != 0;
    length = same ? 0 : 8;
    if (Has(at, length)) Shape(family, op & 0x07, at, same);
    return true;
  }
  if (op >= 0x0060 && op <= 0x006F) {
    const bool same = (op & 0x08) != 0;
    length = same ? 4 : 12;
    if (Has(at, length)) Shape(2, op & 0x07, at, same);
    return true;
  }
  if (op >= 0x0070 && op <= 0x0074) {
    length = len16();
    const int verb = op - 0x0070;
    if ((verb == 0 || verb == 1 || verb == 4) && Has(at, length)) {
      if (verb == 0)
        ApplyPen();
      else
        ApplyBrush(verb == 1 ? m_st.penPattern : m_st.fillPattern);
      Polygon(at, length);
      if (length >= 14) Finish(verb == 0 ? 0 : 1);
    }
    return true;
  }
  if (op >= 0x0075 && op <= 0x0077) { length = len16() + 2; return true; }
  if (op >= 0x0078 && op <= 0x007F) return true;
  if (op >= 0x0080 && op <= 0x0084) {
    length = len16();
    const int verb = op - 0x0080;
    // Rectangular regions only; other region outlines are not drawn.
    if ((verb == 0 || verb == 1 || verb == 4) && length == 10 && Has(at, 10)) {
      if (verb == 0)
        ApplyPen();
      else
        ApplyBrush(verb == 1 ? m_st.penPattern : m_st.fillPattern);
      RectPath(Rect(at + 2));
      Finish(verb == 0 ? 0 : 1);
    }
    return true;
  }
  if (op >= 0x0085 && op <= 0x0087) { length = len16() + 2; return true; }
  if (op >= 0x0088 && op <= 0x008F) return true;
  if (op == 0x0090 || op == 0x0091 || (op >= 0x0098 && op <= 0x009B)) return false;
  if ((op >= 0x0092 && op <= 0x0097) || (op >= 0x009C && op <= 0x009F)) { length = len16() + 2; return true; }
  if (op == 0x00A0) { length = 2; return true; }
  if (op == 0x00A1) { length = std::size_t(U16(at + 2)) + 4; return true; }
  if (op >= 0x00A2 && op <= 0x00AF) { length = len16() + 2; return true; }
  if (op >= 0x00B0 && op <= 0x00CF) return true;
  if (op >= 0x00D0 && op <= 0x00FE) { length = len32() + 4; return true; }
  if (op == 0x00FF) return false;
  if (op >= 0x0100 && op <= 0x01FF) { length = 2; return true; }
  if (op == 0x0200) { length = 4; return true; }
  if (op >= 0x0201 && op <= 0x0BFE) return false;
  if (op == 0x0BFF) { length = 22; return true; }
  if (op >= 0x0C00 && op <= 0x7EFF) { length = 24; return true; }
  if (op >= 0x7F00 && op <= 0x7FFF) { length = 254; return true; }
  if (op >= 0x8000 && op <= 0x80FF) return true;
  if (op >= 0x8100 && op <= 0x8201) { length = len32() + 4; return true; }
  return false;
}

bool PictConverter::Run() {
  std::size_t base = 0;
  if (!(U16(10) == 0x0011 || U16(12) == 0x02FF)) base = 512;
  m_b = Has(base, 0) ? m_b.subspan(base) : std::span<const std::uint8_t>();
  if (!Has(0, 40) || U16(12) != 0x02FF) return false;
  MVDRect frame{double(I16(4)), double(I16(2)), double(I16(8)), double(I16(6))};
  if (U16(16) == 0xFFFE) {
    const int resolution = I16(20);
    if (resolution > 0) m_st.scale = 254.0 / resolution;
    frame = {double(I16(30)), double(I16(28)), double(I16(34)), double(I16(32))};
  }
  frame = {frame.left * m_st.scale, frame.top * m_st.scale, frame.right * m_st.scale, frame.bottom * m_st.scale};
  m_vf.BeginBuild();
  m_vf.SetSize(frame.right - frame.left, frame.bottom - frame.top);
  m_vf.SetBoundingBox(frame);
  m_vf.SetOrigin({-frame.left, -frame.top});
  std::size_t pos = 40;
  while (Has(pos, 2)) {
    const std::uint16_t op = U16(pos);
    std::size_t length = 0;
    if (!Opcode(op, pos + 2, length)) break;
    const std::size_t next = pos + 2 + length;
    if (next < pos + 2 || next > m_b.size()) break;  // runs past the picture
    pos = next + (next & 1);
  }
  m_vf.EndBuild();
  return true;
}

}  // namespace

bool CMVResDataVF::ConvertPictBytes(std::span<const std::uint8_t> bytes) {
  auto vf = std::make_unique<CMVVectorFormat>(1.0);
  PictConverter converter(bytes, *vf);
  const bool ok = converter.Run();
  m_vector = ok ? std::move(vf) : std::make_unique<CMVVectorFormat>(1.0);
  return ok;
}

bool CMVResDataVF::ConvertPictFile(const std::u16string& path) {
  std::vector<std::uint8_t> bytes;
  try {
    std::ifstream in(mv::Utf16ToUtf8(path), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
  } catch (...) {
    return false;
  }
  if (!ConvertPictBytes(bytes)) return false;
  SetName(path);
  return true;
}
