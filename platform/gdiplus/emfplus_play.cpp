// The EMF+ player: reads the records of the picture's EMF+ comments and
// replays them through the graphics calls, keeping the picture's own
// transforms, clip and saved states apart from the graphics' ones.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/byte_stream.h"
#include "platform/base/utf16.h"
#include "platform/gdi/emf_internal.h"
#include "platform/gdiplus/codecs_internal.h"
#include "platform/gdiplus/emfplus.h"
#include "platform/gdiplus/image_codecs.h"

namespace mv::gp::emfplus {

struct Player::Object {
  ObjectType type;
  std::unique_ptr<GpBrush> brush;
  std::unique_ptr<GpPen> pen;
  std::unique_ptr<GpPath> path;
  RegionPtr region;
  std::unique_ptr<GpBitmap> image;
  std::unique_ptr<GpFont> font;
  std::unique_ptr<GpStringFormat> format;
};

struct Player::Saved {
  std::uint32_t id;
  cairo_matrix_t world;
  Unit pageUnit;
  float pageScale;
  RegionPtr clip;
  GpGraphicsStateData modes;
};

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr size_t kMaxSaved = 4096;              // nested saved states kept
constexpr std::uint32_t kMaxPoints = 1u << 22;  // points in one path or record
constexpr std::uint32_t kMaxObjectBytes = 1u << 28;
constexpr int kMaxRegionDepth = 64;

bool Finite(double v) { return std::isfinite(v) && std::fabs(v) < 1e15; }

bool ReadMatrix(mv::LeReader& in, cairo_matrix_t* m) {
  double v[6];
  for (double& x : v) {
    x = in.F32();
    if (!Finite(x)) return false;
  }
  cairo_matrix_init(m, v[0], v[1], v[2], v[3], v[4], v[5]);
  return in.Ok();
}

bool ReadRect(mv::LeReader& in, bool shortCoords, RectF* r) {
  if (shortCoords) {
    *r = {REAL(in.I16()), REAL(in.I16()), REAL(in.I16()), REAL(in.I16())};
  } else {
    *r = {in.F32(), in.F32(), in.F32(), in.F32()};
  }
  return in.Ok() && Finite(r->X) && Finite(r->Y) && Finite(r->Width) && Finite(r->Height);
}

// One coordinate of a relative point: 7 bits signed, or with the top bit
// set, 15 bits signed over two bytes.
int RelativeValue(mv::LeReader& in) {
  const std::uint8_t b = in.U8();
  if (!(b & 0x80)) return (b & 0x40) ? int(b) - 0x80 : int(b);
  const int v = ((b & 0x7F) << 8) | in.U8();
  return (v & 0x4000) ? v - 0x8000 : v;
}

// count points in the form the flags give; false when the bytes run out.
bool ReadPoints(mv::LeReader& in, std::uint32_t count, std::uint32_t flags, bool relativeBit, bool shortBit,
                std::vector<PointF>* out) {
  if (count > kMaxPoints) return false;
  const bool relative = (flags & (relativeBit ? kFlagRelative : 0)) != 0;
  const bool shortCoords = (flags & (shortBit ? kFlagShortCoords : 0)) != 0;
  // Relative points take at least two bytes each.
  if (!in.Has(std::uint64_t(count) * (relative ? 2 : shortCoords ? 4 : 8))) return false;
  out->resize(count);
  double x = 0, y = 0;
  for (PointF& p : *out) {
    if (relative) {
      x += RelativeValue(in);
      y += RelativeValue(in);
      p = {REAL(x), REAL(y)};
    } else if (shortCoords) {
      p = {REAL(in.I16()), REAL(in.I16())};
    } else {
      p = {in.F32(), in.F32()};
      if (!Finite(p.X) || !Finite(p.Y)) return false;
    }
    if (!in.Ok()) return false;
  }
  return true;
}

bool Signed(mv::LeReader& in) { return (in.U32() & kSignatureMask) == (kVersion & kSignatureMask) && in.Ok(); }

std::unique_ptr<GpPath> ReadPath(mv::LeReader& in) {
  if (!Signed(in)) return nullptr;
  const std::uint32_t count = in.U32(), flags = in.U32();
  if (!in.Ok() || (flags & kPathRle)) return nullptr;
  std::vector<PointF> points;
  if (!ReadPoints(in, count, flags, true, true, &points)) return nullptr;
  if (!in.Has(count)) return nullptr;
  std::vector<BYTE> types(count);
  for (BYTE& t : types) t = in.U8();
  while (in.Offset() % 4 && !in.AtEnd()) in.U8();
  GpPath* path = nullptr;
  const FillMode mode = (flags & kPathWinding) ? FillModeWinding : FillModeAlternate;
  if (GdipCreatePath2(points.data(), types.data(), INT(count), mode, &path) != Ok) return nullptr;
  return std::unique_ptr<GpPath>(path);
}

std::vector<float> ReadFloats(mv::LeReader& in, std::uint32_t count) {
  if (!in.Has(std::uint64_t(count) * 4)) return {};
  std::vector<float> v(count);
  for (float& f : v) {
    f = in.F32();
    if (!Finite(f)) return {};
  }
  return v;
}

std::unique_ptr<GpBitmap> ReadImage(mv::LeReader& in, std::string* why) {
  if (!Signed(in)) return nullptr;
  const std::uint32_t type = in.U32();
  if (type != 1) {
    *why = "image kind " + std::to_string(type) + " is not played";
    return nullptr;
  }
  const std::int32_t width = in.I32(), height = in.I32(), stride = in.I32();
  const std::uint32_t format = in.U32(), dataType = in.U32();
  if (!in.Ok()) return nullptr;
  if (dataType == 1) {
    const Bytes data = in.Bytes(in.Remaining());
    GpBitmap* b = nullptr;
    if (mv::DecodeImage(data, &b) != Ok) return nullptr;
    return std::unique_ptr<GpBitmap>(b);
  }
  if (width <= 0 || height <= 0 || std::uint64_t(width) * std::uint64_t(height) > kMaxDecodedPixels) return nullptr;
  const bool known = format == std::uint32_t(PixelFormat32bppARGB) || format == std::uint32_t(PixelFormat32bppPARGB) ||
                     format == std::uint32_t(PixelFormat32bppRGB) || format == std::uint32_t(PixelFormat24bppRGB);
  if (!known) {
    *why = "pixel format " + std::to_string(format) + " is not played";
    return nullptr;
  }
  const std::uint64_t rowBytes = std::uint64_t(width) * (GetPixelFormatSize(Gdiplus::PixelFormat(format)) / 8);
  if (stride <= 0 || std::uint64_t(stride) < rowBytes || !in.Has(std::uint64_t(stride) * std::uint64_t(height)))
    return nullptr;
  const Bytes data = in.Bytes(size_t(stride) * size_t(height));
  std::vector<BYTE> copy(data.begin(), data.end());
  GpBitmap* b = nullptr;
  if (GdipCreateBitmapFromScan0(width, height, stride, Gdiplus::PixelFormat(format), copy.data(), &b) != Ok) return nullptr;
  return std::unique_ptr<GpBitmap>(b);
}

std::unique_ptr<GpBrush> ReadLinear(mv::LeReader& in) {
  const std::uint32_t flags = in.U32();
  const std::int32_t wrap = in.I32();
  RectF rect;
  if (!ReadRect(in, false, &rect)) return nullptr;
  const ARGB c0 = in.U32(), c1 = in.U32();
  in.U32();
  in.U32();
  cairo_matrix_t m = Identity();
  if ((flags & kBrushTransform) && !ReadMatrix(in, &m)) return nullptr;
  double x0 = rect.X, y0 = rect.Y, x1 = double(rect.X) + rect.Width, y1 = rect.Y;
  cairo_matrix_transform_point(&m, &x0, &y0);
  cairo_matrix_transform_point(&m, &x1, &y1);
  const PointF a{REAL(x0), REAL(y0)}, b{REAL(x1), REAL(y1)};
  GpLineGradient* brush = nullptr;
  if (!in.Ok() || GdipCreateLineBrush(&a, &b, c0, c1, WrapMode(std::clamp(wrap, 0, 4)), &brush) != Ok) return nullptr;
  std::unique_ptr<GpBrush> out(reinterpret_cast<GpBrush*>(brush));
  if (flags & kBrushPresetColors) {
    const std::uint32_t n = in.U32();
    const std::vector<float> positions = ReadFloats(in, n);
    if (!in.Has(std::uint64_t(n) * 4) || positions.size() != n) return nullptr;
    std::vector<ARGB> colors(n);
    for (ARGB& c : colors) c = in.U32();
    (void)GdipSetLinePresetBlend(brush, colors.data(), positions.data(), INT(n));
  } else if (flags & kBrushBlendH) {
    const std::uint32_t n = in.U32();
    const std::vector<float> positions = ReadFloats(in, n), factors = ReadFloats(in, n);
    if (positions.size() != n || factors.size() != n) return nullptr;
    (void)GdipSetLineBlend(brush, factors.data(), positions.data(), INT(n));
  }
  return in.Ok() ? std::move(out) : nullptr;
}

std::unique_ptr<GpBrush> ReadPathGradient(mv::LeReader& in) {
  const std::uint32_t flags = in.U32();
  const std::int32_t wrap = in.I32();
  const ARGB center = in.U32();
  PointF centerPoint{in.F32(), in.F32()};
  const std::uint32_t surroundCount = in.U32();
  if (!in.Ok() || !in.Has(std::uint64_t(surroundCount) * 4) || surroundCount > kMaxPoints) return nullptr;
  std::vector<ARGB> surround(surroundCount);
  for (ARGB& c : surround) c = in.U32();
  GpPathGradient* brush = nullptr;
  if (flags & kBrushPath) {
    const std::int32_t size = in.I32();
    if (size < 0 || !in.Has(std::uint64_t(size))) return nullptr;
    mv::LeReader sub(in.Bytes(size_t(size)));
    const std::unique_ptr<GpPath> path = ReadPath(sub);
    if (!path || GdipCreatePathGradientFromPath(path.get(), &brush) != Ok) return nullptr;
  } else {
    std::vector<PointF> points;
    if (!ReadPoints(in, in.U32(), 0, false, false, &points) ||
        GdipCreatePathGradient(points.data(), INT(points.size()), WrapModeClamp, &brush) != Ok)
      return nullptr;
  }
  std::unique_ptr<GpBrush> out(reinterpret_cast<GpBrush*>(brush));
  cairo_matrix_t m = Identity();
  if ((flags & kBrushTransform) && !ReadMatrix(in, &m)) return nullptr;
  // The brush keeps no transform of its own: it goes onto its geometry.
  Transform(brush->boundary, m);
  double cx = centerPoint.X, cy = centerPoint.Y;
  cairo_matrix_transform_point(&m, &cx, &cy);
  centerPoint = {REAL(cx), REAL(cy)};
  if (!Finite(cx) || !Finite(cy)) return nullptr;
  (void)GdipSetPathGradientCenterColor(brush, center);
  (void)GdipSetPathGradientCenterPoint(brush, &centerPoint);
  INT taken = INT(std::min<size_t>(surround.size(), brush->boundary.points.size()));
  if (taken > 0) (void)GdipSetPathGradientSurroundColorsWithCount(brush, surround.data(), &taken);
  (void)GdipSetPathGradientWrapMode(brush, WrapMode(std::clamp(wrap, 0, 4)));
  if (flags & kBrushPresetColors) {
    // Preset colours are not kept by our path gradients: skip them.
    const std::uint32_t n = in.U32();
    in.Skip(size_t(std::min<std::uint64_t>(std::uint64_t(n) * 8, in.Remaining() + 1)));
  } else if (flags & kBrushBlendH) {
    const std::uint32_t n = in.U32();
    const std::vector<float> positions = ReadFloats(in, n), factors = ReadFloats(in, n);
    if (positions.size() != n || factors.size() != n) return nullptr;
    (void)GdipSetPathGradientBlend(brush, factors.data(), positions.data(), INT(n));
  }
  if (flags & kBrushFocusScales) {
    const std::uint32_t n = in.U32();
    const float fx = in.F32(), fy = in.F32();
    if (n != 2 || !Finite(fx) || !Finite(fy)) return nullptr;
    (void)GdipSetPathGradientFocusScales(brush, fx, fy);
  }
  return in.Ok() ? std::move(out) : nullptr;
}

std::unique_ptr<GpBrush> ReadBrush(mv::LeReader& in, std::string* why) {
  if (!Signed(in)) return nullptr;
  const std::uint32_t type = in.U32();
  if (!in.Ok()) return nullptr;
  switch (type) {
    case BrushTypeSolidColor:
    case BrushTypeHatchFill: {
      // A hatch shows as its foreground colour.
      if (type == BrushTypeHatchFill) in.U32();
      const ARGB c = in.U32();
      GpSolidFill* b = nullptr;
      if (!in.Ok() || GdipCreateSolidFill(c, &b) != Ok) return nullptr;
      return std::unique_ptr<GpBrush>(reinterpret_cast<GpBrush*>(b));
    }
    case BrushTypeLinearGradient: return ReadLinear(in);
    case BrushTypePathGradient: return ReadPathGradient(in);
    case BrushTypeTextureFill: {
      const std::uint32_t flags = in.U32();
      const std::int32_t wrap = in.I32();
      GpMatrix m;
      if ((flags & kBrushTransform) && !ReadMatrix(in, &m.m)) return nullptr;
      std::unique_ptr<GpBitmap> image = ReadImage(in, why);
      GpTexture* t = nullptr;
      if (!image || GdipCreateTexture(reinterpret_cast<GpImage*>(image.get()), WrapMode(std::clamp(wrap, 0, 4)),
                                      &t) != Ok)
        return nullptr;
      std::unique_ptr<GpBrush> out(reinterpret_cast<GpBrush*>(t));
      if (flags & kBrushTransform) (void)GdipSetTextureTransform(t, &m);
      return out;
    }
    default: *why = "brush kind " + std::to_string(type) + " is unknown"; return nullptr;
  }
}

std::unique_ptr<GpPen> ReadPen(mv::LeReader& in, std::string* why) {
  if (!Signed(in)) return nullptr;
  in.U32();  // pen kind, always 0
  const std::uint32_t flags = in.U32(), unit = in.U32();
  const float width = in.F32();
  if (!in.Ok() || !Finite(width) || width < 0 || unit > UnitMillimeter) return nullptr;
  auto pen = std::make_unique<GpPen>();
  pen->width = width;
  pen->unit = Unit(unit);
  cairo_matrix_t ignored;
  if ((flags & kPenTransform) && !ReadMatrix(in, &ignored)) return nullptr;
  auto cap = [&](std::int32_t v) {
    const bool known = (v >= LineCapFlat && v <= LineCapTriangle) || (v >= LineCapNoAnchor && v <= LineCapArrowAnchor);
    return known ? LineCap(v) : LineCapFlat;
  };
  if (flags & kPenStartCap) pen->startCap = cap(in.I32());
  if (flags & kPenEndCap) pen->endCap = cap(in.I32());
  if (flags & kPenJoin) pen->join = LineJoin(std::min<std::uint32_t>(in.U32(), LineJoinMiterClipped));
  if (flags & kPenMiterLimit) {
    const float limit = in.F32();
    if (Finite(limit) && limit >= 1) pen->miterLimit = limit;
  }
  if (flags & kPenLineStyle) pen->dashStyle = DashStyle(std::clamp(in.I32(), 0, int(DashStyleCustom)));
  if (flags & kPenDashCap) {
    const std::int32_t c = in.I32();
    pen->dashCap = c == DashCapRound || c == DashCapTriangle ? DashCap(c) : DashCapFlat;
  }
  if (flags & kPenDashOffset) {
    const float offset = in.F32();
    if (Finite(offset)) pen->dashOffset = offset;
  }
  if (flags & kPenDashArray) {
    const std::uint32_t n = in.U32();
    const std::vector<float> dashes = ReadFloats(in, n);
    if (dashes.size() != n || n > 1024) return nullptr;
    if (!dashes.empty() && std::all_of(dashes.begin(), dashes.end(), [](float d) { return d > 0; }))
      pen->dashArray = dashes;
    else if (pen->dashStyle == DashStyleCustom)
      pen->dashStyle = DashStyleSolid;
  }
  if (pen->dashStyle == DashStyleCustom && pen->dashArray.empty()) pen->dashStyle = DashStyleSolid;
  if (flags & kPenAlignment) in.I32();
  if (flags & kPenCompound) {
    const std::uint32_t n = in.U32();
    if (!in.Has(std::uint64_t(n) * 4)) return nullptr;
    in.Skip(size_t(n) * 4);
  }
  for (std::uint32_t custom : {kPenCustomStartCap, kPenCustomEndCap}) {
    if (!(flags & custom)) continue;
    const std::uint32_t n = in.U32();
    if (!in.Has(n)) return nullptr;
    in.Skip(n);
  }
  if (!in.Ok()) return nullptr;
  std::unique_ptr<GpBrush> brush = ReadBrush(in, why);
  if (!brush) return nullptr;
  if (brush->Type() == BrushTypeSolidColor) pen->color = static_cast<GpSolidFill&>(*brush).color;
  else pen->brush = std::move(brush);
  return pen;
}

std::unique_ptr<GpFont> ReadFont(mv::LeReader& in) {
  if (!Signed(in)) return nullptr;
  const float size = in.F32();
  const std::uint32_t unit = in.U32();
  const std::int32_t style = in.I32();
  in.U32();
  const std::uint32_t length = in.U32();
  if (!in.Ok() || !Finite(size) || !(size > 0) || unit > UnitMillimeter || length > 1024 ||
      !in.Has(std::uint64_t(length) * 2))
    return nullptr;
  const std::u16string name = in.Utf16(length);
  auto font = std::make_unique<GpFont>();
  font->family = name.empty() ? std::string("sans-serif") : mv::Utf16ToUtf8(name);
  font->size = size;
  font->unit = Unit(unit);
  font->style = style & (FontStyleBold | FontStyleItalic | FontStyleUnderline | FontStyleStrikeout);
  return font;
}

std::unique_ptr<GpStringFormat> ReadFormat(mv::LeReader& in) {
  if (!Signed(in)) return nullptr;
  auto f = std::make_unique<GpStringFormat>();
  f->flags = INT(in.U32());
  in.U32();  // language
  f->align = StringAlignment(std::min<std::uint32_t>(in.U32(), StringAlignmentFar));
  f->lineAlign = StringAlignment(std::min<std::uint32_t>(in.U32(), StringAlignmentFar));
  in.U32();  // digit substitution
  in.U32();  // digit language
  const float firstTab = in.F32();
  in.I32();  // hot-key prefix
  const float leading = in.F32(), trailing = in.F32();
  in.F32();  // tracking
  f->trimming = StringTrimming(std::min<std::uint32_t>(in.U32(), StringTrimmingEllipsisPath));
  const std::int32_t tabs = in.I32();
  in.I32();  // character ranges
  if (!in.Ok() || tabs < 0 || tabs > 1024) return nullptr;
  f->typographic = !(leading > 1.0f / 12) && !(trailing > 1.0f / 12);
  if (tabs > 0) {
    std::vector<float> stops = ReadFloats(in, std::uint32_t(tabs));
    if (stops.size() == size_t(tabs) && std::all_of(stops.begin(), stops.end(), [](float v) { return v >= 0; })) {
      f->tabStops = std::move(stops);
      f->firstTabOffset = Finite(firstTab) ? firstTab : 0;
    }
  }
  return f;
}

RegionPtr ReadRegionNode(mv::LeReader& in, int depth, int* budget) {
  if (depth > kMaxRegionDepth || --*budget < 0) return nullptr;
  const std::uint32_t type = in.U32();
  if (!in.Ok()) return nullptr;
  switch (type) {
    case kNodeEmpty: return MakeRegion(RegionNode::Empty);
    case kNodeInfinite: return MakeRegion(RegionNode::Infinite);
    case kNodeRect: {
      RectF r;
      if (!ReadRect(in, false, &r)) return nullptr;
      if (!(r.Width > 0) || !(r.Height > 0)) return MakeRegion(RegionNode::Empty);
      return MakeRegion(RectanglePath(r.X, r.Y, r.Width, r.Height));
    }
    case kNodePath: {
      const std::int32_t size = in.I32();
      if (size < 0 || !in.Has(std::uint64_t(size))) return nullptr;
      mv::LeReader sub(in.Bytes(size_t(size)));
      std::unique_ptr<GpPath> path = ReadPath(sub);
      return path ? MakeRegion(path->data) : nullptr;
    }
    default:
      if (type < CombineModeIntersect || type > CombineModeComplement) return nullptr;
      RegionPtr left = ReadRegionNode(in, depth + 1, budget);
      if (!left) return nullptr;
      RegionPtr right = ReadRegionNode(in, depth + 1, budget);
      if (!right) return nullptr;
      return CombineRegions(left, right, CombineMode(type));
  }
}

RegionPtr ReadRegion(mv::LeReader& in) {
  if (!Signed(in)) return nullptr;
  const std::uint32_t children = in.U32();
  if (!in.Ok() || children > (1u << 16)) return nullptr;
  int budget = int(children) + 1;
  return ReadRegionNode(in, 0, &budget);
}

// The EMF+ page transform: page units -> picture pixels.
cairo_matrix_t PageScale(Unit unit, float scale, double dpiX, double dpiY, bool printer) {
  auto perInch = [&](double dpi) {
    if (unit == UnitDisplay) return printer ? 100.0 : dpi;
    return UnitsPerInch(unit, dpi);
  };
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, scale * dpiX / perInch(dpiX), scale * dpiY / perInch(dpiY));
  return m;
}

}  // namespace

