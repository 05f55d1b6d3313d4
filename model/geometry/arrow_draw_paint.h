// CMVArrowDrawPaint: a drawn paint object whose lines end in arrowheads and
// whose corners can be rounded. It owns four cells: LineBegin and LineEnd
// (head numbers, 0 none, n catalogue entry n - 1), LineEndsSize (size index of
// both heads) and CornersRounding (corner radius in document units).
#pragma once

#include <cstdint>
#include <vector>

#include "core/property_cells.h"
#include "model/geometry/corner_rounding.h"
#include "model/shapes/draw_paint.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"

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
  std::int32_t GetLineBegin() const override { return m_lineBegin.GetLong(); }
  std::int32_t GetLineEnd() const override { return m_lineEnd.GetLong(); }
  std::int32_t GetLineEndsSize() const override { return m_lineEndsSize.GetLong(); }
  double GetCornersRounding() override { return m_cornersRounding.GetDouble(); }
  double GetCornersRoundingValue() const { return m_cornersRounding.GetDouble(); }
  CMVLongProp& LineBeginCell() { return m_lineBegin; }
  CMVLongProp& LineEndCell() { return m_lineEnd; }
  CMVLongProp& LineEndsSizeCell() { return m_lineEndsSize; }
  CMVDoubleProp& CornersRoundingCell() { return m_cornersRounding; }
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
  // Only the four cells, with their formulas.
  void CopyArrowCellsFrom(const CMVArrowDrawPaint& other);
  // The line format and heads through the setters (undoable).
  void CopyLineEndsFormat(CMVUndoManager* undo, const CMVArrowDrawPaint& source);

  // --- Rounded corners -------------------------------------------------------------
  // With this object's radius; see mv::RoundSectionCorners and
  // mv::RoundPolylineCorners.
  void RoundSectionCorners(const mv::SectionPolylines& polylines, bool closed);
  void RoundPolylineCorners(std::vector<MVDPoint>& points);
  // Connectors turn their route into the point list here; nothing by default.
  virtual void AppendRoutePoints(std::vector<MVDPoint>&) {}

 protected:
  CMVProperty* GetSingleCell(int number) override;

 private:
  void SetHeadCell(CMVLongProp& cell, int number, int commandType, std::int32_t n, CMVUndoManager* undo);

  CMVLongProp m_lineBegin;        // 46
  CMVLongProp m_lineEnd;          // 47
  CMVLongProp m_lineEndsSize;     // 48
  CMVDoubleProp m_cornersRounding;  // 148
};

#pragma GCC diagnostic pop
