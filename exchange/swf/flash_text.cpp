#include "exchange/swf/flash_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "exchange/swf/flash_movie.h"
#include "exchange/swf/flash_object.h"
#include "platform/base/utf16.h"
#include "platform/gdi/gdi.h"

namespace {

struct FaceMetrics {
  const char16_t* face;
  double widthFactor;
  double boldFactor;  // 0: none
  int numerator, denominator;
};

const FaceMetrics kFaceMetrics[] = {
    {u"Arial", 1.048, 1.081, 1, 1},
    {u"Arial Black", 1.302, 1.038, 56, 43},
    {u"Comic Sans MS", 1.095, 1.079, 5, 4},
    {u"Courier New", 1.333, 1.081, 1, 1},
    {u"Georgia", 1.045, 1.175, 1, 1},
    {u"Impact", 0.997, 0, 14, 13},
    {u"Lucida Console", 1.448, 1.031, 1, 1},
    {u"Lucida Sans Unicode", 1.167, 1.031, 24, 17},
    {u"Microsoft Sans Serif", 1.048, 1.026, 1, 1},
    {u"Tahoma", 1.057, 1.136, 10, 9},
    {u"Times New Roman", 0.942, 1.065, 1, 1},
    {u"Verdana", 1.21, 1.125, 10, 9},
};

const FlashTextRun& RunAt(const std::vector<FlashTextRun>& runs, std::int32_t index) {
  static const FlashTextRun kDefault;
  for (const FlashTextRun& run : runs)
    if (index < run.end) return run;
  return runs.empty() ? kDefault : runs.back();
}

swf::Rgba RunColor(const FlashTextRun& run) {
  return {static_cast<std::uint8_t>(run.color.r), static_cast<std::uint8_t>(run.color.g),
          static_cast<std::uint8_t>(run.color.b), static_cast<std::uint8_t>(run.color.a)};
}

}  // namespace

void AdjustFontForFlash(std::u16string_view face, FlashLogicalFont& font) {
  for (const FaceMetrics& m : kFaceMetrics) {
    if (face != m.face) continue;
    font.width = static_cast<std::int32_t>(font.width * m.widthFactor);
    if (font.weight == 700 && m.boldFactor != 0) font.width = static_cast<std::int32_t>(font.width * m.boldFactor);
    font.height = font.height * m.numerator / m.denominator;
    return;
  }
}

// --- Glyphs --------------------------------------------------------------------------

