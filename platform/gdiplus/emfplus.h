// EMF+ records: the drawing of a graphics kept in the comments of an
// enhanced metafile (the writer), and the player that draws them back
// through a graphics. Internal to the drawing layer.
//
// Each EMF+ record sits in an EMR_GDICOMMENT whose data starts with the
// identifier "EMF+" (0x2B464D45); one comment may hold several records.
// Record layout, little-endian:
//   offset size field
//        0    2 type (0x4000 + kind)
//        2    2 flags (per type: object slot, combine mode, colour flag...)
//        4    4 size of the whole record, header included, a multiple of 4
//        8    4 size of the data that follows
//       12    n data
// Objects (brushes, pens, paths, regions, images, fonts, string formats)
// are defined by Object records into a table of 64 slots; drawing records
// name them by slot. Every object starts with the version word 0xDBC01002.
// An Object record whose flags have the top bit set is one chunk of a
// larger object: its data starts with the object's total size, and the
// chunks follow one another, the last without the bit.
//
// In a dual picture every EMF+ drawing record is followed by GDI records
// drawing the same for players without EMF+; a player of the EMF+ records
// skips GDI records, except those after a GetDC record up to the next
// EMF+ record (drawing done through a borrowed device context).
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/emf.h"
#include "platform/gdiplus/gdiplus_internal.h"

namespace mv::gp::emfplus {

constexpr std::uint32_t kCommentId = 0x2B464D45;     // "EMF+"
constexpr std::uint32_t kVersion = 0xDBC01002;       // signature 0xDBC01, graphics version 1.1
constexpr std::uint32_t kSignatureMask = 0xFFFFF000;
constexpr int kSlots = 64;

enum RecordType : std::uint16_t {
  kHeader = 0x4001, kEndOfFile = 0x4002, kComment = 0x4003, kGetDC = 0x4004,
  kObject = 0x4008, kClear = 0x4009, kFillRects = 0x400A, kDrawRects = 0x400B, kFillPolygon = 0x400C,
  kDrawLines = 0x400D, kFillEllipse = 0x400E, kDrawEllipse = 0x400F, kFillPie = 0x4010, kDrawPie = 0x4011,
  kDrawArc = 0x4012, kFillRegion = 0x4013, kFillPath = 0x4014, kDrawPath = 0x4015, kDrawBeziers = 0x4019,
  kDrawImage = 0x401A, kDrawImagePoints = 0x401B, kDrawString = 0x401C, kSetRenderingOrigin = 0x401D,
  kSetAntiAliasMode = 0x401E, kSetTextRenderingHint = 0x401F, kSetTextContrast = 0x4020,
  kSetInterpolationMode = 0x4021, kSetPixelOffsetMode = 0x4022, kSetCompositingMode = 0x4023,
  kSetCompositingQuality = 0x4024, kSave = 0x4025, kRestore = 0x4026, kBeginContainerNoParams = 0x4028,
  kEndContainer = 0x4029, kSetWorldTransform = 0x402A, kResetWorldTransform = 0x402B,
  kMultiplyWorldTransform = 0x402C, kTranslateWorldTransform = 0x402D, kScaleWorldTransform = 0x402E,
  kRotateWorldTransform = 0x402F, kSetPageTransform = 0x4030, kResetClip = 0x4031, kSetClipRect = 0x4032,
  kSetClipPath = 0x4033, kSetClipRegion = 0x4034, kOffsetClip = 0x4035,
};

enum ObjectType : std::uint16_t {
  kBrushObject = 1, kPenObject = 2, kPathObject = 3, kRegionObject = 4, kImageObject = 5, kFontObject = 6,
  kFormatObject = 7,
};

// Record flags.
constexpr std::uint16_t kFlagColor = 0x8000;       // the brush field holds an ARGB colour
constexpr std::uint16_t kFlagContinued = 0x8000;   // Object: more chunks follow
constexpr std::uint16_t kFlagShortCoords = 0x4000; // 16-bit integer coordinates
constexpr std::uint16_t kFlagAppend = 0x2000;      // transforms: after the current one
constexpr std::uint16_t kFlagRelative = 0x0800;    // relative point coordinates
constexpr std::uint16_t kFlagClosed = 0x0400;      // DrawLines: a closed figure
constexpr std::uint16_t kFlagDual = 0x0001;        // Header: GDI records follow each drawing
// Path object flags; the winding bit is set by this writer only, others
// fill their paths alternately.
constexpr std::uint32_t kPathShortCoords = 0x4000, kPathWinding = 0x2000, kPathRle = 0x1000,
                        kPathRelative = 0x0800;
// Brush data flags.
constexpr std::uint32_t kBrushPath = 0x01, kBrushTransform = 0x02, kBrushPresetColors = 0x04,
                        kBrushBlendH = 0x08, kBrushBlendV = 0x10, kBrushFocusScales = 0x40;
// Pen data flags: each present field follows in this order.
constexpr std::uint32_t kPenTransform = 0x0001, kPenStartCap = 0x0002, kPenEndCap = 0x0004, kPenJoin = 0x0008,
                        kPenMiterLimit = 0x0010, kPenLineStyle = 0x0020, kPenDashCap = 0x0040,
                        kPenDashOffset = 0x0080, kPenDashArray = 0x0100, kPenAlignment = 0x0200,
                        kPenCompound = 0x0400, kPenCustomStartCap = 0x0800, kPenCustomEndCap = 0x1000;
// Region node types.
constexpr std::uint32_t kNodeRect = 0x10000000, kNodePath = 0x10000001, kNodeEmpty = 0x10000002,
                        kNodeInfinite = 0x10000003;

// Writes the EMF+ records of a recording graphics into its metafile
// context. Drawing records are preceded by the state they depend on
// (transforms, page, modes, clip) whenever it changed since the last
// record, so the graphics may change its state any way it likes.
class Writer {
 public:
  // Writes the EMF+ header; dual: GDI records follow the EMF+ records.
  Writer(HDC dc, bool dual, float dpiX, float dpiY);
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  bool Dual() const { return m_dual; }