Player::Player(GpGraphics& g, const cairo_matrix_t& pictureToWorld, const double frame[4])
    : m_g(g), m_entry(g.state), m_base(Combined(pictureToWorld, g.state.world)) {
  m_objects.resize(kSlots);
  m_frame = TransformedRegion(MakeRegion(RectanglePath(frame[0], frame[1], frame[2], frame[3])),
                              Combined(m_base, g.PageMatrix()));
}

Player::~Player() {
  m_g.state = m_entry;
  m_g.ClipChanged();
}

void Player::Problem(const std::string& what) {
  if (m_problems.size() < 100) m_problems.push_back("EMF+ record in the comment at offset " + std::to_string(m_offset) + ": " + what);
}

bool Player::Filter(std::uint32_t type, std::span<const std::uint8_t> record) {
  if (type == mv::gdi::EMR_GDICOMMENT && record.size() >= 16) {
    mv::LeReader in(record);
    in.Skip(8);
    const std::uint32_t size = in.U32(), id = in.U32();
    if (in.Ok() && id == kCommentId && size >= 4 && size - 4 <= in.Remaining()) {
      m_offset = 0;
      Records(in.Bytes(size - 4));
      return false;
    }
    return true;
  }
  if (type == mv::gdi::EMR_HEADER || type == mv::gdi::EMR_EOF) return true;
  const bool plays = !m_plus || (m_gdi && !m_ended);
  if (plays) OpenGdiSection();
  return plays;
}

