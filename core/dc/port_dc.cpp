#include "core/dc/port_dc.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/dc/dc_internal.h"
#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/quad_region.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_cairo.h"
#include "platform/gdi/gdi_frames.h"

namespace {

// Whether a span computed in doubles is an int's worth.
bool FitsInt(double span) { return span <= double(INT_MAX); }

using mv::dc_detail::TruncInt;

// The attachments are final: comparing the type is the cast, without the
// search of the class hierarchy a cast makes for every pen and brush.
template <class Attachment, class Base>
HGDIOBJ HandleOf(const Base* a) {
  static_assert(std::is_final_v<Attachment>);
  return a != nullptr && typeid(*a) == typeid(Attachment) ? static_cast<const Attachment*>(a)->Handle() : nullptr;
}
HGDIOBJ HandleOf(const CMVBasePenAttachment* a) { return HandleOf<HPENAttachment>(a); }
HGDIOBJ HandleOf(const CMVBaseBrushAttachment* a) { return HandleOf<HBRUSHAttachment>(a); }

// Restores what a fill changed on the device.
class FillState {
 public:
  FillState(HDC dc, COLORREF text, COLORREF back) : m_dc(dc) {
    m_pen = SelectObject(dc, GetStockObject(NULL_PEN));
    m_mode = ::SetBkMode(dc, TRANSPARENT);
    m_text = ::SetTextColor(dc, text);
    m_back = ::SetBkColor(dc, back);
  }
  ~FillState() {
    ::SetTextColor(m_dc, m_text);
    ::SetBkColor(m_dc, m_back);
    ::SetBkMode(m_dc, m_mode);
    SelectObject(m_dc, m_pen);
  }
  FillState(const FillState&) = delete;
  FillState& operator=(const FillState&) = delete;

 private:
  HDC m_dc;
  HGDIOBJ m_pen;
  int m_mode;
  COLORREF m_text, m_back;
};

}  // namespace

namespace {

mv::DeviceHandle Owned(HGDIOBJ h) {
  // Stock objects ignore the deletion.
  return mv::DeviceHandle(h, [](void* p) { DeleteObject(p); });
}

}  // namespace

template <class Make>
mv::DeviceHandle CMVPortDC::CachedHandle(const std::array<std::int64_t, 3>& key, Make make) {
  for (const CachedObject& o : m_objects)
    if (o.key[0] == key[0] && o.key[1] == key[1] && o.key[2] == key[2] && o.handle != nullptr) return o.handle;
  CachedObject& slot = m_objects[m_nextObject];
  m_nextObject = (m_nextObject + 1) % m_objects.size();
  slot = {key, Owned(make())};
  return slot.handle;
}

CMVPortDC::CMVPortDC(CIndexDecoder* tables, HDC dc) : CMVMetaDC(tables), m_dc(dc) {
  m_lineWidthScale = 0.4;
  m_bkMode = 1;
}

HDC CMVPortDC::GetCDC() { return m_dc; }

void CMVPortDC::SetCDC(HDC dc) {
  m_dc = dc;
  if (dc != nullptr) ::SetBkMode(dc, TRANSPARENT);
}

double CMVPortDC::ExchangeLineWidthScale(double scale) {
  const double old = m_lineWidthScale;
  m_lineWidthScale = scale;
  return old;
}

int CMVPortDC::SetBkMode(int mode) {
  CMVDCAccess dc(*this);
  if (!dc) return CMVMetaDC::SetBkMode(mode);
  return ::SetBkMode(dc.get(), mode);
}

int CMVPortDC::GetBkMode() const { return m_dc ? ::GetBkMode(m_dc) : m_bkMode; }

CMVBasePen* CMVPortDC::SelectPen(CMVBasePen* pen) {
  CMVBasePen* old = m_pen;
  CMVDCAccess dc(*this);
  if (dc) {
    if (pen != nullptr && pen != &DefaultPen()) {
      if (pen->GetAttachment() == nullptr) {
        mv::DeviceHandle h;
        if (pen->GetPattern() == 0) {
          h = CachedHandle({4, NULL_PEN, 0}, [] { return GetStockObject(NULL_PEN); });
        } else {
          const int style = LinePatternToPenStyle(pen->GetPattern());
          const int width = std::max(1, TruncInt(pen->GetWidth() * m_lineWidthScale + 0.5));
          const COLORREF rgb = pen->GetRGB(Palette());
          h = CachedHandle({1, style, (std::int64_t{width} << 32) | rgb}, [&] { return CreatePen(style, width, rgb); });
        }
        pen->SetAttachment(std::make_unique<HPENAttachment>(std::move(h)));
      }
      HGDIOBJ replaced = SelectObject(dc.get(), HandleOf(pen->GetAttachment()));
      if (m_prevPen == nullptr) m_prevPen = replaced;
    } else if (m_prevPen != nullptr) {
      SelectObject(dc.get(), m_prevPen);
      m_prevPen = nullptr;
    }
  }
  m_pen = pen ? pen : &DefaultPen();
  return old;
}