  void Fill(const GpGraphics& g, const GpBrush& brush, const PathData& path);
  void Stroke(const GpGraphics& g, const GpPen& pen, const PathData& path, double deviceWidth);
  void Clear(const GpGraphics& g, ARGB color);
  // dst: upper-left, upper-right and lower-left corners; src in pixels.
  void Image(const GpGraphics& g, GpBitmap& bitmap, const PointF dst[3], const RectF& src);
  void String(const GpGraphics& g, std::u16string_view text, const GpFont& font, const RectF& layout,
              const GpStringFormat& format, const GpBrush& brush);
  // The graphics lends its context: GDI records follow until the next EMF+ record.
  void GetDC(const GpGraphics& g);
  // World transform changes, recorded as the graphics made them.
  void WorldMultiplied(const GpGraphics& g, const cairo_matrix_t& before, const cairo_matrix_t& m,
                       MatrixOrder order);
  void WorldSet(const GpGraphics& g);
  // After GdipSaveGraphics / a successful GdipRestoreGraphics.
  void Saved(const GpGraphics& g, GraphicsState id);
  void Restored(const GpGraphics& g, GraphicsState id);
  // Writes the end-of-file record; nothing is written after it.
  void Finish();

 private:
  // What the records so far leave a player with.
  struct State {
    cairo_matrix_t world = Identity();
    Unit pageUnit = UnitDisplay;
    float pageScale = 1;
    RegionPtr clip;
    SmoothingMode smoothing = SmoothingModeNone;
    TextRenderingHint textHint = TextRenderingHintSystemDefault;
    InterpolationMode interpolation = InterpolationModeBilinear;
    PixelOffsetMode pixelOffset = PixelOffsetModeDefault;
    CompositingMode compositing = CompositingModeSourceOver;
  };