void CFlashGlyph::BuildOutline(double fitScale) {
  FlashLogicalFont logical;
  logical.height = static_cast<std::int32_t>(fitScale * 1333.333333);
  logical.width = static_cast<std::int32_t>(fitScale * 533.333333);
  logical.weight = (style & kFlashBold) ? 700 : 400;
  AdjustFontForFlash(face, logical);

  LOGFONTW lf{};
  lf.lfHeight = logical.height;
  lf.lfWidth = logical.width;
  lf.lfWeight = logical.weight;
  lf.lfItalic = (style & kFlashItalic) ? 1 : 0;
  lf.lfUnderline = (style & kFlashUnderline) ? 1 : 0;
  lf.lfCharSet = charSet;
  const std::size_t n = std::min<std::size_t>(face.size(), 31);
  for (std::size_t i = 0; i < n; ++i) lf.lfFaceName[i] = face[i];

  HDC dc = ::CreateCompatibleDC(nullptr);
  if (dc == nullptr) return;
  HFONT font = ::CreateFontIndirectW(&lf);
  HGDIOBJ previous = ::SelectObject(dc, font);
  const char16_t text[2] = {static_cast<char16_t>(character), 0};
  SIZE cell{};
  if (::GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text), 1, &cell)) {
    advance = cell.cx;
    cellHeight = cell.cy;
  }
  std::vector<POINT> points;
  std::vector<BYTE> types;
  if (::BeginPath(dc) && ::TextOutW(dc, 0, 0, reinterpret_cast<LPCWSTR>(text), 1) && ::EndPath(dc)) {
    const int count = ::GetPath(dc, nullptr, nullptr, 0);
    if (count > 0) {
      points.resize(static_cast<std::size_t>(count));
      types.resize(static_cast<std::size_t>(count));
      ::GetPath(dc, points.data(), types.data(), count);
    }
  }
  ::SelectObject(dc, previous);
  ::DeleteObject(font);
  ::DeleteDC(dc);

  CFlashPath path;
  DoublePoint figureStart, current;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const DoublePoint p{double(points[i].x), double(points[i].y)};
    const BYTE type = types[i];
    bool close = (type & PT_CLOSEFIGURE) != 0;
    if ((type & ~PT_CLOSEFIGURE) == PT_MOVETO) {
      path.Add(std::make_unique<CFlashPoint>(p.x, p.y));
      figureStart = current = p;
    } else if ((type & ~PT_CLOSEFIGURE) == PT_LINETO) {
      path.Add(std::make_unique<CFlashLine>(current, p));
      current = p;
    } else if ((type & ~PT_CLOSEFIGURE) == PT_BEZIERTO && i + 2 < points.size()) {
      const DoublePoint c2{double(points[i + 1].x), double(points[i + 1].y)};
      const DoublePoint e{double(points[i + 2].x), double(points[i + 2].y)};
      close = (types[i + 2] & PT_CLOSEFIGURE) != 0;
      path.Add(std::make_unique<CFlashCubic>(current, p, c2, e));
      current = e;
      i += 2;
    }
    if (close && PointsDiffer(current, figureStart)) {
      path.Add(std::make_unique<CFlashLine>(current, figureStart));
      current = figureStart;
    }
  }
  path.CubicsToQuadratics();

  shape = swf::ShapeRecords();
  for (std::size_t i = 0; i < path.Count(); ++i) {
    CFlashCurve& curve = path.At(i);
    const auto T = [](double v) { return static_cast<std::int32_t>(v); };
    switch (curve.GetKind()) {
      case CFlashCurve::kPoint: {
        swf::ShapeRecord r;
        r.moveTo = true;
        r.moveX = T(curve.GetStart()->x);
        r.moveY = T(curve.GetStart()->y);
        r.hasFill1 = true;
        r.fill1 = 1;
        shape.StyleChange(r);
        break;
      }
      case CFlashCurve::kLine: {
        const std::int32_t dx = T(curve.GetEnd()->x) - T(curve.GetStart()->x);
        const std::int32_t dy = T(curve.GetEnd()->y) - T(curve.GetStart()->y);
        if (dx != 0 || dy != 0) shape.Line(dx, dy);
        break;
      }
      case CFlashCurve::kQuadratic: {
        auto& q = static_cast<CFlashQuadratic&>(curve);
        const std::int32_t cx = T(q.GetControl()->x) - T(q.GetStart()->x);
        const std::int32_t cy = T(q.GetControl()->y) - T(q.GetStart()->y);
        const std::int32_t ax = T(q.GetEnd()->x) - T(q.GetControl()->x);
        const std::int32_t ay = T(q.GetEnd()->y) - T(q.GetControl()->y);
        if (cx != 0 || cy != 0 || ax != 0 || ay != 0) shape.Curve(cx, cy, ax, ay);
        break;
      }
      default:
        break;
    }
  }
}

CFlashGlyphTable::CFlashGlyphTable(CFlashMovie& movie) : m_movie(movie) {
  m_fontId = movie.Stream().NewId();
  (void)movie.Stream().NewId();  // used up by the font information
  m_font = std::make_unique<swf::DefineFont>(m_fontId);
  m_info = std::make_unique<swf::DefineFontInfo>(m_fontId, "Custom", 0x10);
}

CFlashGlyphTable::~CFlashGlyphTable() = default;

int CFlashGlyphTable::Find(std::int32_t character, std::u16string_view face, std::uint8_t style) const {
  for (std::size_t i = 0; i < m_glyphs.size(); ++i) {
    const CFlashGlyph& g = m_glyphs[i];
    if ((g.character & 0xFFFF) == (character & 0xFFFF) && g.style == style && g.face == face)
      return static_cast<int>(i);
  }
  return -1;
}

