// CMVDrawPaint: a paint object with a look of its own: a line, a fill and a
// shadow group whose cells it owns. It answers the paint object's look
// operations from the groups, binds the cells to named styles through styled
// formulas, and widens its drawing bounds by half the line width and by the
// shadow. Geometry belongs to the shapes derived from it. Nearly every object
// keeps the shadow cells at their defaults (no shadow), and every connector
// the fill cells: it makes its shadow and fill groups on the first write,
// and until then reads answer the shared defaults.
#pragma once

#include <cstdint>

#include "model/shapes/paint.h"
#include "model/shapes/style_groups.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"

class CMVDrawPaint : public CMVPaint {
 public:
  static constexpr int kTypeCode = 56;

  // Undo command types of the look cells' setters (the alpha cells use the
  // generic byte command 263) and of the copy-format operations.
  static constexpr int kCmdLinePattern = 121;
  static constexpr int kCmdLineWeight = 122;
  static constexpr int kCmdLineColor = 123;
  static constexpr int kCmdShadowPattern = 133;
  static constexpr int kCmdShadowPatColor = 134;
  static constexpr int kCmdShadowColor = 135;
  static constexpr int kCmdFillPattern = 136;
  static constexpr int kCmdFillColor = 137;
  static constexpr int kCmdFillPatColor = 138;
  static constexpr int kCmdAlpha = 263;
  static constexpr int kCmdCopyLineAlpha = 282;
  static constexpr int kCmdCopyFillPatAlpha = 283;
  static constexpr int kCmdCopyFillAlpha = 284;
  static constexpr int kCmdCopyShadowPatAlpha = 285;
  static constexpr int kCmdCopyShadowAlpha = 286;

  // The paint object's constructors; the groups start from their defaults
  // and then copy the document's current line, fill and shadow.
  CMVDrawPaint(CMVPaintOwner* owner, std::uint32_t id);
  CMVDrawPaint(CMVPaintOwner* owner, std::uint32_t id, const MVDPoint& pin);
  CMVDrawPaint(CMVPaintOwner* owner, std::uint32_t id, const MVDPoint& pin, double width, double height);
  ~CMVDrawPaint() override;

