// Internals of the drawing layer shared by its source files; not part of the
// API. Objects live in one handle table; device contexts keep their state
// here and draw through a Device (raster pixels or a vector Cairo context).
#pragma once

#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_cairo.h"

namespace mv::gdi {

using ::mv::PixelFormat;

// ---------------------------------------------------------------- regions
// A pixman region with value semantics, in device pixels.
class Region {
 public:
  Region() { pixman_region32_init(&m_rgn); }
  explicit Region(const RECT& r);
  Region(const Region& o) {
    pixman_region32_init(&m_rgn);
    pixman_region32_copy(&m_rgn, const_cast<pixman_region32_t*>(&o.m_rgn));
  }
  Region& operator=(const Region& o) {
    if (this != &o) pixman_region32_copy(&m_rgn, const_cast<pixman_region32_t*>(&o.m_rgn));
    return *this;
  }
  ~Region() { pixman_region32_fini(&m_rgn); }

  pixman_region32_t* Raw() { return &m_rgn; }
  const pixman_region32_t* Raw() const { return &m_rgn; }
  bool Empty() const { return !pixman_region32_not_empty(const_cast<pixman_region32_t*>(&m_rgn)); }
  RECT Box() const;
  int Type() const;  // NULLREGION, SIMPLEREGION, COMPLEXREGION
  int RectCount() const { return pixman_region32_n_rects(const_cast<pixman_region32_t*>(&m_rgn)); }
  const pixman_box32_t* Rects(int* n) const {
    return pixman_region32_rectangles(const_cast<pixman_region32_t*>(&m_rgn), n);
  }
  void SetRect(const RECT& r);
  void Intersect(const Region& o);
  void Union(const Region& o);
  void Subtract(const Region& o);
  void Xor(const Region& o);
  void Translate(int dx, int dy) { pixman_region32_translate(&m_rgn, dx, dy); }
  // How the rectangle lies against the region: wholly inside
  // (PIXMAN_REGION_IN), wholly outside (PIXMAN_REGION_OUT) or across an edge.
  pixman_region_overlap_t Overlap(const RECT& r) const {
    pixman_box32_t box{r.left, r.top, r.right, r.bottom};
    return pixman_region32_contains_rectangle(const_cast<pixman_region32_t*>(&m_rgn), &box);
  }
  bool Contains(int x, int y) const {
    return pixman_region32_contains_point(const_cast<pixman_region32_t*>(&m_rgn), x, y, nullptr);
  }

 private:
  pixman_region32_t m_rgn;
};

// Coordinates are clamped to this range before they reach pixman or Cairo,
// so huge values give huge-but-finite figures instead of overflow.
constexpr double kCoordLimit = 1 << 26;
// In line: every point a figure rounds passes through it.
inline double ClampCoord(double v) { return std::isnan(v) ? 0 : std::clamp(v, -kCoordLimit, kCoordLimit); }
LONG ClampLong(double v);

// A device-space path: figures of points (doubles); Béziers are flattened
// before they get here.
struct DPoint {
  double x;
  double y;
};
struct Figure {
  std::vector<DPoint> points;
  bool closed = false;
};
using DevPath = std::vector<Figure>;

// Region from device-space polygons with the given fill mode, each pixel
// sampled at its integer device point.
// Rows and columns outside `limit` (when given) are not produced.
Region RegionFromPath(const DevPath& path, int fillMode, const RECT* limit = nullptr);

// ---------------------------------------------------------------- objects
enum class Kind : std::uint8_t { kPen, kBrush, kFont, kBitmap, kRegion, kDC, kPalette, kMetafile };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;  // never deleted
};

struct PenObj : Object {
  PenObj() : Object(Kind::kPen) {}
  UINT style = PS_SOLID;  // full style: type, caps, joins
  int width = 0;          // logical units
  COLORREF color = 0;
  bool ext = false;       // made by ExtCreatePen (OBJ_EXTPEN)
  bool dcPen = false;     // DC_PEN: colour comes from the context
  std::vector<DWORD> userStyle;
  UINT Dash() const { return style & PS_STYLE_MASK; }
  bool Geometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
};

// A brush's pattern, kept as device-independent pixels.
struct Pattern {
  int width = 0;
  int height = 0;
  bool mono = false;                // 1-bit: bits select text (0) or background (1) colour
  std::vector<std::uint8_t> bits;   // mono: one byte per pixel, 0 or 1
  std::vector<std::uint32_t> argb;  // colour: 0x00RRGGBB per pixel
};

