// CMVArrowDrawPaint: a drawn paint object whose lines end in arrowheads and
// whose corners can be rounded. It owns four cells: LineBegin and LineEnd
// (head numbers, 0 none, n catalogue entry n - 1), LineEndsSize (size index of
// both heads) and CornersRounding (corner radius in document units).
//
// Nearly every shape of a large drawing (a box: no heads, square corners)
// keeps the four at their defaults: the object makes them on the first
// write, and until then reads answer the shared defaults.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/property_cells.h"
#include "model/geometry/corner_rounding.h"
#include "model/shapes/draw_paint.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"

// The four cells of an arrow-ended object.
struct CMVArrowCells {
  // The built-in values a new object holds.
  static const CMVArrowCells& Defaults();
  // No cell holds a formula or a flag, and each holds the defaults' value.
  bool IsDefault() const;
  // The cell of a number (46-48, 148); null for others.
  CMVLinkProperty* Cell(int number);
  // Link copies: values and formulas.
  void CopyFrom(const CMVArrowCells& other);

  CMVLongProp lineBegin;          // 46
  CMVLongProp lineEnd;            // 47
  CMVLongProp lineEndsSize;       // 48
  CMVDoubleProp cornersRounding;  // 148
};

class CMVArrowDrawPaint : public CMVDrawPaint {
 public:
  static constexpr int kTypeCode = 57;

  static constexpr int kLineBeginNumber = 46;
  static constexpr int kLineEndNumber = 47;
  static constexpr int kLineEndsSizeNumber = 48;
  static constexpr int kCornersRoundingNumber = 148;
  static constexpr int kCmdLineBegin = 124;
  static constexpr int kCmdLineEnd = 125;
  static constexpr int kCmdLineEndsSize = 126;
  static constexpr int kCmdCornersRounding = 248;

  CMVArrowDrawPaint(CMVPaintOwner* owner, std::uint32_t id);
  CMVArrowDrawPaint(CMVPaintOwner* owner, std::uint32_t id, const MVDPoint& pin);
  CMVArrowDrawPaint(CMVPaintOwner* owner, std::uint32_t id, const MVDPoint& pin, double width, double height);
  ~CMVArrowDrawPaint() override;

  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVDrawPaint::IsKindOf(typeCode); }
  CMVArrowDrawPaint* AsArrowDrawPaint() override { return this; }
  int GetTypeCode() const override { return kTypeCode; }
  // The drawn paint object's data, then LineBegin, LineEnd, LineEndsSize and
  // CornersRounding.
  mv::Status Serialize(mv::ObjectStream& ar) override;

  // --- Cells ---------------------------------------------------------------
  std::int32_t GetLineBegin() const override { return ArrowCells().lineBegin.GetLong(); }
  std::int32_t GetLineEnd() const override { return ArrowCells().lineEnd.GetLong(); }
  std::int32_t GetLineEndsSize() const override { return ArrowCells().lineEndsSize.GetLong(); }
  double GetCornersRounding() override { return ArrowCells().cornersRounding.GetDouble(); }
  double GetCornersRoundingValue() const { return ArrowCells().cornersRounding.GetDouble(); }
  // The cells as read: the shared defaults while the object has made none.
  const CMVArrowCells& ArrowCells() const { return m_arrows ? *m_arrows : CMVArrowCells::Defaults(); }
  bool HasArrowCells() const { return m_arrows != nullptr; }
  // The cells to write, made when missing.
  CMVArrowCells& EditArrowCells();
  CMVLongProp& LineBeginCell() { return EditArrowCells().lineBegin; }
  CMVLongProp& LineEndCell() { return EditArrowCells().lineEnd; }
  CMVLongProp& LineEndsSizeCell() { return EditArrowCells().lineEndsSize; }
  CMVDoubleProp& CornersRoundingCell() { return EditArrowCells().cornersRounding; }
  // The line section with the line ends and LineAlpha (arrow_draw_paint_tables.cpp).
  std::unique_ptr<CMVSITable> BuildLinePropertiesTable() override;

  // Nothing while the cell's formula is locked; otherwise the formula goes
  // (recorded), the old value is recorded, n is stored even when equal, and
  // the cell is announced.
  void SetLineBegin(CMVUndoManager* undo, std::int32_t n) override;
  void SetLineEnd(CMVUndoManager* undo, std::int32_t n) override;
  void SetLineEndsSize(CMVUndoManager* undo, std::int32_t n) override;
  // Both heads in one step; nothing when either formula is locked.
  void SetLineEnds(CMVUndoManager* undo, std::int32_t n) override;
  // A negative radius is stored as 0; through the typed setter.
  void SetCornersRounding(CMVUndoManager* undo, double radius) override;

  // --- Change protocol -------------------------------------------------------
  void PropagatePaintCells(CMVProgressInterface* progress) override;
  // Head cells mark the bounds stale (0x04), CornersRounding the geometry
  // (0x02).
  bool OnCellChanged(CMVProperty* cell) override;
  void RecompileFormulas(const mv::IPastedIdMap* ids) override;
  void RecompileEventFormulas() override;
  // The look groups, then the head cells bound to (or freed from) a style;
  // CornersRounding never follows a style.
  const mv::AppliedStyle* ApplyStyle(const mv::AppliedStyle* style, CMVUndoManager* undo) override;

  // --- Copies ------------------------------------------------------------------
  // The drawn paint object's copy, then the four cells with their formulas
  // when `other` is arrow-ended (no undo).
  int CopyFrom(const CMVPaint& other) override;
  void CopyPropertiesFrom(const CMVPaint& other) override;
  // Only the four cells, with their formulas; none made when both objects
  // hold the defaults.
  void CopyArrowCellsFrom(const CMVArrowDrawPaint& other);
  // The line format and heads through the setters (undoable).
  void CopyLineEndsFormat(CMVUndoManager* undo, const CMVArrowDrawPaint& source);
  // The default cell (46-48, 148) while the object has made none, else the
  // drawn paint object's answer.
  const CMVProperty* UnmadeCell(int number) override;
  void AddUnmadeNumbers(mv::NumberSet& numbers) override;

  // --- Rounded corners -------------------------------------------------------------
  // With this object's radius; see mv::RoundSectionCorners and
  // mv::RoundPolylineCorners.
  void RoundSectionCorners(const mv::SectionPolylines& polylines, bool closed);
  void RoundPolylineCorners(std::vector<MVDPoint>& points);
  // Connectors turn their route into the point list here; nothing by default.
  virtual void AppendRoutePoints(std::vector<MVDPoint>&) {}

 protected:
  // Asking for one of the four by number makes them.
  CMVProperty* GetSingleCell(int number) override;

 private:
  void SetHeadCell(CMVLongProp& cell, int number, int commandType, std::int32_t n, CMVUndoManager* undo);
  // The cells in stored order; a read that finds only defaults makes none.
  mv::Status SerializeArrowCells(mv::ObjectStream& ar);

  // Null while the four hold their defaults, as in nearly every shape.
  std::unique_ptr<CMVArrowCells> m_arrows;
};

#pragma GCC diagnostic pop