void Player::OpenGdiSection() {
  if (m_gdiOpen) return;
  if (Writer* w = PlusWriter(m_g)) w->GetDC(m_g);
  m_gdiOpen = true;
}

void Player::Records(std::span<const std::uint8_t> data) {
  size_t at = 0;
  while (at + 12 <= data.size()) {
    mv::LeReader in(data.subspan(at, 12));
    const std::uint16_t type = in.U16(), flags = in.U16();
    const std::uint32_t size = in.U32(), dataSize = in.U32();
    m_offset = at;
    if (size < 12 || size > data.size() - at || dataSize > size - 12) {
      Problem("size " + std::to_string(size) + " does not fit its comment");
      return;
    }
    if (type == kHeader) {
      m_plus = true;
    } else if (!m_plus) {
      Problem("records before the EMF+ header");
      return;
    }
    if (m_ended) return;
    m_gdi = false;
    m_gdiOpen = false;  // what plays now may write EMF+ records
    Play(type, flags, data.subspan(at + 12, dataSize));
    at += size;
  }
  if (at != data.size()) Problem("a record is cut short");
}

bool Player::Apply() {
  const cairo_matrix_t page = PageScale(m_pageUnit, m_pageScale, m_dpiX, m_dpiY, m_printer);
  const cairo_matrix_t world = Combined(Combined(m_world, page), m_base);
  if (!IsFiniteMatrix(world) || !IsInvertible(world)) return false;
  m_g.state.world = world;
  RegionPtr clip = m_entry.clip;
  if (m_clip) clip = clip ? CombineRegions(clip, m_clip, CombineModeIntersect) : m_clip;
  if (clip != m_g.state.clip) {
    m_g.state.clip = clip;
    m_g.ClipChanged();
  }
  return true;
}