mv::DeviceHandle CMVPortDC::MakeDeviceBrush(const CMVBaseBrush& brush) {
  if (brush.GetPatternNumber() == 0) return CachedHandle({4, NULL_BRUSH, 0}, [] { return GetStockObject(NULL_BRUSH); });
  // A texture tiles its pixels as they are (the device keeps no alpha).
  if (brush.GetSecondColor()->IsTexture()) {
    const CMVTextureEntry* texture = m_tables ? m_tables->FindTexture(brush.GetTextureId()) : nullptr;
    std::uint8_t* bits = nullptr;
    HBITMAP section = texture ? mv::CreateTopDownDib32(texture->GetWidth(), texture->GetHeight(), &bits)
                              : nullptr;
    if (section == nullptr) return Owned(CreateSolidBrush(RGB(255, 255, 255)));
    std::copy_n(texture->GetPixels(), static_cast<std::size_t>(texture->GetRowBytes()) * texture->GetHeight(), bits);
    HBRUSH b = CreatePatternBrush(section);
    DeleteObject(section);
    return Owned(b);
  }
  const auto solid = [&] {
    const COLORREF rgb = brush.GetSecondRGB(Palette());
    return CachedHandle({2, rgb, 0}, [rgb] { return CreateSolidBrush(rgb); });
  };
  const CMVPattern* pattern = brush.GetPattern(Patterns());
  // Without a pattern list every brush is a plain fill.
  if (pattern == nullptr) return solid();
  if (pattern->IsBitmap()) {
    if (!pattern->IsBuiltIn()) return solid();
    const int v = pattern->GetValue();
    if (v <= 0 || v >= kPatternBitmapCount) return solid();
    // The bits only: the colours come from the context when it fills.
    return CachedHandle({3, v, 0}, [v] {
      HBITMAP bmp = CreateBitmap(8, 8, 1, 1, PatternBitmaps[static_cast<std::size_t>(v)].data());
      HBRUSH b = CreatePatternBrush(bmp);
      DeleteObject(bmp);
      return b;
    });
  }
  if (pattern->IsGradient()) return solid();
  return nullptr;
}

CMVBaseBrush* CMVPortDC::SelectBrush(CMVBaseBrush* brush) {
  CMVBaseBrush* old = m_brush;
  CMVDCAccess dc(*this);
  if (dc) {
    if (brush != nullptr) {
      if (brush->GetAttachment() == nullptr)
        brush->SetAttachment(std::make_unique<HBRUSHAttachment>(MakeDeviceBrush(*brush)));
      HGDIOBJ h = HandleOf(brush->GetAttachment());
      if (h != nullptr) {
        HGDIOBJ replaced = SelectObject(dc.get(), h);
        if (m_prevBrush == nullptr) m_prevBrush = replaced;
      }
    } else if (m_prevBrush != nullptr) {
      SelectObject(dc.get(), m_prevBrush);
      m_prevBrush = nullptr;
    }
  }
  m_brush = brush;
  return old;
}

void CMVPortDC::ReselectBandBrush() {
  if (m_brush == nullptr) return;
  CMVDCAccess dc(*this);
  if (!dc) return;
  // Select the new device brush before the old one may go.
  auto fresh = std::make_unique<HBRUSHAttachment>(MakeDeviceBrush(*m_brush));
  if (fresh->Handle() != nullptr) {
    HGDIOBJ replaced = SelectObject(dc.get(), fresh->Handle());
    if (m_prevBrush == nullptr) m_prevBrush = replaced;
  }
  m_brush->SetAttachment(std::move(fresh));
}

CMVBaseBrush* CMVPortDC::SelectBrushAt(CMVBaseBrush* brush, int x, int y) {
  CMVBaseBrush* old = SelectBrush(brush);
  CMVDCAccess dc(*this);
  if (dc) SetBrushOrgEx(dc.get(), x, y, nullptr);
  return old;
}

namespace {

LOGFONTW DeviceLogFont(const CMVFont& font, const std::u16string& face, double heightFactor) {
  LOGFONTW lf{};
  const int size = TruncInt(font.m_size * heightFactor);
  lf.lfHeight = size <= 0 ? -1 : -size;
  lf.lfEscapement = lf.lfOrientation = TruncInt(font.m_angle * 57.29578 * -10);
  lf.lfWeight = (font.m_style & 1) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (font.m_style & 2) ? 1 : 0;
  lf.lfUnderline = (font.m_style & 4) ? 1 : 0;
  lf.lfStrikeOut = (font.m_style & 8) ? 1 : 0;
  lf.lfCharSet = font.m_charSet;
  lf.lfQuality = font.m_nonAntialiased ? NONANTIALIASED_QUALITY : DEFAULT_QUALITY;
  const std::size_t n = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.data(), n, lf.lfFaceName);
  lf.lfFaceName[n] = 0;
  return lf;
}

}  // namespace

bool CMVPortDC::Mapping::operator==(const Mapping& o) const {
  return mode == o.mode && world.eM11 == o.world.eM11 && world.eM12 == o.world.eM12 && world.eM21 == o.world.eM21 &&
         world.eM22 == o.world.eM22 && window.cx == o.window.cx && window.cy == o.window.cy &&
         viewport.cx == o.viewport.cx && viewport.cy == o.viewport.cy;
}