  CMVDrawPaint* AsDrawPaint() override { return this; }
  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVPaint::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }
  // The paint object's data, then the line, fill and shadow groups.
  mv::Status Serialize(mv::ObjectStream& ar) override;

  CMVPropPen& LineGroup() { return m_line; }
  const CMVPropPen& LineGroup() const { return m_line; }
  // The fill and the shadow as read: the shared defaults while the object
  // has made no group of its own. EditFill and EditShadow make them.
  const CMVPropBrush& FillGroup() const { return m_fill ? *m_fill : CMVPropFill::Defaults(); }
  CMVPropFill& EditFill();
  bool HasFillCells() const { return m_fill != nullptr; }
  const CMVPropShadow& ShadowGroup() const { return m_shadow ? *m_shadow : CMVPropShadow::Defaults(); }
  CMVPropShadow& EditShadow();
  bool HasShadowCells() const { return m_shadow != nullptr; }

  // Visible: the group's own test allows drawing it.
  bool IsLineVisible() const { return !m_line.IsEmpty(); }
  bool IsFillVisible() const { return !FillGroup().IsEmpty(); }
  bool IsShadowVisible() const { return !ShadowGroup().IsEmpty(); }

  // --- Change protocol --------------------------------------------------
  // The paint cells, then the fourteen look cells.
  void PropagatePaintCells(CMVProgressInterface* progress) override;
  // A line, fill or shadow cell other than an alpha marks the bounds stale.
  bool OnCellChanged(CMVProperty* cell) override;
  void RecompileFormulas(const mv::IPastedIdMap* ids) override;
  void RecompileEventFormulas() override;
  // The placed object's bounds widened by ExtendDrawingBounds.
  void RecalcBounds() override;
  // Grows the local rectangle (min, max) by half the line width and the
  // shadow (offset, and the blur of a soft shadow).
  void ExtendDrawingBounds(MVDPoint& min, MVDPoint& max);
  // The shadow of an object without fill is its text's shadow: the text in
  // ShadowColor, moved by the document's shadow offset. Nothing without a
  // text block or a visible shadow, nor for a filled object (its geometry
  // casts the shadow).
  virtual void DrawShadow(CMVTool& tool);
  // The paint object's test, and neither a line nor a fill to drag by.
  bool TextFillsFrame() override;

  // --- Styles and copies ------------------------------------------------
  // With a style: binds the unlocked cells of its line, fill and shadow
  // groups through styled formulas. Without: removes styled formulas.
  const mv::AppliedStyle* ApplyStyle(const mv::AppliedStyle* style, CMVUndoManager* undo) override;
  // The paint object's copy, then the three groups when `other` is drawn.
  int CopyFrom(const CMVPaint& other) override;

  // --- Property tables (draw_paint_tables.cpp) ------------------------------
  static constexpr std::uint32_t kTableLine = 2;
  static constexpr std::uint32_t kTableFill = 4;
  // Line and fill here, any other kind as the paint object.
  std::unique_ptr<CMVSITable> GetPropertyTable(std::uint32_t kind) override;
  // The line section without LineAlpha; arrow-ended objects show their own.
  virtual std::unique_ptr<CMVSITable> BuildLinePropertiesTable();
  std::unique_ptr<CMVSITable> BuildFillFormatTable();
  // Appends the tables of every section in the grid's order; true.
  bool ListSectionTables(std::vector<std::unique_ptr<CMVSITable>>& list) override;
  void CopyPropertiesFrom(const CMVPaint& other) override;
  // Values through the typed setters, cell by cell (undoable).
  void CopyLineFormat(CMVUndoManager* undo, const CMVPropPen& line);
  void CopyFillFormat(CMVUndoManager* undo, const CMVPropBrush& fill);
  void CopyShadowFormat(CMVUndoManager* undo, const CMVPropBrush& shadow);
  // The groups by their own copy (values and formulas, no undo); no fill
  // or shadow group is made for defaults.
  void CopyGroupsFrom(const CMVDrawPaint& source);
  // The default fill cell (49-51, 160, 161) or shadow cell (52-54, 162,
  // 163) while the object has made no such group, else the paint object's
  // answer.
  const CMVProperty* UnmadeCell(int number) override;
  void AddUnmadeNumbers(mv::NumberSet& numbers) override;

 protected:
  // Adds the document's shadow offset (device pixels) to the tool's origin;
  // answers the previous origin.
  POINT ShiftOriginByShadow(CMVTool& tool);

 public:

  // --- Look ---------------------------------------------------------------
  std::int32_t GetLinePattern() const override { return m_line.linePattern.GetLong(); }
  const MV_COLOR* GetLineColor() const override { return &m_line.lineColor.GetValue(); }
  COLORREF GetLineRGB(const MV_COLOR_STORAGE* palette) const override { return m_line.GetRGB(palette); }
  std::int32_t GetLineWeight() const override { return m_line.lineWeight.GetLong(); }
  std::uint8_t GetLineAlpha() const override { return m_line.lineAlpha.GetByte(); }
  std::int32_t GetFillPattern() const override { return FillGroup().pattern.GetLong(); }
  const MV_COLOR* GetFillPatColor() const override { return &FillGroup().patColor.GetValue(); }
  COLORREF GetFillPatRGB(const MV_COLOR_STORAGE* palette) const override { return FillGroup().GetFirstRGB(palette); }
  const MV_COLOR* GetFillColor() const override { return &FillGroup().fillColor.GetValue(); }
  COLORREF GetFillRGB(const MV_COLOR_STORAGE* palette) const override { return FillGroup().GetSecondRGB(palette); }
  std::uint8_t GetFillPatAlpha() const override { return FillGroup().patAlpha.GetByte(); }
  std::uint8_t GetFillAlpha() const override { return FillGroup().fillAlpha.GetByte(); }
  std::int32_t GetShadowPattern() const override { return ShadowGroup().pattern.GetLong(); }
  const MV_COLOR* GetShadowPatColor() const override { return &ShadowGroup().patColor.GetValue(); }
  COLORREF GetShadowPatRGB(const MV_COLOR_STORAGE* palette) const override {
    return ShadowGroup().GetFirstRGB(palette);
  }
  const MV_COLOR* GetShadowColor() const override { return &ShadowGroup().fillColor.GetValue(); }
  COLORREF GetShadowRGB(const MV_COLOR_STORAGE* palette) const override { return ShadowGroup().GetSecondRGB(palette); }
  std::uint8_t GetShadowPatAlpha() const override { return ShadowGroup().patAlpha.GetByte(); }
  std::uint8_t GetShadowAlpha() const override { return ShadowGroup().fillAlpha.GetByte(); }

  // Each goes through the typed setter (refused while the formula is
  // locked; the formula is dropped; equal values record nothing).
  // An RGB value is stored under the RGB kind bit with its low 28 bits; a
  // colour code is the cell's integer form (256 and above RGB, below 256 a
  // palette index, negative: that index switched off).
  void SetLinePattern(CMVUndoManager* undo, std::int32_t value) override;
  void SetLineColor(CMVUndoManager* undo, const MV_COLOR& value) override;
  void SetLineRGB(CMVUndoManager* undo, COLORREF value) override;
  void SetLineColorCode(CMVUndoManager* undo, std::int32_t value) override;
  void SetLineWeight(CMVUndoManager* undo, std::int32_t value) override;
  void SetLineAlpha(CMVUndoManager* undo, std::uint8_t value) override;
  void SetFillPattern(CMVUndoManager* undo, std::int32_t value) override;
  void SetFillPatRGB(CMVUndoManager* undo, COLORREF value) override;
  void SetFillRGB(CMVUndoManager* undo, COLORREF value) override;
  void SetFillPatColorCode(CMVUndoManager* undo, std::int32_t value) override;
  void SetFillColorCode(CMVUndoManager* undo, std::int32_t value) override;
  void SetFillPatColor(CMVUndoManager* undo, const MV_COLOR& value) override;
  void SetFillColor(CMVUndoManager* undo, const MV_COLOR& value) override;
  void SetFillPatAlpha(CMVUndoManager* undo, std::uint8_t value) override;
  void SetFillAlpha(CMVUndoManager* undo, std::uint8_t value) override;
  void SetShadowPattern(CMVUndoManager* undo, std::int32_t value) override;
  void SetShadowPatRGB(CMVUndoManager* undo, COLORREF value) override;
  void SetShadowRGB(CMVUndoManager* undo, COLORREF value) override;
  void SetShadowPatColorCode(CMVUndoManager* undo, std::int32_t value) override;
  void SetShadowColorCode(CMVUndoManager* undo, std::int32_t value) override;
  void SetShadowPatColor(CMVUndoManager* undo, const MV_COLOR& value) override;
  void SetShadowColor(CMVUndoManager* undo, const MV_COLOR& value) override;
  void SetShadowPatAlpha(CMVUndoManager* undo, std::uint8_t value) override;
  void SetShadowAlpha(CMVUndoManager* undo, std::uint8_t value) override;

  // The colour a colour code (the cell's integer form) stands for.
  static MV_COLOR ColorFromCode(std::int32_t code);
  // An RGB value as a colour of the RGB kind.
  static MV_COLOR ColorFromRGB(COLORREF rgb);

 protected:
  CMVProperty* GetSingleCell(int number) override;
  // The typed colour setter, dropping the group's cached device pen or
  // brush when the value changed.
  void SetLookColor(CMVLinkProperty& cell, int number, const MV_COLOR& value, CMVUndoManager* undo, int type);
  void SetLookLong(CMVLinkProperty& cell, int number, std::int32_t value, CMVUndoManager* undo, int type);
  void SetLookByte(CMVLinkProperty& cell, int number, std::uint8_t value, CMVUndoManager* undo, int type);
  // Drops the cached pen or brush of the group that holds `cell`.
  void DropDeviceCaches(const CMVProperty* cell);

  CMVPropPen m_line;
  std::unique_ptr<CMVPropFill> m_fill;      // null while every fill cell is at its default
  std::unique_ptr<CMVPropShadow> m_shadow;  // null while every shadow cell is at its default

 private:
  void CopyDocumentLook();
  // The cell of a number of a fill or shadow group to write, made for it;
  // null when the object has no group and `unchanged` says the value to
  // write is the default's (nothing to make for it).
  template <class Group, class Unchanged>
  CMVLinkProperty* CellToSet(std::unique_ptr<Group>& group, int number, Unchanged unchanged);
  // The look setters on such a group's cell.
  template <class Group>
  void SetGroupColor(std::unique_ptr<Group>& group, CMVUndoManager* undo, int number, const MV_COLOR& value, int type);
  template <class Group>
  void SetGroupLong(std::unique_ptr<Group>& group, CMVUndoManager* undo, int number, std::int32_t value, int type);
  template <class Group>
  void SetGroupByte(std::unique_ptr<Group>& group, CMVUndoManager* undo, int number, std::uint8_t value, int type);
  // Writes the group or its defaults; reads into it, keeping it only when
  // the stored cells are not the defaults.
  template <class Group>
  mv::Status SerializeLazyGroup(std::unique_ptr<Group>& group, mv::ObjectStream& ar);
};

#pragma GCC diagnostic pop