void Player::CombineClip(const RegionPtr& world, int mode) {
  if (mode < CombineModeReplace || mode > CombineModeComplement) {
    Problem("combine mode " + std::to_string(mode) + " is unknown");
    return;
  }
  if (!Apply()) return;
  const RegionPtr device = TransformedRegion(world, m_g.WorldToDevice());
  const RegionPtr current = m_clip ? m_clip : MakeRegion(RegionNode::Infinite);
  RegionPtr next = CombineRegions(current, device, CombineMode(mode));
  m_clip = next->kind == RegionNode::Infinite ? nullptr : next;
}

void Player::DefineObject(std::uint16_t flags, std::span<const std::uint8_t> data) {
  const int slot = flags & 0xFF;
  const auto type = ObjectType((flags >> 8) & 0x7F);
  if (slot >= kSlots) {
    Problem("object slot " + std::to_string(slot) + " is out of range");
    return;
  }
  std::span<const std::uint8_t> bytes = data;
  if (flags & kFlagContinued) {
    mv::LeReader in(data);
    const std::uint32_t total = in.U32();
    if (!in.Ok() || total > kMaxObjectBytes) {
      Problem("object chunk without a valid total size");
      m_chunkSlot = -1;
      return;
    }
    if (m_chunkSlot != slot || m_chunkFlags != (flags & 0x7FFF) || m_chunkTotal != total) {
      m_chunk.clear();
      m_chunkSlot = slot;
      m_chunkFlags = flags & 0x7FFF;
      m_chunkTotal = total;
    }
    const Bytes piece = data.subspan(4);
    if (m_chunk.size() + piece.size() > total) {
      Problem("object chunks exceed their total size");
      m_chunkSlot = -1;
      m_chunk.clear();
      return;
    }
    m_chunk.insert(m_chunk.end(), piece.begin(), piece.end());
    return;
  }
  std::vector<std::uint8_t> whole;
  if (m_chunkSlot == slot && m_chunkFlags == flags) {
    // The last chunk of a gathered object.
    whole = std::move(m_chunk);
    whole.insert(whole.end(), data.begin(), data.end());
    bytes = whole;
    if (whole.size() != m_chunkTotal) {
      Problem("object chunks do not add up to their total size");
      m_chunkSlot = -1;
      m_chunk.clear();
      m_objects[size_t(slot)].reset();
      return;
    }
  }
  m_chunkSlot = -1;
  m_chunk.clear();

  auto object = std::make_unique<Object>();
  object->type = type;
  mv::LeReader in(bytes);
  std::string why;
  bool ok = false;
  switch (type) {
    case kBrushObject: ok = (object->brush = ReadBrush(in, &why)) != nullptr; break;
    case kPenObject: ok = (object->pen = ReadPen(in, &why)) != nullptr; break;
    case kPathObject: ok = (object->path = ReadPath(in)) != nullptr; break;
    case kRegionObject: ok = (object->region = ReadRegion(in)) != nullptr; break;
    case kImageObject: ok = (object->image = ReadImage(in, &why)) != nullptr; break;
    case kFontObject: ok = (object->font = ReadFont(in)) != nullptr; break;
    case kFormatObject: ok = (object->format = ReadFormat(in)) != nullptr; break;
    default: why = "object kind " + std::to_string(int(type)) + " is not played"; break;
  }
  if (!ok) {
    Problem(why.empty() ? "object of kind " + std::to_string(int(type)) + " is damaged" : why);
    m_objects[size_t(slot)].reset();
    return;
  }
  m_objects[size_t(slot)] = std::move(object);
}