CMVPortDC::FontRequest::Key CMVPortDC::FontRequest::KeyOf(const CMVFont& font) {
  return {font.m_angle, font.m_size, font.m_style, font.m_charSet, font.m_position, font.m_nonAntialiased};
}

bool CMVPortDC::FontRequest::Matches(const CMVFont& font, const std::u16string& fontFace) const {
  return key == KeyOf(font) && face == fontFace;
}

void CMVPortDC::FontRequest::Take(const CMVFont& font, const std::u16string& fontFace) {
  face = fontFace;
  key = KeyOf(font);
}

const CMVPortDC::CachedFont& CMVPortDC::DeviceFont(HDC dc, const CMVFont& font) {
  static const std::u16string kNoFace;
  const MVFaceRecord* record = m_tables != nullptr && font.m_fontIndex != -2
                                   ? m_tables->GetUsableFontEntry(font.m_fontIndex).face.get()
                                   : nullptr;
  const std::u16string& face =
      m_tables != nullptr && font.m_fontIndex != -2 ? (record ? record->name : kNoFace) : font.m_faceName;
  // Metrics are in logical units: only the scaling of the mapping counts.
  Mapping mapping;
  mapping.mode = GetMapMode(dc);
  GetWorldTransform(dc, &mapping.world);
  GetWindowExtEx(dc, &mapping.window);
  GetViewportExtEx(dc, &mapping.viewport);
  // The same inputs make the same LOGFONT, and the cache holds one entry a
  // key: the last entry found is the one the search would find.
  if (m_lastFont < m_fonts.size()) {
    const CachedFont& last = m_fonts[m_lastFont];
    if (last.handle != nullptr && last.mapping == mapping && m_lastRequest.Matches(font, face)) return last;
  }
  const LOGFONTW lf = DeviceLogFont(font, face, 1.0);
  for (std::size_t i = 0; i < m_fonts.size(); ++i) {
    const CachedFont& f = m_fonts[i];
    if (f.handle != nullptr && std::memcmp(&f.logFont, &lf, sizeof lf) == 0 && f.position == font.m_position &&
        f.angle == font.m_angle && f.mapping == mapping) {
      m_lastFont = i;
      m_lastRequest.Take(font, face);
      return f;
    }
  }
  m_lastFont = m_nextFont;
  m_lastRequest.Take(font, face);
  CachedFont& made = m_fonts[m_nextFont];
  m_nextFont = (m_nextFont + 1) % m_fonts.size();
  made = CachedFont{lf, font.m_position, font.m_angle, mapping, Owned(CreateFontIndirectW(&lf)), {}, {}};
  HGDIOBJ before = SelectObject(dc, made.handle.get());
  GetFontMetrics(made.metrics);
  if (font.m_position == 1 || font.m_position == 2) {
    const LOGFONTW reducedFont = DeviceLogFont(font, face, 0.6);
    made.handle = Owned(CreateFontIndirectW(&reducedFont));
    SelectObject(dc, made.handle.get());
    if (font.m_position == 2) {
      TEXTMETRICW tm{};
      GetTextMetricsW(dc, &tm);
      const int b = made.metrics.ascent + made.metrics.descent - tm.tmAscent;
      if (font.m_angle != 0) {
        made.offset.x = TruncInt(-b * std::sin(font.m_angle));
        made.offset.y = TruncInt(b * std::cos(font.m_angle));
      } else {
        made.offset.y = b;
      }
    }
  }
  SelectObject(dc, before);
  return made;
}

CMVFont* CMVPortDC::SelectFont(CMVFont* font) {
  CMVFont* old = m_font;
  CMVDCAccess dc(*this);
  if (dc) {
    if (font != nullptr) {
      const COLORREF replacedColor = ::SetTextColor(dc.get(), font->m_textColor);
      if (m_font == nullptr) m_savedTextColor = replacedColor;
      const CachedFont& device = DeviceFont(dc.get(), *font);
      HGDIOBJ replaced = SelectObject(dc.get(), device.handle.get());
      if (m_prevFont == nullptr) m_prevFont = replaced;
      font->m_attachment = std::make_unique<HFONTAttachment>(device.handle);
      m_metrics = device.metrics;
      m_textOffset.x = static_cast<std::int16_t>(device.offset.x);
      m_textOffset.y = static_cast<std::int16_t>(device.offset.y);
      ::SetBkMode(dc.get(), m_bkMode);
    } else {
      if (m_prevFont != nullptr) SelectObject(dc.get(), m_prevFont);
      m_prevFont = nullptr;
      ::SetBkMode(dc.get(), m_bkMode);
      ::SetTextColor(dc.get(), m_savedTextColor);
      m_savedTextColor = 0;
      m_bkMode = 1;
    }
  }
  m_font = font;
  return old;
}

COLORREF CMVPortDC::SetBkColor(COLORREF color) {
  CMVDCAccess dc(*this);
  return dc ? ::SetBkColor(dc.get(), color) : CLR_INVALID;
}

COLORREF CMVPortDC::SetTextColor(COLORREF color) {
  CMVDCAccess dc(*this);
  return dc ? ::SetTextColor(dc.get(), color) : CLR_INVALID;
}