struct BrushObj : Object {
  BrushObj() : Object(Kind::kBrush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  bool dcBrush = false;  // DC_BRUSH: colour comes from the context
  std::shared_ptr<const Pattern> pattern;
};

struct FontObj : Object {
  FontObj() : Object(Kind::kFont) {}
  LOGFONTW lf{};
};

struct BitmapObj : Object {
  BitmapObj() : Object(Kind::kBitmap) {}
  ~BitmapObj() override;
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::kBgra32;
  bool dib = false;
  bool bottomUp = false;
  std::uint8_t* buffer = nullptr;  // owned, zero-filled
  std::uint8_t* topRow = nullptr;
  int stride = 0;                  // signed, see DibPixels
  RGBQUAD palette[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  cairo_surface_t* surface = nullptr;  // kBgra32 top-down only
  HDC selectedInto = nullptr;
};

struct RegionObj : Object {
  RegionObj() : Object(Kind::kRegion) {}
  Region rgn;
};

// An enhanced metafile: its bytes, checked for a header when made.
struct MetafileObj : Object {
  MetafileObj() : Object(Kind::kMetafile) {}
  std::vector<std::uint8_t> bytes;
  bool windowsFormat = false;  // a 16-bit Windows metafile, not an enhanced one
};

struct DC;
struct DCHolder : Object {
  DCHolder() : Object(Kind::kDC) {}
  ~DCHolder() override;
  std::unique_ptr<DC> dc;
};

// The handle table. Lookups return null for unknown or mistyped handles.
std::uintptr_t Insert(std::unique_ptr<Object> obj);

// The handles a thread looked up last, by their low bits: a repaint looks
// the same few contexts, pens and brushes up for every shape, and taking the
// table's lock and searching its map would cost more than the drawing of
// small shapes. Ids are never handed out twice, so an entry made since the
// last removal still names a live object. Found here without a call: a
// repaint makes some thirty lookups a shape.
struct RecentHandle {
  std::uintptr_t id = 0;
  Object* object = nullptr;
  std::uint64_t removals = 0;  // the table's removals when it was found
};
inline constexpr std::size_t kRecentHandles = 256;
extern thread_local constinit std::array<RecentHandle, kRecentHandles> t_recentHandles;
extern std::atomic<std::uint64_t> g_handleRemovals;  // counts removals from the table
// Looks the handle up in the table and notes it as the thread's recent one.
Object* LookupInTable(const void* handle);
inline Object* Lookup(const void* handle) {
  const auto id = reinterpret_cast<std::uintptr_t>(handle);
  const RecentHandle& slot = t_recentHandles[(id >> 3) % kRecentHandles];
  if (id != 0 && slot.id == id && slot.removals == g_handleRemovals.load(std::memory_order_acquire))
    return slot.object;
  return LookupInTable(handle);
}
template <class T>
T* LookupAs(const void* handle, Kind k) {
  Object* o = Lookup(handle);
  return o && o->kind == k ? static_cast<T*>(o) : nullptr;
}
inline PenObj* GetPen(const void* h) { return LookupAs<PenObj>(h, Kind::kPen); }
inline BrushObj* GetBrush(const void* h) { return LookupAs<BrushObj>(h, Kind::kBrush); }
inline FontObj* GetFont(const void* h) { return LookupAs<FontObj>(h, Kind::kFont); }
inline BitmapObj* GetBitmap(const void* h) { return LookupAs<BitmapObj>(h, Kind::kBitmap); }
inline RegionObj* GetRegion(const void* h) { return LookupAs<RegionObj>(h, Kind::kRegion); }
inline DC* GetDC(const void* h) {
  auto* holder = LookupAs<DCHolder>(h, Kind::kDC);
  return holder ? holder->dc.get() : nullptr;
}
std::unique_ptr<Object> Remove(const void* handle);
template <class H>
H ToHandle(std::uintptr_t id) {
  return reinterpret_cast<H>(id);
}

std::unique_ptr<BitmapObj> MakeBitmap(int width, int height, PixelFormat format, bool bottomUp);
HBITMAP DefaultMonoBitmap();  // the 1x1 bitmap of a fresh memory context

// ---------------------------------------------------------------- pixels
// A raster target: rows of pixels, top row first, stride signed.
struct Target {
  std::uint8_t* top = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  PixelFormat format = PixelFormat::kBgra32;
  RGBQUAD palette[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  bool ownPalette = false;  // a 1-bit DIB section: its colour table colours it

  bool Valid() const { return top && width > 0 && height > 0; }
  std::uint32_t* Row32(int y) const { return reinterpret_cast<std::uint32_t*>(top + std::ptrdiff_t(y) * stride); }
  // Pixel values: kBgra32 the 32-bit pixel; kMono1 0 or 0xFFFFFFFF, so the
  // bitwise operations treat both alike.
  std::uint32_t Get(int x, int y) const;
  void Set(int x, int y, std::uint32_t v) const;
  std::uint32_t FromColor(COLORREF c) const;  // nearest palette entry for kMono1
  COLORREF ToColor(std::uint32_t v) const;
};
Target TargetOf(BitmapObj& bmp);

// Bitwise raster operations. rop2 is R2_*; ternary takes the index byte.
inline std::uint32_t Rop2(int rop2, std::uint32_t p, std::uint32_t d) {
  const unsigned t = unsigned(rop2 - 1) & 15u;
  std::uint32_t r = 0;
  if (t & 1) r |= ~p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 4) r |= p & ~d;
  if (t & 8) r |= p & d;
  return r;
}
inline std::uint32_t Rop3(unsigned index, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  switch (index) {  // the common operations without the generic sum
    case 0x00: return 0;
    case 0xFF: return ~0u;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x55: return ~d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x5A: return p ^ d;
    case 0xB8: return ((d ^ p) & s) ^ p;
    case 0xE2: return ((p ^ d) & s) ^ d;
    default: break;
  }
  std::uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!((index >> i) & 1)) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

// How covered pixels get their colour.
struct Paint {
  enum class Type { kNone, kSolid, kHatch, kPattern };
  Type type = Type::kNone;
  COLORREF color = 0;       // solid colour; hatch line colour
  int hatch = 0;
  bool opaqueBk = false;    // hatch gaps take bkColor
  COLORREF bkColor = 0xFFFFFF;
  COLORREF textColor = 0;   // mono pattern 0 bits
  std::shared_ptr<const Pattern> pattern;
  POINT origin{0, 0};       // brush origin, device pixels
};

// Per-call drawing state handed to a device.
struct DrawState {
  const Region* clip = nullptr;  // device pixels; null: no clip
  int rop2 = R2_COPYPEN;
};

// A run of positioned glyphs in device space, ready to draw: coverage
// bitmaps for raster devices, outlines for vector devices.
struct GlyphBitmap {
  std::vector<std::uint8_t> coverage;  // 0..255, row-major
  int width = 0;
  int height = 0;
  int left = 0;  // offset of the bitmap's top-left from the pen position
  int top = 0;
};
struct PlacedGlyph {
  const GlyphBitmap* bitmap = nullptr;  // kept by the glyph cache for the process's life
  int x = 0;  // device position of the bitmap's top-left pixel
  int y = 0;
};
struct GlyphRun {
  std::vector<PlacedGlyph> glyphs;
  DevPath outlines;     // vector devices: glyph outlines, non-zero fill
  bool binary = false;  // non-antialiased: coverage is 0 or 255
};

// What a context draws into.
class Device {
 public:
  virtual ~Device() = default;
  virtual bool IsPrinter() const { return false; }
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int Dpi() const { return 96; }
  virtual Target* Raster() { return nullptr; }  // null for vector devices
  virtual cairo_t* Vector() { return nullptr; }
  virtual bool WantsOutlines() const { return false; }