int CFlashGlyphTable::Add(std::int32_t character, const FlashTextRun& run) {
  const int found = Find(character, run.face, run.style);
  if (found >= 0) return found;
  CFlashGlyph glyph;
  glyph.character = character;
  glyph.color = run.color;
  glyph.size = run.size;
  glyph.face = run.face;
  glyph.end = run.end;
  glyph.charSet = run.charSet;
  glyph.style = run.style;
  glyph.BuildOutline(m_movie.FitScale());
  m_info->AddCode(static_cast<std::uint16_t>(character & 0xFFFF));
  m_font->AddGlyph(glyph.shape);
  m_glyphs.push_back(std::move(glyph));
  return static_cast<int>(m_glyphs.size() - 1);
}

std::int32_t CFlashGlyphTable::Advance(std::int32_t character, std::u16string_view face, std::uint8_t style) const {
  const int i = Find(character, face, style);
  return i < 0 ? 0 : m_glyphs[static_cast<std::size_t>(i)].advance;
}

void CFlashGlyphTable::AppendTo(swf::Stream& stream) {
  if (m_glyphs.empty() || !m_font) return;
  stream.Append(std::move(m_font));
  stream.Append(std::move(m_info));
}

// --- Text of an object ---------------------------------------------------------------

void CFlashObject::SetText(std::u16string_view text, std::vector<FlashTextRun> runs,
                           std::vector<FlashTextFragment> fragments) {
  m_text = mv::Utf16ToUtf8(text);
  m_hasText = true;
  m_textRuns = std::move(runs);
  m_textFragments = std::move(fragments);
  for (std::size_t i = 0; i < text.size() && text[i] != 0; ++i)
    Movie().Glyphs().Add(text[i], RunAt(m_textRuns, static_cast<std::int32_t>(i)));
}

void CFlashObject::DefineText() {
  if (!m_hasText) return;
  CFlashMovie& movie = Movie();
  swf::Stream& stream = Stream();
  CFlashGlyphTable& glyphs = movie.Glyphs();
  const std::u16string text = mv::Utf8ToUtf16(m_text);
  const double c = std::cos(m_angle), s = std::sin(m_angle);
  swf::Matrix matrix;
  matrix.hasScale = matrix.hasRotate = true;
  matrix.scaleX = matrix.scaleY = static_cast<std::int32_t>(c * 65536);
  matrix.rotateSkew0 = static_cast<std::int32_t>(s * 65536);
  matrix.rotateSkew1 = static_cast<std::int32_t>(-s * 65536);
  const swf::Rect bounds{0, static_cast<std::int32_t>((m_textBounds.xmax - m_textBounds.xmin + 1) / movie.AxisX()), 0,
                         static_cast<std::int32_t>((m_textBounds.ymax - m_textBounds.ymin + 1) / movie.AxisY())};
  const int glyphBits = std::max(1, swf::UnsignedBits(glyphs.Count() > 0 ? glyphs.Count() - 1 : 0));
  const auto length = static_cast<std::int32_t>(text.size());
  for (FlashTextFragment& fragment : m_textFragments) {
    auto tag = std::make_unique<swf::DefineText2>(stream.NewId(), bounds, matrix, glyphBits);
    const FlashTextRun& firstRun = RunAt(m_textRuns, fragment.first);
    swf::TextRecord record;
    record.fontId = glyphs.FontId();
    record.color = RunColor(firstRun);
    record.xOffset = 0;
    record.yOffset = 0;
    record.textHeight = static_cast<std::uint16_t>(firstRun.size * 24);
    std::int32_t width = 0;
    for (std::int32_t i = std::max(0, fragment.first); i < fragment.end && i < length; ++i) {
      const FlashTextRun& run = RunAt(m_textRuns, i);
      const int index = glyphs.Find(text[static_cast<std::size_t>(i)], run.face, run.style);
      if (index < 0) continue;
      const std::int32_t advance = glyphs.Advance(text[static_cast<std::size_t>(i)], run.face, run.style) * run.size / 45;
      record.glyphs.push_back({static_cast<std::uint32_t>(index), advance});
      width += advance;
    }
    tag->AddRecord(std::move(record));
    fragment.textId = stream.Append(std::move(tag)).Id();
    if (m_link.GetType() != 0 && m_link.GetButton() != nullptr) {
      const double h = firstRun.size * 24.0;
      const DoublePoint box[4] = {{0, 0}, {double(width), 0}, {double(width), h}, {0, h}};
      DoublePoint corners[4];
      for (int k = 0; k < 4; ++k) {
        corners[k] = box[k];
        corners[k].Rotate(m_angle);
        corners[k].Offset(movie.ToTwipsX(fragment.x), movie.ToTwipsY(fragment.y));
      }
      const std::uint16_t id = stream.Append(MakeRectangleShape(stream, corners, nullptr)).Id();
      m_link.GetButton()->AddRecord(id, false);
    }
  }
  if (m_hasTextBox) m_textBoxId = stream.Append(MakeRectangleShape(stream, m_textBoxCorners, &m_textBoxColor)).Id();
  auto sprite = std::make_unique<swf::DefineSprite>(stream.NewId());
  std::uint16_t depth = 1;
  for (const FlashTextFragment& fragment : m_textFragments) {
    auto place = std::make_unique<swf::PlaceObject2>();
    // One depth per fragment: fragments sharing a depth would replace each other.
    place->depth = depth++;
    place->characterId = static_cast<std::uint16_t>(fragment.textId);
    place->ratio = 0;
    swf::Matrix m;
    m.hasScale = true;
    m.scaleX = static_cast<std::int32_t>(movie.AxisX() * 65536);
    m.scaleY = static_cast<std::int32_t>(movie.AxisY() * 65536);
    m.translateX = movie.ToTwipsX(fragment.x);
    m.translateY = movie.ToTwipsY(fragment.y);
    place->matrix = m;
    sprite->Append(std::move(place));
  }
  m_textSpriteId = stream.Append(std::move(sprite)).Id();
}