void CMVPortDC::FillPolygon(const POINT* points, int count) {
  CMVDCAccess dc(*this);
  if (!dc) return;
  const COLORREF first = m_brush ? m_brush->GetFirstRGB(Palette()) : 0;
  const COLORREF second = m_brush ? m_brush->GetSecondRGB(Palette()) : 0xFFFFFF;
  FillState state(dc.get(), first, second);
  CMVMetaDC::FillPolygon(points, count);
}

void CMVPortDC::FillPolyPolygon(const POINT* points, const int* counts, int polygons) {
  CMVDCAccess dc(*this);
  if (!dc || polygons <= 0) return;
  HGDIOBJ pen = SelectObject(dc.get(), GetStockObject(NULL_PEN));
  const CMVPattern* pattern = m_brush ? m_brush->GetPattern(Patterns()) : nullptr;
  if (m_brush == nullptr || pattern == nullptr || pattern->IsBitmap() || m_brush->GetPatternNumber() <= 0) {
    FillState state(dc.get(), m_brush ? m_brush->GetFirstRGB(Palette()) : 0,
                    m_brush ? m_brush->GetSecondRGB(Palette()) : 0xFFFFFF);
    if (polygons > 1)
      PolyPolygon(points, counts, polygons);
    else
      Polygon(points, counts[0]);
  } else {
    FillPolyPolygonGradient(points, counts, polygons);
  }
  SelectObject(dc.get(), pen);
}

void CMVPortDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  CMVDCAccess dc(*this);
  if (dc) ::FillSolidRect(dc.get(), x, y, cx, cy, color);
}

void CMVPortDC::FillSolidRect(const RECT& r, COLORREF color) {
  CMVDCAccess dc(*this);
  if (dc) ::FillSolidRect(dc.get(), &r, color);
}

void CMVPortDC::BeginPath() {
  if (IsDashedPattern(m_pen->GetPattern())) return;
  CMVDCAccess dc(*this);
  if (!dc) return;
  ::BeginPath(dc.get());
  m_pathOpen = true;
}

void CMVPortDC::EndPath() {
  if (!m_pathOpen) return;
  CMVDCAccess dc(*this);
  if (dc) ::EndPath(dc.get());
  m_pathOpen = false;
}

void CMVPortDC::FillPath() {
  CMVDCAccess dc(*this);
  if (!dc) return;
  {
    FillState state(dc.get(), m_brush ? m_brush->GetFirstRGB(Palette()) : 0,
                    m_brush ? m_brush->GetSecondRGB(Palette()) : 0xFFFFFF);
    const CMVPattern* pattern = m_brush ? m_brush->GetPattern(Patterns()) : nullptr;
    if (m_brush == nullptr || pattern == nullptr || pattern->IsBitmap() || m_brush->GetPatternNumber() <= 0 ||
        m_brush->GetSecondColor()->IsTexture())
      FillPathWithBrush();
    else
      FillPathGradientFromBrush();
  }
  m_pathOpen = false;
}

void CMVPortDC::StrokePath() {
  CMVDCAccess dc(*this);
  if (dc) ::StrokePath(dc.get());
}

void CMVPortDC::FillPathWithBrush() {
  CMVDCAccess dc(*this);
  if (dc) ::FillPath(dc.get());
}

void CMVPortDC::ArcTo(double cx, double cy, double rx, double ry, double start, double sweep, double rotation,
                      const CMVTool* tool, const mv::PointTransformer* tr, const double* scale) {
  const double pageRotation = tr ? tr->AngleToWorld(0) : 0;
  const double total = rotation + pageRotation;
  const double quarters = total * 180 / 3.1415926535 / 90;
  const int rounded = RoundHalfAway(quarters);
  CMVDCAccess dc(*this);
  if (!dc || std::fabs(quarters - rounded) >= 0.01) {
    CMVMetaDC::ArcTo(cx, cy, rx, ry, start, sweep, rotation, tool, tr, scale);
    return;
  }
  if (rotation > 0) start += rotation;
  if (std::abs(rounded) % 2 == 1) std::swap(rx, ry);
  if (scale != nullptr) {
    cx *= scale[0];
    cy *= scale[1];
    rx *= scale[0];
    ry *= scale[1];
  }
  MVDPoint c{cx, cy};
  if (tr != nullptr) c = tr->LocalToWorld(c);
  double drx = rx, dry = ry;
  if (tool != nullptr) {
    const POINT d = tool->DocToDevice(c, true);
    c = {double(d.x), double(d.y)};
    drx = RoundHalfAway(tool->DocToDeviceX(rx));
    dry = RoundHalfAway(tool->DocToDeviceY(ry));
  }
  bool fx = false, fy = false;
  if (tr != nullptr) tr->FlipsToWorld(fx, fy);
  if (fx != fy) sweep = -sweep;
  if (fx) start = 3.1415926535 - start;
  if (fy) start = 2 * 3.1415926535 - start;
  const double phi0 = pageRotation + start;
  const POINT a{RoundHalfAway(c.x + drx * std::cos(phi0)), RoundHalfAway(c.y + dry * std::sin(phi0))};
  const POINT b{RoundHalfAway(c.x + drx * std::cos(phi0 + sweep)), RoundHalfAway(c.y + dry * std::sin(phi0 + sweep))};
  SetArcDirection(dc.get(), sweep > 0 ? AD_CLOCKWISE : AD_COUNTERCLOCKWISE);
  ::ArcTo(dc.get(), TruncInt(c.x - drx), TruncInt(c.y - dry), TruncInt(c.x + drx), TruncInt(c.y + dry), a.x, a.y,
          b.x, b.y);
}