  virtual void FillPath(const DevPath& path, int fillMode, const Paint& paint, const DrawState& st) = 0;
  // Geometric (wide) stroke; width in device pixels.
  virtual void StrokePath(const DevPath& path, double width, UINT penStyle,
                          const std::vector<double>& dashes, const Paint& paint,
                          const DrawState& st) = 0;
  // One-pixel lines with the end pixel excluded per segment; dash is the
  // cosmetic on/off pattern in pixels (empty: solid); gap pixels take gapPaint
  // when it is not kNone.
  virtual void StrokeCosmetic(const DevPath& path, const std::vector<int>& dash,
                              const Paint& paint, const Paint& gapPaint, const DrawState& st) = 0;
  virtual void FillRegion(const Region& rgn, const Paint& paint, const DrawState& st) = 0;
  virtual void DrawGlyphs(const GlyphRun& run, COLORREF color, const DrawState& st) = 0;
};

std::unique_ptr<Device> MakeRasterDevice(const Target& target, int dpi);
std::unique_ptr<Device> MakeVectorDevice(cairo_surface_t* surface, int width, int height, int dpi);

// ---------------------------------------------------------------- contexts
struct Xform {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
  DPoint Apply(double x, double y) const { return {x * m11 + y * m21 + dx, x * m12 + y * m22 + dy}; }
  Xform Then(const Xform& b) const;  // this, then b
  bool Invert(Xform* out) const;
  bool IsScaleTranslate() const { return m12 == 0 && m21 == 0; }
  double Scale() const;  // sqrt(|det|)
};

struct DCState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;
  COLORREF bkColor = 0xFFFFFF;
  COLORREF textColor = 0;
  COLORREF dcBrushColor = 0xFFFFFF;
  COLORREF dcPenColor = 0;
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT brushOrg{0, 0};
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  int polyFillMode = ALTERNATE;
  int arcDirection = AD_COUNTERCLOCKWISE;
  int graphicsMode = GM_COMPATIBLE;
  Xform world;
  int mapMode = MM_TEXT;
  POINT windowOrg{0, 0};
  SIZE windowExt{1, 1};
  POINT viewportOrg{0, 0};
  SIZE viewportExt{1, 1};
  DPoint current{0, 0};  // logical
  std::optional<Region> clip;  // device pixels
};

struct PathRecord {
  bool open = false;     // between BeginPath and EndPath
  bool valid = false;    // a closed path is waiting for use
  DevPath figures;       // device space
};

enum class DCType { kMemory, kSurface, kPrinter, kMetafile };

class EmfRecorder;  // emf_record.cpp
struct RecorderDeleter {
  void operator()(EmfRecorder* r) const;
};

struct DC {
  DCType type = DCType::kMemory;
  HDC self = nullptr;
  DCState st;
  std::vector<DCState> saved;
  PathRecord path;
  std::unique_ptr<Device> device;  // rebuilt when the selected bitmap changes
  // Device pixels the context may ever reach (a window's visible part);
  // the clip always lies inside it.
  std::optional<Region> system;
  // Keeps the clip inside the system region.
  void LimitClip() {
    if (!system) return;
    if (st.clip) st.clip->Intersect(*system);
    else st.clip = *system;
  }
  cairo_surface_t* surface = nullptr;  // kSurface/kPrinter: referenced surface
  int dpi = 96;
  // Printer bookkeeping.
  PrinterSettings printer;
  bool docStarted = false;
  bool pageStarted = false;
  bool pageHasContent = false;
  // Metafile recording: every call is also written as a record.
  std::unique_ptr<EmfRecorder, RecorderDeleter> rec;
  // Metafile playback: maps the picture's device space into this context's
  // device space, after the picture's own page transform.
  std::optional<Xform> playback;