void CFlashObject::PlaceText(std::int32_t x, std::int32_t y, int pass, bool move) {
  if (!m_hasText) return;
  const CFlashMovie& movie = Movie();
  const std::int32_t ox = pass == 1 ? movie.ToTwipsX(m_shadowDx) : 0;
  const std::int32_t oy = pass == 1 ? movie.ToTwipsY(m_shadowDy) : 0;
  std::optional<swf::CxFormWithAlpha> cx;
  if (pass == 1) {
    swf::CxFormWithAlpha shadow;
    shadow.hasMult = shadow.hasAdd = true;
    shadow.mult[0] = shadow.mult[1] = shadow.mult[2] = 0;
    shadow.mult[3] = m_alpha;
    const swf::Rgba c = ToRgba(m_shadowFill.color1);
    shadow.add[0] = c.r;
    shadow.add[1] = c.g;
    shadow.add[2] = c.b;
    cx = shadow;
  } else if (m_alpha != 256) {
    swf::CxFormWithAlpha alpha;
    alpha.hasMult = alpha.hasAdd = true;
    alpha.mult[3] = m_alpha;
    cx = alpha;
  }
  const auto placeOne = [&](std::uint16_t id, std::uint16_t depth) {
    auto place = std::make_unique<swf::PlaceObject2>();
    place->depth = depth;
    place->characterId = id;
    place->move = move;
    place->ratio = 0;
    place->matrix = swf::Matrix::Translation(x + ox, y + oy);
    place->colorTransform = cx;
    AppendTag(std::move(place));
  };
  // The shadow's text lies just under the main shape.
  placeOne(m_textSpriteId, PartDepth(pass == 1 ? ShapeSlot() + 1 : 0));
  if (pass == 0 && m_hasTextBox) placeOne(m_textBoxId, PartDepth(1));
  // The text's link buttons go where the text goes: placed on the main
  // timeline they would outlive the page they belong to.
  if (pass == 0)
    for (std::size_t j = 0; j < m_linkAreas.size(); ++j)
      if (const auto* button = m_linkAreas[j]->GetButton(); button != nullptr)
        AppendTag(button->MakePlacement(PartDepth(2 + static_cast<std::int32_t>(j))));
}

void CFlashObject::RemoveText() {
  if (!m_hasText) return;
  if (m_hasTextBox) AppendTag(std::make_unique<swf::RemoveObject>(m_textBoxId, PartDepth(1)));
  for (std::size_t j = 0; j < m_linkAreas.size(); ++j)
    if (const auto* button = m_linkAreas[j]->GetButton(); button != nullptr)
      AppendTag(std::make_unique<swf::RemoveObject>(button->Id(), PartDepth(2 + static_cast<std::int32_t>(j))));
  AppendTag(std::make_unique<swf::RemoveObject>(m_textSpriteId, PartDepth(0)));
}