int CMVPortDC::DrawTextChar(int x, int y, int index) {
  if (m_textRun == nullptr || index < 0 || index >= m_textRunLength) return 0;
  CMVDCAccess dc(*this);
  if (!dc) return 0;
  return ::TextOutW(dc.get(), x + m_textOffset.x, y + m_textOffset.y, m_textRun + index, 1);
}

int CMVPortDC::DrawTextChars(const POINT* at, int first, int count) {
  CMVDCAccess dc(*this);
  if (!dc) return 0;
  m_texts.clear();
  for (int k = 0; k < count; ++k) {
    const int index = first + k;
    if (m_textRun == nullptr || index < 0 || index >= m_textRunLength) continue;
    const int x = at[k].x + m_textOffset.x, y = at[k].y + m_textOffset.y;
    m_texts.push_back(POLYTEXTW{x, y, 1, m_textRun + index, 0, {}, nullptr});
  }
  if (m_texts.empty()) return 0;
  return ::PolyTextOutW(dc.get(), m_texts.data(), static_cast<int>(m_texts.size())) ? static_cast<int>(m_texts.size())
                                                                                    : 0;
}

bool CMVPortDC::DrawTextRunAt(const POINT* at, int first, int count) {
  if (m_textRun == nullptr || first < 0 || count < 1 || count > m_textRunLength - first) return false;
  for (int k = 1; k < count; ++k)
    if (at[k].y != at[0].y) return false;
  CMVDCAccess dc(*this);
  if (!dc) return false;
  const DWORD kind = ::GetObjectType(dc.get());
  XFORM world{};
  if ((kind != OBJ_MEMDC && kind != OBJ_DC) || ::GetMapMode(dc.get()) != MM_TEXT ||
      !::GetWorldTransform(dc.get(), &world) || world.eM11 != 1 || world.eM22 != 1 || world.eM12 != 0 ||
      world.eM21 != 0 || (::GetTextAlign(dc.get()) & (TA_CENTER | TA_RIGHT | TA_UPDATECP)) != 0 ||
      ::GetBkMode(dc.get()) != TRANSPARENT) {
    return false;
  }
  // The last advance only sets the run's width, which nothing drawn here uses.
  std::vector<INT> dx(static_cast<std::size_t>(count), 0);
  for (int k = 0; k + 1 < count; ++k) dx[static_cast<std::size_t>(k)] = at[k + 1].x - at[k].x;
  return ::ExtTextOutW(dc.get(), at[0].x + m_textOffset.x, at[0].y + m_textOffset.y, 0, nullptr, m_textRun + first,
                       static_cast<UINT>(count), dx.data()) != FALSE;
}

int CMVPortDC::GetTextCharWidth(int index) {
  if (m_textRun == nullptr || index < 0 || index >= m_textRunLength) return 0;
  CMVDCAccess dc(*this);
  INT w = 0;
  if (dc) GetCharWidth32W(dc.get(), m_textRun[index], m_textRun[index], &w);
  return w;
}

bool CMVPortDC::TextOut(int x, int y, const char16_t* text, int count) {
  CMVDCAccess dc(*this);
  return dc && ::TextOutW(dc.get(), x, y, text, count);
}

bool CMVPortDC::DrawString(int x, int y, const std::u16string& text) {
  return TextOut(x + m_textOffset.x, y + m_textOffset.y, text.c_str(), static_cast<int>(text.size()));
}

SIZE CMVPortDC::GetTextExtent(const std::u16string& text) {
  SIZE s{0, 0};
  CMVDCAccess dc(*this);
  if (dc) GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &s);
  return s;
}

void CMVPortDC::Polygon(const POINT* points, int count) {
  CMVDCAccess dc(*this);
  if (dc) ::Polygon(dc.get(), points, count);
}

void CMVPortDC::PolyPolygon(const POINT* points, const int* counts, int polygons) {
  CMVDCAccess dc(*this);
  if (dc) ::PolyPolygon(dc.get(), points, counts, polygons);
}

void CMVPortDC::Polyline(const POINT* points, int count) {
  CMVDCAccess dc(*this);
  if (dc) ::Polyline(dc.get(), points, count);
}

void CMVPortDC::Ellipse(int left, int top, int right, int bottom) {
  CMVDCAccess dc(*this);
  if (dc) ::Ellipse(dc.get(), left, top, right, bottom);
}