  Xform PageXform() const;  // logical (after world) -> device
  Xform Full() const;       // logical -> device
  DPoint ToDevice(double x, double y) const { return Full().Apply(x, y); }
  void Rebuild();           // device from the selected bitmap / surface
  Device* Dev();            // null while drawing is impossible
  // Where regions made from slanted paths are scanned (row by row: a huge
  // one would take minutes): the device's pixels; without a device (a
  // recording context), a square far larger than any picture.
  std::optional<RECT> ClipScanLimit() const;
  DrawState Draw() const {
    DrawState d;
    d.clip = st.clip ? &*st.clip : nullptr;
    d.rop2 = st.rop2;
    return d;
  }
  Paint BrushPaint(HBRUSH brush) const;
  Paint PenPaint() const;
  PenObj* Pen() const;
  BrushObj* Brush() const;
};

// A metafile recording context without a device (emf_record.cpp adds the
// recorder).
HDC NewRecordingDC(int dpi);

// Flattens a cubic Bézier, appending the points after p0.
void FlattenBezier(std::vector<DPoint>& out, DPoint p0, DPoint p1, DPoint p2, DPoint p3);

// Draws a figure with the selected pen and brush (fill first, outline after)
// or records it when a path is open.
void DrawFigure(DC& dc, const DevPath& path, bool fill, bool stroke);

std::mutex& FontMutex();  // FreeType faces are shared by every context

}  // namespace mv::gdi