void Player::Play(std::uint16_t type, std::uint16_t flags, std::span<const std::uint8_t> data) {
  mv::LeReader in(data);
  auto object = [&](int slot, ObjectType kind) -> Object* {
    Object* o = slot < kSlots ? m_objects[size_t(slot)].get() : nullptr;
    if (!o || o->type != kind) {
      Problem("slot " + std::to_string(slot) + " holds no object of kind " + std::to_string(int(kind)));
      return nullptr;
    }
    return o;
  };
  // The brush of a fill record: a colour or a brush object.
  std::unique_ptr<GpBrush> colour;
  auto brush = [&](std::uint32_t field) -> GpBrush* {
    if (flags & kFlagColor) {
      auto solid = std::make_unique<GpSolidFill>();
      solid->color = field;
      colour = std::move(solid);
      return colour.get();
    }
    Object* o = object(int(std::min<std::uint32_t>(field, 0xFFFF)), kBrushObject);
    return o ? o->brush.get() : nullptr;
  };
  auto damaged = [&] { Problem("record type " + std::to_string(type) + " is damaged"); };
  GpGraphics* g = &m_g;
  ++m_played;
  switch (type) {
    case kHeader: {
      Signed(in);
      const std::uint32_t emfPlusFlags = in.U32(), dpiX = in.U32(), dpiY = in.U32();
      if (!in.Ok()) return damaged();
      m_printer = !(emfPlusFlags & 1);
      if (dpiX > 0 && dpiX < 100000) m_dpiX = float(dpiX);
      if (dpiY > 0 && dpiY < 100000) m_dpiY = float(dpiY);
      return;
    }
    case kEndOfFile: m_ended = true; return;
    case kGetDC: m_gdi = true; return;
    case kComment: case kSetRenderingOrigin: case kSetTextContrast: case kSetCompositingQuality: return;
    case kObject: DefineObject(flags, data); return;
    case kSetAntiAliasMode: {
      const int mode = (flags >> 1) & 0x7F;
      m_g.state.smoothing = mode >= SmoothingModeDefault && mode <= SmoothingModeAntiAlias8x8
                                ? SmoothingMode(mode)
                                : (flags & 1) ? SmoothingModeAntiAlias : SmoothingModeNone;
      return;
    }
    case kSetTextRenderingHint:
      if (flags <= TextRenderingHintClearTypeGridFit) m_g.state.textHint = TextRenderingHint(flags);
      return;
    case kSetInterpolationMode:
      if (flags <= InterpolationModeHighQualityBicubic) m_g.state.interpolation = InterpolationMode(flags);
      return;
    case kSetPixelOffsetMode:
      if (flags <= PixelOffsetModeHalf && m_g.state.pixelOffset != PixelOffsetMode(flags)) {
        m_g.state.pixelOffset = PixelOffsetMode(flags);
        m_g.ClipChanged();  // the clip mask sits on the pixel grid
      }
      return;
    case kSetCompositingMode:
      if (flags <= CompositingModeSourceCopy) m_g.state.compositing = CompositingMode(flags);
      return;
    case kSetWorldTransform: {
      cairo_matrix_t m;
      if (!ReadMatrix(in, &m) || !IsInvertible(m)) return damaged();
      m_world = m;
      return;
    }
    case kResetWorldTransform: m_world = Identity(); return;
    case kMultiplyWorldTransform: case kTranslateWorldTransform: case kScaleWorldTransform:
    case kRotateWorldTransform: {
      cairo_matrix_t m;
      if (type == kMultiplyWorldTransform) {
        if (!ReadMatrix(in, &m)) return damaged();
      } else if (type == kRotateWorldTransform) {
        const float degrees = in.F32();
        if (!in.Ok() || !Finite(degrees)) return damaged();
        cairo_matrix_init_rotate(&m, double(degrees) * M_PI / 180.0);
      } else {
        const float a = in.F32(), b = in.F32();
        if (!in.Ok() || !Finite(a) || !Finite(b)) return damaged();
        if (type == kTranslateWorldTransform) cairo_matrix_init_translate(&m, a, b);
        else cairo_matrix_init_scale(&m, a, b);
      }
      cairo_matrix_t next = m_world;
      MultiplyInPlace(next, m, (flags & kFlagAppend) ? MatrixOrderAppend : MatrixOrderPrepend);
      if (!IsInvertible(next)) return damaged();
      m_world = next;
      return;
    }
    case kSetPageTransform: {
      const float scale = in.F32();
      if (!in.Ok() || !Finite(scale) || !(scale > 0) || flags > UnitMillimeter) return damaged();
      m_pageUnit = flags == UnitWorld ? UnitPixel : Unit(flags);
      m_pageScale = scale;
      return;
    }
    case kSave: case kBeginContainerNoParams: {
      const std::uint32_t id = in.U32();
      if (!in.Ok()) return damaged();
      if (m_saved.size() >= kMaxSaved) return Problem("too many saved states");
      m_saved.push_back({id, m_world, m_pageUnit, m_pageScale, m_clip, m_g.state});
      if (type == kBeginContainerNoParams) m_world = Identity();
      return;
    }
    case kRestore: case kEndContainer: {
      const std::uint32_t id = in.U32();
      if (!in.Ok()) return damaged();
      auto it = std::find_if(m_saved.rbegin(), m_saved.rend(), [id](const Saved& s) { return s.id == id; });
      if (it == m_saved.rend()) return;  // unknown or already restored: as the graphics does
      const Saved& s = *it;
      m_world = s.world;
      m_pageUnit = s.pageUnit;
      m_pageScale = s.pageScale;
      m_clip = s.clip;
      m_g.state.smoothing = s.modes.smoothing;
      m_g.state.textHint = s.modes.textHint;
      m_g.state.interpolation = s.modes.interpolation;
      m_g.state.pixelOffset = s.modes.pixelOffset;
      m_g.ClipChanged();
      m_g.state.compositing = s.modes.compositing;
      m_saved.erase(std::prev(it.base()), m_saved.end());
      return;
    }
    case kResetClip: m_clip = nullptr; return;
    case kSetClipRect: {
      RectF r;
      if (!ReadRect(in, false, &r)) return damaged();
      const bool empty = !(r.Width > 0) || !(r.Height > 0);
      CombineClip(empty ? MakeRegion(RegionNode::Empty) : MakeRegion(RectanglePath(r.X, r.Y, r.Width, r.Height)),
                  (flags >> 8) & 0xF);
      return;
    }
    case kSetClipPath: {
      Object* o = object(flags & 0xFF, kPathObject);
      if (o) CombineClip(MakeRegion(o->path->data), (flags >> 8) & 0xF);
      return;
    }
    case kSetClipRegion: {
      Object* o = object(flags & 0xFF, kRegionObject);
      if (o) CombineClip(o->region, (flags >> 8) & 0xF);
      return;
    }
    case kOffsetClip: {
      const float dx = in.F32(), dy = in.F32();
      if (!in.Ok() || !Finite(dx) || !Finite(dy)) return damaged();
      if (!m_clip || !Apply()) return;
      const cairo_matrix_t toDevice = m_g.WorldToDevice();
      double vx = dx, vy = dy;
      cairo_matrix_transform_distance(&toDevice, &vx, &vy);
      cairo_matrix_t shift;
      cairo_matrix_init_translate(&shift, vx, vy);
      m_clip = TransformedRegion(m_clip, shift);
      return;
    }
    default: break;
  }

  // Drawing records.
  if (!Apply()) return;
  switch (type) {
    case kClear: {
      const ARGB c = in.U32();
      if (!in.Ok()) return damaged();
      // Clearing covers the picture's frame, not the whole graphics.
      const RegionPtr clip = m_g.state.clip;
      m_g.state.clip = clip ? CombineRegions(clip, m_frame, CombineModeIntersect) : m_frame;
      m_g.ClipChanged();
      (void)GdipGraphicsClear(g, c);
      m_g.state.clip = clip;
      m_g.ClipChanged();
      return;
    }
    case kFillRects: case kDrawRects: {
      GpBrush* b = nullptr;
      GpPen* p = nullptr;
      if (type == kFillRects) {
        b = brush(in.U32());
      } else {
        Object* o = object(flags & 0xFF, kPenObject);
        p = o ? o->pen.get() : nullptr;
      }
      const std::uint32_t count = in.U32();
      if (!in.Ok()) return damaged();
      if (!b && !p) return;
      if (!in.Has(std::uint64_t(count) * ((flags & kFlagShortCoords) ? 8 : 16))) return damaged();
      for (std::uint32_t i = 0; i < count; ++i) {
        RectF r;
        if (!ReadRect(in, (flags & kFlagShortCoords) != 0, &r)) return damaged();
        if (b) (void)GdipFillRectangle(g, b, r.X, r.Y, r.Width, r.Height);
        else (void)GdipDrawRectangle(g, p, r.X, r.Y, r.Width, r.Height);
      }
      return;
    }
    case kFillPolygon: {
      GpBrush* b = brush(in.U32());
      const std::uint32_t count = in.U32();
      std::vector<PointF> points;
      if (!in.Ok() || !ReadPoints(in, count, flags, true, true, &points)) return damaged();
      if (b && count >= 3) (void)GdipFillPolygon(g, b, points.data(), INT(count), FillModeAlternate);
      return;
    }
    case kDrawLines: case kDrawBeziers: {
      Object* o = object(flags & 0xFF, kPenObject);
      const std::uint32_t count = in.U32();
      std::vector<PointF> points;
      if (!in.Ok() || !ReadPoints(in, count, flags, true, true, &points)) return damaged();
      if (!o || count < 2) return;
      if (type == kDrawBeziers) {
        GpPath path;
        if (GdipAddPathBeziers(&path, points.data(), INT(count)) == Ok) (void)GdipDrawPath(g, o->pen.get(), &path);
      } else if (flags & kFlagClosed) {
        (void)GdipDrawPolygon(g, o->pen.get(), points.data(), INT(count));
      } else {
        (void)GdipDrawLines(g, o->pen.get(), points.data(), INT(count));
      }
      return;
    }
    case kFillEllipse: case kFillPie: {
      float start = 0, sweep = 360;
      GpBrush* b = brush(in.U32());
      if (type == kFillPie) {
        start = in.F32();
        sweep = in.F32();
      }
      RectF r;
      if (!ReadRect(in, (flags & kFlagShortCoords) != 0, &r) || !Finite(start) || !Finite(sweep)) return damaged();
      if (!b) return;
      if (type == kFillEllipse) {
        (void)GdipFillEllipse(g, b, r.X, r.Y, r.Width, r.Height);
        return;
      }
      GpPath path;
      const float cx = r.X + r.Width / 2, cy = r.Y + r.Height / 2;
      (void)GdipAddPathLine(&path, cx, cy, cx, cy);
      if (GdipAddPathArc(&path, r.X, r.Y, r.Width, r.Height, start, sweep) == Ok) {
        (void)GdipClosePathFigure(&path);
        (void)GdipFillPath(g, b, &path);
      }
      return;
    }
    case kDrawEllipse: case kDrawPie: case kDrawArc: {
      Object* o = object(flags & 0xFF, kPenObject);
      float start = 0, sweep = 360;
      if (type != kDrawEllipse) {
        start = in.F32();
        sweep = in.F32();
      }
      RectF r;
      if (!ReadRect(in, (flags & kFlagShortCoords) != 0, &r) || !Finite(start) || !Finite(sweep)) return damaged();
      if (!o) return;
      if (type == kDrawEllipse) {
        (void)GdipDrawEllipse(g, o->pen.get(), r.X, r.Y, r.Width, r.Height);
        return;
      }
      GpPath path;
      const float cx = r.X + r.Width / 2, cy = r.Y + r.Height / 2;
      if (type == kDrawPie) (void)GdipAddPathLine(&path, cx, cy, cx, cy);
      if (GdipAddPathArc(&path, r.X, r.Y, r.Width, r.Height, start, sweep) == Ok) {
        if (type == kDrawPie) (void)GdipClosePathFigure(&path);
        (void)GdipDrawPath(g, o->pen.get(), &path);
      }
      return;
    }
    case kFillRegion: {
      GpBrush* b = brush(in.U32());
      Object* o = object(flags & 0xFF, kRegionObject);
      if (!in.Ok()) return damaged();
      if (b && o) {
        GpRegion region;
        region.node = o->region;
        (void)GdipFillRegion(g, b, &region);
      }
      return;
    }
    case kFillPath: {
      GpBrush* b = brush(in.U32());
      Object* o = object(flags & 0xFF, kPathObject);
      if (!in.Ok()) return damaged();
      if (b && o) (void)GdipFillPath(g, b, o->path.get());
      return;
    }
    case kDrawPath: {
      const std::uint32_t penSlot = in.U32();
      if (!in.Ok()) return damaged();
      Object* path = object(flags & 0xFF, kPathObject);
      Object* pen = object(int(std::min<std::uint32_t>(penSlot, 0xFFFF)), kPenObject);
      if (path && pen) (void)GdipDrawPath(g, pen->pen.get(), path->path.get());
      return;
    }
    case kDrawImage: case kDrawImagePoints: {
      Object* o = object(flags & 0xFF, kImageObject);
      in.U32();  // image attributes: not played
      const std::int32_t unit = in.I32();
      RectF src;
      if (!ReadRect(in, false, &src)) return damaged();
      PointF dst[3];
      if (type == kDrawImage) {
        RectF r;
        if (!ReadRect(in, (flags & kFlagShortCoords) != 0, &r)) return damaged();
        dst[0] = {r.X, r.Y};
        dst[1] = {r.X + r.Width, r.Y};
        dst[2] = {r.X, r.Y + r.Height};
      } else {
        const std::uint32_t count = in.U32();
        std::vector<PointF> points;
        if (!in.Ok() || count != 3 || !ReadPoints(in, count, flags, true, true, &points)) return damaged();
        std::copy(points.begin(), points.end(), dst);
      }
      if (!o) return;
      if (unit != UnitPixel) Problem("image source unit " + std::to_string(unit) + " taken as pixels");
      // Only the part of the source inside the image is drawn.
      const double w = o->image->width, h = o->image->height;
      if (!(src.Width > 0) || !(src.Height > 0) || src.X < 0 || src.Y < 0 || src.X + src.Width > w + 0.5 ||
          src.Y + src.Height > h + 0.5)
        return damaged();
      (void)DrawImageOnto(g, reinterpret_cast<GpImage*>(o->image.get()), dst, src.X, src.Y,
                          std::min<double>(src.Width, w - src.X), std::min<double>(src.Height, h - src.Y));
      return;
    }
    case kDrawString: {
      GpBrush* b = brush(in.U32());
      const std::uint32_t formatSlot = in.U32(), length = in.U32();
      RectF layout;
      if (!ReadRect(in, false, &layout) || length > (1u << 20) || !in.Has(std::uint64_t(length) * 2))
        return damaged();
      const std::u16string text = in.Utf16(length);
      Object* font = object(flags & 0xFF, kFontObject);
      // A format slot that holds no format: the default format.
      Object* format = formatSlot < kSlots ? m_objects[formatSlot].get() : nullptr;
      if (format && format->type != kFormatObject) format = nullptr;
      if (b && font)
        (void)GdipDrawString(g, text.c_str(), INT(text.size()), font->font.get(), &layout,
                             format ? format->format.get() : nullptr, b);
      return;
    }
    default:
      --m_played;
      Problem("record type " + std::to_string(type) + " is not played");
      return;
  }
}

}  // namespace mv::gp::emfplus