void CMVPortDC::PlayMetafile(HENHMETAFILE__* emf, const MVDRect& box, double angle) {
  CMVDCAccess dc(*this);
  if (!dc || emf == nullptr) return;
  const MVDPoint c = box.GetCenter();
  const RECT play{RoundHalfAway(box.left - c.x), RoundHalfAway(box.top - c.y), RoundHalfAway(box.right - c.x),
                  RoundHalfAway(box.bottom - c.y)};
  const XFORM xf{float(std::cos(angle)), float(std::sin(angle)), float(-std::sin(angle)), float(std::cos(angle)),
                 float(c.x), float(c.y)};
  const int mode = SetGraphicsMode(dc.get(), GM_ADVANCED);
  XFORM saved{};
  GetWorldTransform(dc.get(), &saved);
  ModifyWorldTransform(dc.get(), &xf, MWT_LEFTMULTIPLY);
  PlayEnhMetaFile(dc.get(), emf, &play);
  SetWorldTransform(dc.get(), &saved);
  SetGraphicsMode(dc.get(), mode);
}

int CMVPortDC::GetDpiX() {
  CMVDCAccess dc(*this);
  return dc ? GetDeviceCaps(dc.get(), LOGPIXELSX) : 0;
}

int CMVPortDC::GetDpiY() {
  CMVDCAccess dc(*this);
  return dc ? GetDeviceCaps(dc.get(), LOGPIXELSY) : 0;
}

bool CMVPortDC::GetFontMetrics(MVFontMetrics& out) {
  CMVDCAccess dc(*this);
  if (!dc) return false;
  OUTLINETEXTMETRICW otm{};
  otm.otmSize = sizeof otm;
  if (GetOutlineTextMetricsW(dc.get(), sizeof otm, &otm) != 0) {
    const TEXTMETRICW& tm = otm.otmTextMetrics;
    out.ascent = static_cast<std::int16_t>(tm.tmAscent);
    out.descent = static_cast<std::int16_t>(tm.tmDescent);
    out.externalLeading = static_cast<std::int16_t>(tm.tmExternalLeading);
    out.underlineOffset = static_cast<std::int16_t>(tm.tmAscent - otm.otmsUnderscorePosition);
    out.underlineThickness = static_cast<std::int16_t>(otm.otmsUnderscoreSize);
    out.strikeoutOffset = static_cast<std::int16_t>(tm.tmAscent - otm.otmsStrikeoutPosition);
    out.strikeoutThickness = static_cast<std::int16_t>(otm.otmsStrikeoutSize);
    return true;
  }
  TEXTMETRICW tm{};
  if (!GetTextMetricsW(dc.get(), &tm)) return false;
  out.ascent = static_cast<std::int16_t>(tm.tmAscent);
  out.descent = static_cast<std::int16_t>(tm.tmDescent);
  out.externalLeading = static_cast<std::int16_t>(tm.tmExternalLeading);
  out.underlineOffset = static_cast<std::int16_t>(tm.tmAscent);
  out.underlineThickness = 1;
  out.strikeoutOffset = static_cast<std::int16_t>(tm.tmAscent - 1);
  out.strikeoutThickness = 1;
  return true;
}

int CMVPortDC::GetClipBox(RECT& out) {
  CMVDCAccess dc(*this);
  return dc ? ::GetClipBox(dc.get(), &out) : ERROR;
}

int CMVPortDC::GetClipRgnBox(RECT& out) {
  CMVDCAccess dc(*this);
  if (!dc) return ERROR;
  HRGN r = CreateRectRgn(0, 0, 1, 1);
  ::GetClipRgn(dc.get(), r);
  const int type = GetRgnBox(r, &out);
  DeleteObject(r);
  return type;
}

int CMVPortDC::GetClipRgn(HRGN region) {
  CMVDCAccess dc(*this);
  if (!dc || region == nullptr) return -1;
  const int result = ::GetClipRgn(dc.get(), region);
  if (result == 0) SetRectRgn(region, 0, 0, 0x7FFF, 0x7FFF);
  return result;
}

void CMVPortDC::ClipToQuadRegion(const MVQuadRegion* region, int mode) {
  CMVDCAccess dc(*this);
  if (!dc) return;
  const int n = region ? region->GetCount() : 0;
  if (n < 1 || n >= 2048) {
    ::ExtSelectClipRgn(dc.get(), nullptr, RGN_COPY);
    return;
  }
  std::vector<POINT> pts;
  std::vector<INT> counts(static_cast<std::size_t>(n), 4);
  pts.reserve(static_cast<std::size_t>(n) * 4);
  for (const MVQuad& q : region->Quads())
    for (int i = 0; i < 4; ++i) pts.push_back(POINT{RoundHalfAway(q[i].x), RoundHalfAway(q[i].y)});
  HRGN rgn = CreatePolyPolygonRgn(pts.data(), counts.data(), n, WINDING);
  if (rgn != nullptr) {
    ::ExtSelectClipRgn(dc.get(), rgn, mode);
    DeleteObject(rgn);
  }
}

int CMVPortDC::SelectClipRgn(HRGN region) {
  CMVDCAccess dc(*this);
  return dc ? ::SelectClipRgn(dc.get(), region) : ERROR;
}