  void Add(std::uint16_t type, std::uint16_t flags, const std::vector<std::uint8_t>& data);
  void Flush();
  void Sync(const GpGraphics& g);
  void SyncClip(const GpGraphics& g);
  void WriteWorld(const cairo_matrix_t& world);
  void WritePage(Unit unit, float scale);
  // Defines the object in the slot unless the slot already holds these bytes.
  void Define(int slot, ObjectType type, std::vector<std::uint8_t> bytes);
  // The brush field of a record: a colour (flag set) or the brush's slot.
  std::uint32_t BrushField(const GpBrush& brush, std::uint16_t* flags);
  // Widens the header's bounds (device pixels) when no GDI records do.
  void Bounds(double x0, double y0, double x1, double y1);

  HDC m_dc;
  bool m_dual;
  bool m_finished = false;
  bool m_synced = false;  // m_state describes what was written
  State m_state;
  std::vector<std::pair<GraphicsState, State>> m_saved;
  std::vector<std::uint8_t> m_pending;  // records of the next comment
  std::array<std::vector<std::uint8_t>, kSlots> m_slots;  // bytes last defined per slot
};

// Plays the EMF+ records of a picture onto a graphics, as the filter of
// the GDI player (which plays the GDI records it lets through onto the
// graphics' surface). Nothing read is trusted: sizes, counts and object
// slots are checked, and damaged records are reported and skipped.
class Player {
 public:
  // pictureToWorld: reference-device pixels of the picture -> world
  // coordinates of the graphics; frame: x, y, width, height of the
  // picture's frame in its pixels (clearing stays inside it).
  Player(GpGraphics& g, const cairo_matrix_t& pictureToWorld, const double frame[4]);
  ~Player();  // gives the graphics its state back
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // The GDI player's filter: whether the record plays as GDI.
  bool Filter(std::uint32_t type, std::span<const std::uint8_t> record);
  // When the graphics records EMF+ itself, the GDI calls about to be made
  // on its context must follow a GetDC record of its own picture.
  void OpenGdiSection();
  const std::vector<std::string>& Problems() const { return m_problems; }
  int RecordsPlayed() const { return m_played; }

 private:
  struct Object;
  struct Saved;
  void Records(std::span<const std::uint8_t> data);
  void Play(std::uint16_t type, std::uint16_t flags, std::span<const std::uint8_t> data);
  void DefineObject(std::uint16_t flags, std::span<const std::uint8_t> data);
  void Problem(const std::string& what);
  bool Apply();  // the playback state onto the graphics; false when nothing can show
  void CombineClip(const RegionPtr& world, int mode);

  GpGraphics& m_g;
  GpGraphicsStateData m_entry;   // the graphics' state before playing
  cairo_matrix_t m_base;         // picture pixels -> world of the entry state
  RegionPtr m_frame;             // the picture's frame, device pixels of the graphics
  bool m_plus = false;           // an EMF+ header was seen
  bool m_gdi = true;             // GDI records play
  bool m_ended = false;          // EMF+ end of file seen
  bool m_gdiOpen = false;        // a recording graphics has written GetDC since its last EMF+ record
  float m_dpiX = 96, m_dpiY = 96;
  bool m_printer = false;
  cairo_matrix_t m_world = Identity();
  Unit m_pageUnit = UnitDisplay;
  float m_pageScale = 1;
  RegionPtr m_clip;              // device pixels of the graphics; null: none
  std::vector<Saved> m_saved;
  std::vector<std::unique_ptr<Object>> m_objects;
  // A chunked object being gathered.
  int m_chunkSlot = -1;
  std::uint16_t m_chunkFlags = 0;
  std::uint32_t m_chunkTotal = 0;
  std::vector<std::uint8_t> m_chunk;
  std::vector<std::string> m_problems;
  int m_played = 0;
  size_t m_offset = 0;  // of the current comment in the picture, for reports
};

}  // namespace mv::gp::emfplus