int CMVPortDC::ExtSelectClipRgn(HRGN region, int mode) {
  CMVDCAccess dc(*this);
  return dc ? ::ExtSelectClipRgn(dc.get(), region, mode) : ERROR;
}

int CMVPortDC::ClipToRect(const RECT& r) {
  HRGN rgn = CreateRectRgnIndirect(&r);
  const int result = SelectClipRgn(rgn);
  DeleteObject(rgn);
  return result;
}

int CMVPortDC::ClipToPath(int mode) {
  CMVDCAccess dc(*this);
  return dc ? SelectClipPath(dc.get(), mode) : ERROR;
}

void CMVPortDC::PathToRegion(HRGN& region) {
  CMVDCAccess dc(*this);
  if (!dc) return;
  HRGN r = ::PathToRegion(dc.get());
  if (r != nullptr) {
    if (region != nullptr) DeleteObject(region);
    region = r;
  }
}

void CMVPortDC::InvertRect(int left, int top, int right, int bottom) {
  CMVDCAccess dc(*this);
  const RECT r{left, top, right, bottom};
  if (dc) ::InvertRect(dc.get(), &r);
}

void CMVPortDC::MoveTo(int x, int y) {
  CMVDCAccess dc(*this);
  if (dc) MoveToEx(dc.get(), x, y, nullptr);
}

void CMVPortDC::LineTo(int x, int y) {
  CMVDCAccess dc(*this);
  if (dc) ::LineTo(dc.get(), x, y);
}

// The four sides in one call: the device draws each as its own line, as the
// four LineTo calls would, where a pixel met twice in the call is drawn
// alike: a thin pen copied, its gaps left alone, outside a path (each side
// of a path's figure continues the one before). Selection frames are
// thousands a repaint; anything else takes the four calls.
void CMVPortDC::Quad(POINT a, POINT b, POINT c, POINT d) {
  {
    CMVDCAccess dc(*this);
    if (!dc) return;
    if (!m_pathOpen && mv::DrawQuadSides(dc.get(), a, b, c, d)) return;
  }
  CMVMetaDC::Quad(a, b, c, d);
}

void CMVPortDC::FrameRect(POINT a, POINT b) {
  MoveTo(a);
  LineTo(b.x, a.y);
  LineTo(b);
  LineTo(a.x, b.y);
  LineTo(a);
}

void CMVPortDC::FrameRect(const RECT& r) { FrameRect(POINT{r.left, r.top}, POINT{r.right, r.bottom}); }

void CMVPortDC::XorPolygon(const POINT* points, int count) {
  CMVBrush brush(1, RGB(0, 0, 0), RGB(255, 255, 255));
  CMVBaseBrush* old = SelectBrush(&brush);
  const int rop = SetROP2(R2_XORPEN);
  // Raster operations exist only on the device: never the anti-aliased polygon.
  CMVPortDC::Polygon(points, count);
  SetROP2(rop);
  SelectBrush(old);
}

bool CMVPortDC::BitBlt(int x, int y, int cx, int cy, CMVPortDC* source, int xs, int ys, DWORD rop) {
  CMVDCAccess dc(*this);
  if (!dc) return false;
  if (source == nullptr) return ::BitBlt(dc.get(), x, y, cx, cy, nullptr, xs, ys, rop);
  CMVDCAccess src(*source);
  return ::BitBlt(dc.get(), x, y, cx, cy, src.get(), xs, ys, rop);
}

int CMVPortDC::SetROP2(int rop2) {
  CMVDCAccess dc(*this);
  return dc ? ::SetROP2(dc.get(), rop2) : 0;
}

void CMVPortDC::FillRectWithBrush(const RECT& r, const CMVBaseBrush& brush) {
  const CMVPattern* pattern = brush.GetPattern(Patterns());
  if (pattern == nullptr || !pattern->IsBuiltIn() || !pattern->IsBitmap()) return;
  const int v = pattern->GetValue();
  if (v < 0 || v >= kPatternBitmapCount) return;
  CMVDCAccess dc(*this);
  if (!dc) return;
  HBITMAP bmp = CreateBitmap(8, 8, 1, 1, PatternBitmaps[static_cast<std::size_t>(v)].data());
  HBRUSH b = CreatePatternBrush(bmp);
  DeleteObject(bmp);
  const COLORREF back = ::SetBkColor(dc.get(), brush.GetSecondRGB(Palette()));
  const COLORREF text = ::SetTextColor(dc.get(), brush.GetFirstRGB(Palette()));
  ::FillRect(dc.get(), &r, b);
  ::SetBkColor(dc.get(), back);
  ::SetTextColor(dc.get(), text);
  DeleteObject(b);
}


bool CMVPortDC::DrawImageInRect(const RECT& full, const RECT& dest, const MVImagePixels& image, bool flipRows,
                                bool flipColumns) {
  if (dest.right <= dest.left || dest.bottom <= dest.top) return true;
  if (!FitsInt(double(dest.right) - dest.left) || !FitsInt(double(dest.bottom) - dest.top)) return false;
  // In doubles: the rectangles of a damaged picture may span more than an int.
  const double fw = double(full.right) - full.left, fh = double(full.bottom) - full.top;
  if (!(fw > 0) || !(fh > 0) || image.pixels == nullptr || image.width <= 0 || image.height <= 0) return false;
  const double kx = image.width / fw, ky = image.height / fh;
  const auto sourceEdge = [](double offset, double scale, int size) {
    return RoundHalfAway(std::clamp(offset * scale, 0.0, double(size)));
  };
  const int x0 = sourceEdge(double(dest.left) - full.left, kx, image.width);
  const int y0 = sourceEdge(double(dest.top) - full.top, ky, image.height);
  const int x1 = sourceEdge(double(dest.right) - full.left, kx, image.width);
  const int y1 = sourceEdge(double(dest.bottom) - full.top, ky, image.height);
  const int cols = x1 - x0, rows = y1 - y0;
  if (cols <= 0 || rows <= 0) return true;
  std::uint8_t* bits = nullptr;
  HBITMAP section = mv::CreateTopDownDib32(cols, rows, &bits);
  if (section == nullptr) return false;
  for (int r = 0; r < rows; ++r) {
    int sy = y0 + r;
    if (flipRows) sy = image.height - sy - 1;
    for (int c = 0; c < cols; ++c) {
      int sx = x0 + c;
      if (flipColumns) sx = image.width - sx - 1;
      std::copy_n(image.pixels + static_cast<std::size_t>(sy) * image.rowBytes + static_cast<std::size_t>(sx) * 4, 4,
                  bits + (static_cast<std::size_t>(r) * cols + c) * 4);
    }
  }
  CMVDCAccess dc(*this);
  bool ok = false;
  if (dc) {
    HDC mem = CreateCompatibleDC(dc.get());
    HGDIOBJ old = SelectObject(mem, section);
    const int mode = SetStretchBltMode(dc.get(), COLORONCOLOR);
    ok = StretchBlt(dc.get(), dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, mem, 0, 0, cols,
                    rows, SRCCOPY);
    SetStretchBltMode(dc.get(), mode);
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  DeleteObject(section);
  return ok || !dc;
}

bool CMVPortDC::DrawImage(const MVDPoint corners[4], const RECT& dest, const MVImagePixels& image, float angle,
                          bool flipColumns, bool flipRows) {
  if (!FitsInt(double(dest.right) - dest.left) || !FitsInt(double(dest.bottom) - dest.top)) return false;
  const int w = dest.right - dest.left, h = dest.bottom - dest.top;
  if (w <= 0 || h <= 0 || image.pixels == nullptr || image.width <= 0 || image.height <= 0) return true;
  std::uint8_t* bits = nullptr;
  HBITMAP section = mv::CreateTopDownDib32(w, h, &bits);
  if (section == nullptr) return false;
  CMVDCAccess dc(*this);
  HDC mem = CreateCompatibleDC(dc.get());
  HGDIOBJ old = SelectObject(mem, section);
  if (dc && m_readBack)
    ::BitBlt(mem, 0, 0, w, h, dc.get(), dest.left, dest.top, SRCCOPY);
  else
    PatBlt(mem, 0, 0, w, h, WHITENESS);
  // Device size of the unrotated image from the parallelogram's sides.
  const double devW = std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y);
  const double devH = std::hypot(corners[3].x - corners[0].x, corners[3].y - corners[0].y);
  const double ox = corners[0].x - dest.left, oy = corners[0].y - dest.top;
  if (devW > 0 && devH > 0 && std::isfinite(ox) && std::isfinite(oy) && std::isfinite(angle)) {
    const long long cs = std::llround(std::cos(angle) * 256);
    const long long sn = std::llround(std::sin(angle) * 256);
    // Bounded so that no product below leaves 64 bits, whatever a damaged
    // picture's corners say.
    const double limit = 1e15;
    const long long fx = std::llround(std::min(image.width * 256.0 / devW, limit));
    const long long fy = std::llround(std::min(image.height * 256.0 / devH, limit));
    const auto fixed = [limit](double v) { return std::llround(std::clamp(v * 256, -limit, limit)); };
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const long long rx = fixed(x - ox), ry = fixed(y - oy);
        // Rotate back by the angle (8.8 fixed point), then scale to source pixels.
        const long long ux = (rx * cs + ry * sn) >> 8;
        const long long uy = (ry * cs - rx * sn) >> 8;
        if (ux < 0 || uy < 0) continue;
        if (double(ux) * double(fx) >= 65536.0 * image.width || double(uy) * double(fy) >= 65536.0 * image.height)
          continue;
        long long sx = (ux * fx) >> 16, sy = (uy * fy) >> 16;
        if (flipColumns) sx = image.width - sx - 1;
        if (flipRows) sy = image.height - sy - 1;
        std::copy_n(image.pixels + sy * image.rowBytes + sx * 4, 4, bits + (static_cast<std::size_t>(y) * w + x) * 4);
      }
    }
  }
  bool ok = true;
  if (dc) {
    const int mode = SetStretchBltMode(dc.get(), COLORONCOLOR);
    ok = StretchBlt(dc.get(), dest.left, dest.top, w, h, mem, 0, 0, w, h, SRCCOPY);
    SetStretchBltMode(dc.get(), mode);
  }
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(section);
  return ok;
}
