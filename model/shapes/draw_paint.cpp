#include "model/shapes/draw_paint.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "core/dc/mv_tool.h"
#include "core/dc/pens.h"
#include "core/mv_formula.h"
#include "core/object_stream.h"
#include "model/shapes/paint_document.h"
#include "model/shapes/paint_internal.h"

namespace {

// Styled formulas are a single call: a text literal, the function, the end.
constexpr std::int32_t kFirstStyledOpcode = 127;
constexpr std::int32_t kLastStyledOpcode = 159;

bool IsStyledFormula(const CMVProperty& cell) {
  const CMVFormula* formula = cell.GetFormula();
  if (formula == nullptr || formula->Size() != 3) return false;
  const std::int32_t op = formula->Items()[1].opcode;
  return op >= kFirstStyledOpcode && op <= kLastStyledOpcode;
}

struct StyledCell {
  CMVProperty* cell;
  int number;
  const char* function;
};

std::u16string StyledText(const char* function, const std::u16string& name) {
  std::u16string text(function, function + std::char_traits<char>::length(function));
  text += u"(\"";
  text += name;
  text += u"\")";
  return text;
}

}  // namespace

CMVDrawPaint::CMVDrawPaint(CMVPaintOwner* owner, std::uint32_t id) : CMVPaint(owner, id) { CopyDocumentLook(); }

CMVDrawPaint::CMVDrawPaint(CMVPaintOwner* owner, std::uint32_t id, const MVDPoint& pin) : CMVPaint(owner, id, pin) {
  CopyDocumentLook();
}

CMVDrawPaint::CMVDrawPaint(CMVPaintOwner* owner, std::uint32_t id, const MVDPoint& pin, double width, double height)
    : CMVPaint(owner, id, pin, width, height) {
  CopyDocumentLook();
}

CMVDrawPaint::~CMVDrawPaint() = default;

void CMVDrawPaint::CopyDocumentLook() {
  mv::IPaintDocument* document = GetPaintDocument();
  if (document == nullptr) return;
  if (const CMVPropPen* line = document->GetCurrentLine()) m_line.CopyFrom(*line);
  const CMVPropBrush* fill = document->GetCurrentFill();
  if (fill != nullptr && !CMVPropFill::IsDefault(*fill)) EditFill().CopyFrom(*fill);
  const CMVPropBrush* shadow = document->GetCurrentShadow();
  if (shadow != nullptr && !CMVPropShadow::IsDefault(*shadow)) EditShadow().CopyFrom(*shadow);
}

CMVPropFill& CMVDrawPaint::EditFill() {
  if (!m_fill) m_fill = std::make_unique<CMVPropFill>();
  return *m_fill;
}

CMVPropShadow& CMVDrawPaint::EditShadow() {
  if (!m_shadow) m_shadow = std::make_unique<CMVPropShadow>();
  return *m_shadow;
}

const CMVProperty* CMVDrawPaint::UnmadeCell(int number) {
  if (!m_fill) {
    if (const CMVProperty* cell = const_cast<CMVPropFill&>(CMVPropFill::Defaults()).Cell(number)) return cell;
  }
  if (!m_shadow) {
    if (const CMVProperty* cell = const_cast<CMVPropShadow&>(CMVPropShadow::Defaults()).Cell(number)) return cell;
  }
  return CMVPaint::UnmadeCell(number);
}

void CMVDrawPaint::AddUnmadeNumbers(mv::NumberSet& numbers) {
  // Worked out once: listing an object's formula cells at open asks.
  const auto setOf = [](std::initializer_list<int> list) {
    mv::NumberSet set;
    for (int number : list) set.set(static_cast<std::size_t>(number));
    return set;
  };
  static const mv::NumberSet fill = setOf({49, 50, 51, 160, 161}), shadow = setOf({52, 53, 54, 162, 163});
  if (!m_fill) numbers |= fill;
  if (!m_shadow) numbers |= shadow;
  CMVPaint::AddUnmadeNumbers(numbers);
}

template <class Group, class Unchanged>
CMVLinkProperty* CMVDrawPaint::CellToSet(std::unique_ptr<Group>& group, int number, Unchanged unchanged) {
  if (!group) {
    if (unchanged(*const_cast<Group&>(Group::Defaults()).Cell(number))) return nullptr;
    group = std::make_unique<Group>();
  }
  return group->Cell(number);
}

mv::Status CMVDrawPaint::Serialize(mv::ObjectStream& ar) {
  if (mv::Status s = CMVPaint::Serialize(ar); !s.ok()) return s;
  if (mv::Status s = m_line.Serialize(*this, ar); !s.ok()) return s;
  if (mv::Status s = SerializeLazyGroup(m_fill, ar); !s.ok()) return s;
  return SerializeLazyGroup(m_shadow, ar);
}

template <class Group>
mv::Status CMVDrawPaint::SerializeLazyGroup(std::unique_ptr<Group>& group, mv::ObjectStream& ar) {
  if (!ar.IsLoading()) {
    // Writing changes nothing, though the group's writer takes its cells as
    // changeable.
    return (group ? *group : const_cast<Group&>(Group::Defaults())).Serialize(*this, ar);
  }
  return mv::ReadLazyBlock(group, [&](Group& read) { return read.Serialize(*this, ar); },
                           [](const Group& read) { return Group::IsDefault(read); });
}

CMVProperty* CMVDrawPaint::GetSingleCell(int number) {
  switch (number) {
    case 43: return &m_line.linePattern;
    case 44: return &m_line.lineWeight;
    case 45: return &m_line.lineColor;
    case 159: return &m_line.lineAlpha;
    // Asked for by number, a cell is made: a formula reading it links it.
    case 49:
    case 50:
    case 51:
    case 160:
    case 161: return EditFill().Cell(number);
    case 52:
    case 53:
    case 54:
    case 162:
    case 163: return EditShadow().Cell(number);
    default: return CMVPaint::GetSingleCell(number);
  }
}

// ---------------------------------------------------------------------------
// Change protocol

void CMVDrawPaint::PropagatePaintCells(CMVProgressInterface* progress) {
  CMVPaint::PropagatePaintCells(progress);
  for (CMVProperty* cell : std::initializer_list<CMVProperty*>{&m_line.linePattern, &m_line.lineWeight,
                                                                &m_line.lineColor, &m_line.lineAlpha}) {
    PropagateCellChange(cell);
  }
  // Fill and shadow cells not made yet hold their defaults, which nothing
  // reads.
  if (m_fill) {
    for (CMVProperty* cell : std::initializer_list<CMVProperty*>{&m_fill->patColor, &m_fill->fillColor,
                                                                  &m_fill->pattern, &m_fill->fillAlpha,
                                                                  &m_fill->patAlpha}) {
      PropagateCellChange(cell);
    }
  }
  if (!m_shadow) return;
  for (CMVProperty* cell : std::initializer_list<CMVProperty*>{&m_shadow->patColor, &m_shadow->fillColor,
                                                                &m_shadow->pattern, &m_shadow->fillAlpha,
                                                                &m_shadow->patAlpha}) {
    PropagateCellChange(cell);
  }
}

void CMVDrawPaint::DropDeviceCaches(const CMVProperty* cell) {
  if (mv::InGroup(cell, m_line) && (cell == &m_line.linePattern || cell == &m_line.lineWeight ||
                                cell == &m_line.lineColor || cell == &m_line.lineAlpha)) {
    m_line.SetAttachment(nullptr);
  }
  const auto brushCell = [cell](CMVPropBrush& brush) {
    return cell == &brush.patColor || cell == &brush.fillColor || cell == &brush.pattern ||
           cell == &brush.patAlpha || cell == &brush.fillAlpha;
  };
  if (m_fill && mv::InGroup(cell, *m_fill) && brushCell(*m_fill)) m_fill->SetAttachment(nullptr);
  if (m_shadow && mv::InGroup(cell, *m_shadow) && brushCell(*m_shadow)) m_shadow->SetAttachment(nullptr);
}

bool CMVDrawPaint::OnCellChanged(CMVProperty* cell) {
  // The placement cells the base takes are no look cells: a moved shape's
  // pins skip the look tests.
  if (CMVPaint::OnCellChanged(cell)) return true;
  // Most of what a move of glued shapes notes: their move events and the
  // connectors' ends and glue cells.
  if (IsEndGlueOrEventCell(cell)) return false;
  // A formula may have changed a look value behind the group's back: the
  // device pen or brush made from the old value must go.
  DropDeviceCaches(cell);
  const bool look = cell == &m_line.lineColor || cell == &m_line.lineWeight || cell == &m_line.linePattern ||
                    (m_fill && (cell == &m_fill->patColor || cell == &m_fill->fillColor || cell == &m_fill->pattern)) ||
                    (m_shadow && (cell == &m_shadow->patColor || cell == &m_shadow->fillColor ||
                                  cell == &m_shadow->pattern));
  if (!look) return false;
  m_changeFlags |= kBoundsStale;
  return true;
}

// The look cells are recompiled by RecompileEventFormulas, which the placed
// object's RecompileFormulas runs.
void CMVDrawPaint::RecompileFormulas(const mv::IPastedIdMap* ids) { CMVPaint::RecompileFormulas(ids); }

void CMVDrawPaint::RecompileEventFormulas() {
  CMVPaint::RecompileEventFormulas();
  for (int number : {43, 44, 45, 159}) RecompileFormula(nullptr, GetSingleCell(number), number);
  // Cells not made yet have no formula.
  if (m_fill) {
    for (int number : {50, 51, 49, 161, 160}) RecompileFormula(nullptr, m_fill->Cell(number), number);
  }
  if (m_shadow) {
    for (int number : {53, 54, 52, 163, 162}) RecompileFormula(nullptr, m_shadow->Cell(number), number);
  }
}

// ---------------------------------------------------------------------------
// Bounds and shadow

void CMVDrawPaint::RecalcBounds() {
  CMVPlaceObject::RecalcBounds();
  MVDRect extent = GetExtentRect();
  MVDPoint min{extent.left, extent.top};
  MVDPoint max{extent.right, extent.bottom};
  ExtendDrawingBounds(min, max);
  SetExtentRect(MVDRect(min.x, min.y, max.x, max.y));
}

void CMVDrawPaint::ExtendDrawingBounds(MVDPoint& min, MVDPoint& max) {
  mv::IPaintDocument* document = GetPaintDocument();
  const double s = document ? document->GetDrawingScale() : 1.0;
  if (IsLineVisible()) {
    const double h = s * m_line.lineWeight.GetLong() * 0.5;
    min.x -= h;
    min.y -= h;
    max.x += h;
    max.y += h;
  }
  if (!IsShadowVisible()) return;
  const MVDPoint offset = document ? document->GetShadowOffset() : MVDPoint{0, 0};
  MVDPoint origin = LocalToWorld({0, 0});
  origin.x += offset.x * s;
  origin.y += offset.y * s;
  const MVDPoint d = WorldToLocal(origin);
  if (d.x > 0) max.x += d.x; else min.x += d.x;
  if (d.y > 0) max.y += d.y; else min.y += d.y;
  if (ShadowGroup().pattern.GetLong() == 1) {
    // The soft shadow is drawn with a blur of 5 and spreads that far.
    const double e = 10 * 5.0 * s;
    min.x -= e;
    min.y -= e;
    max.x += e;
    max.y += e;
  }
}

void CMVDrawPaint::DrawShadow(CMVTool& tool) {
  if (!IsShadowVisible() || m_text == nullptr || IsFillVisible()) return;
  const POINT saved = ShiftOriginByShadow(tool);
  m_text->DrawTextInColor(tool, ShadowGroup().fillColor.GetValue());
  tool.SetDeviceOrigin(saved.x, saved.y);
}

POINT CMVDrawPaint::ShiftOriginByShadow(CMVTool& tool) {
  const POINT saved = tool.m_deviceOrigin;
  mv::IPaintDocument* document = GetPaintDocument();
  const MVDPoint offset = document ? document->GetShadowOffset() : MVDPoint{0, 0};
  const auto pixels = [](double v) {
    return static_cast<int>(v < 0 ? -std::floor(-v + 0.5000001) : std::floor(v + 0.5000001));
  };
  tool.SetDeviceOrigin(saved.x + pixels(tool.DocToDeviceX(offset.x)), saved.y + pixels(tool.DocToDeviceY(offset.y)));
  return saved;
}

bool CMVDrawPaint::TextFillsFrame() { return CMVPaint::TextFillsFrame() && !IsLineVisible() && !IsFillVisible(); }

// ---------------------------------------------------------------------------
// Styles and copies

const mv::AppliedStyle* CMVDrawPaint::ApplyStyle(const mv::AppliedStyle* style, CMVUndoManager* undo) {
  CMVPaint::ApplyStyle(style, undo);
  // Fill and shadow cells not made yet hold no formula to drop; a style
  // with the group makes them.
  CMVPropFill* fill = style != nullptr && (style->includes & 4) != 0 ? &EditFill() : m_fill.get();
  CMVPropShadow* shadow = style != nullptr && (style->includes & 8) != 0 ? &EditShadow() : m_shadow.get();
  const StyledCell cells[] = {
      {&m_line.lineColor, 45, "_STYLED_LINECOLOR"},
      {&m_line.lineWeight, 44, "_STYLED_LINEWEIGHT"},
      {&m_line.linePattern, 43, "_STYLED_LINEPATTERN"},
      {fill ? &fill->patColor : nullptr, 50, "_STYLED_FILLPATCOLOR"},
      {fill ? &fill->fillColor : nullptr, 51, "_STYLED_FILLCOLOR"},
      {fill ? &fill->pattern : nullptr, 49, "_STYLED_FILLPATTERN"},
      {shadow ? &shadow->patColor : nullptr, 53, "_STYLED_SHADOWPATCOLOR"},
      {shadow ? &shadow->fillColor : nullptr, 54, "_STYLED_SHADOWCOLOR"},
      {shadow ? &shadow->pattern : nullptr, 52, "_STYLED_SHADOWPATTERN"},
  };
  if (style == nullptr) {
    for (const StyledCell& c : cells) {
      if (c.cell != nullptr && !c.cell->IsLocked() && IsStyledFormula(*c.cell)) (void)DropFormula(undo, c.cell, c.number);
    }
    return style;
  }
  static constexpr std::uint8_t kGroupOf[] = {1, 1, 1, 4, 4, 4, 8, 8, 8};
  for (std::size_t i = 0; i < std::size(cells); ++i) {
    const StyledCell& c = cells[i];
    if ((style->includes & kGroupOf[i]) == 0 || c.cell == nullptr || c.cell->IsLocked()) continue;
    if (SetCellFormula(undo, c.cell, c.number, StyledText(c.function, style->name), true, false)) {
      DropDeviceCaches(c.cell);
      PropagateCellChange(c.cell);
    }
  }
  return style;
}

void CMVDrawPaint::CopyLineFormat(CMVUndoManager* undo, const CMVPropPen& line) {
  SetLookLong(m_line.linePattern, 43, line.linePattern.GetLong(), undo, kCmdLinePattern);
  SetLookLong(m_line.lineWeight, 44, line.lineWeight.GetLong(), undo, kCmdLineWeight);
  SetLookColor(m_line.lineColor, 45, line.lineColor.GetValue(), undo, kCmdLineColor);
  SetLookByte(m_line.lineAlpha, 159, line.lineAlpha.GetByte(), undo, kCmdCopyLineAlpha);
}

void CMVDrawPaint::CopyFillFormat(CMVUndoManager* undo, const CMVPropBrush& fill) {
  SetGroupLong(m_fill, undo, 49, fill.pattern.GetLong(), kCmdFillPattern);
  SetGroupColor(m_fill, undo, 50, fill.patColor.GetValue(), kCmdFillPatColor);
  SetGroupColor(m_fill, undo, 51, fill.fillColor.GetValue(), kCmdFillColor);
  SetGroupByte(m_fill, undo, 160, fill.patAlpha.GetByte(), kCmdCopyFillPatAlpha);
  SetGroupByte(m_fill, undo, 161, fill.fillAlpha.GetByte(), kCmdCopyFillAlpha);
}

void CMVDrawPaint::CopyShadowFormat(CMVUndoManager* undo, const CMVPropBrush& shadow) {
  SetShadowPattern(undo, shadow.pattern.GetLong());
  SetShadowPatColor(undo, shadow.patColor.GetValue());
  SetShadowColor(undo, shadow.fillColor.GetValue());
  SetGroupByte(m_shadow, undo, 162, shadow.patAlpha.GetByte(), kCmdCopyShadowPatAlpha);
  SetGroupByte(m_shadow, undo, 163, shadow.fillAlpha.GetByte(), kCmdCopyShadowAlpha);
}

void CMVDrawPaint::CopyGroupsFrom(const CMVDrawPaint& source) {
  m_line.CopyFrom(source.m_line);
  if (source.m_fill || m_fill) EditFill().CopyFrom(source.FillGroup());
  if (source.m_shadow || m_shadow) EditShadow().CopyFrom(source.ShadowGroup());
}

// ---------------------------------------------------------------------------
// Look setters

MV_COLOR CMVDrawPaint::ColorFromCode(std::int32_t code) {
  if (code >= 256) return MV_COLOR((static_cast<std::uint32_t>(code) & 0x00FFFFFFu) | kColorRgb);
  const std::uint32_t magnitude = static_cast<std::uint32_t>(code < 0 ? -code : code) & 0xFFu;
  return MV_COLOR(code < 0 ? (magnitude | kColorNone) : magnitude);
}

MV_COLOR CMVDrawPaint::ColorFromRGB(COLORREF rgb) { return MV_COLOR(mv::RgbColorCode(rgb)); }

void CMVDrawPaint::SetLookColor(CMVLinkProperty& cell, int number, const MV_COLOR& value, CMVUndoManager* undo,
                                int type) {
  if (SetColor(&cell, number, value, undo, type)) DropDeviceCaches(&cell);
}

void CMVDrawPaint::SetLookLong(CMVLinkProperty& cell, int number, std::int32_t value, CMVUndoManager* undo,
                               int type) {
  if (SetLong(&cell, number, value, undo, type)) DropDeviceCaches(&cell);
}

void CMVDrawPaint::SetLookByte(CMVLinkProperty& cell, int number, std::uint8_t value, CMVUndoManager* undo,
                               int type) {
  if (SetByte(&cell, number, value, undo, type)) DropDeviceCaches(&cell);
}

void CMVDrawPaint::SetLinePattern(CMVUndoManager* undo, std::int32_t value) {
  SetLookLong(m_line.linePattern, 43, value, undo, kCmdLinePattern);
}
void CMVDrawPaint::SetLineColor(CMVUndoManager* undo, const MV_COLOR& value) {
  SetLookColor(m_line.lineColor, 45, value, undo, kCmdLineColor);
}
void CMVDrawPaint::SetLineRGB(CMVUndoManager* undo, COLORREF value) {
  SetLookColor(m_line.lineColor, 45, ColorFromRGB(value), undo, kCmdLineColor);
}
void CMVDrawPaint::SetLineColorCode(CMVUndoManager* undo, std::int32_t value) {
  SetLookColor(m_line.lineColor, 45, ColorFromCode(value), undo, kCmdLineColor);
}
void CMVDrawPaint::SetLineWeight(CMVUndoManager* undo, std::int32_t value) {
  SetLookLong(m_line.lineWeight, 44, value, undo, kCmdLineWeight);
}
void CMVDrawPaint::SetLineAlpha(CMVUndoManager* undo, std::uint8_t value) {
  SetLookByte(m_line.lineAlpha, 159, value, undo, kCmdAlpha);
}
void CMVDrawPaint::SetFillPattern(CMVUndoManager* undo, std::int32_t value) {
  SetGroupLong(m_fill, undo, 49, value, kCmdFillPattern);
}
void CMVDrawPaint::SetFillPatRGB(CMVUndoManager* undo, COLORREF value) {
  SetGroupColor(m_fill, undo, 50, ColorFromRGB(value), kCmdFillPatColor);
}
void CMVDrawPaint::SetFillRGB(CMVUndoManager* undo, COLORREF value) {
  SetGroupColor(m_fill, undo, 51, ColorFromRGB(value), kCmdFillColor);
}
void CMVDrawPaint::SetFillPatColorCode(CMVUndoManager* undo, std::int32_t value) {
  SetGroupColor(m_fill, undo, 50, ColorFromCode(value), kCmdFillPatColor);
}
void CMVDrawPaint::SetFillColorCode(CMVUndoManager* undo, std::int32_t value) {
  SetGroupColor(m_fill, undo, 51, ColorFromCode(value), kCmdFillColor);
}
void CMVDrawPaint::SetFillPatColor(CMVUndoManager* undo, const MV_COLOR& value) {
  SetGroupColor(m_fill, undo, 50, value, kCmdFillPatColor);
}
void CMVDrawPaint::SetFillColor(CMVUndoManager* undo, const MV_COLOR& value) {
  SetGroupColor(m_fill, undo, 51, value, kCmdFillColor);
}
void CMVDrawPaint::SetFillPatAlpha(CMVUndoManager* undo, std::uint8_t value) {
  SetGroupByte(m_fill, undo, 160, value, kCmdAlpha);
}
void CMVDrawPaint::SetFillAlpha(CMVUndoManager* undo, std::uint8_t value) {
  SetGroupByte(m_fill, undo, 161, value, kCmdAlpha);
}
// A fill or shadow value equal to the default of a cell not made yet makes
// none.
template <class Group>
void CMVDrawPaint::SetGroupColor(std::unique_ptr<Group>& group, CMVUndoManager* undo, int number,
                                 const MV_COLOR& value, int type) {
  const auto same = [&value](const CMVProperty& cell) { return cell.GetColor().GetCode() == value.GetCode(); };
  if (CMVLinkProperty* cell = CellToSet(group, number, same)) SetLookColor(*cell, number, value, undo, type);
}
template <class Group>
void CMVDrawPaint::SetGroupLong(std::unique_ptr<Group>& group, CMVUndoManager* undo, int number, std::int32_t value,
                                int type) {
  const auto same = [value](const CMVProperty& cell) { return cell.GetLong() == value; };
  if (CMVLinkProperty* cell = CellToSet(group, number, same)) SetLookLong(*cell, number, value, undo, type);
}
template <class Group>
void CMVDrawPaint::SetGroupByte(std::unique_ptr<Group>& group, CMVUndoManager* undo, int number, std::uint8_t value,
                                int type) {
  const auto same = [value](const CMVProperty& cell) { return cell.GetByte() == value; };
  if (CMVLinkProperty* cell = CellToSet(group, number, same)) SetLookByte(*cell, number, value, undo, type);
}
void CMVDrawPaint::SetShadowPattern(CMVUndoManager* undo, std::int32_t value) {
  SetGroupLong(m_shadow, undo, 52, value, kCmdShadowPattern);
}
void CMVDrawPaint::SetShadowPatRGB(CMVUndoManager* undo, COLORREF value) {
  SetGroupColor(m_shadow, undo, 53, ColorFromRGB(value), kCmdShadowPatColor);
}
void CMVDrawPaint::SetShadowRGB(CMVUndoManager* undo, COLORREF value) {
  SetGroupColor(m_shadow, undo, 54, ColorFromRGB(value), kCmdShadowColor);
}
void CMVDrawPaint::SetShadowPatColorCode(CMVUndoManager* undo, std::int32_t value) {
  SetGroupColor(m_shadow, undo, 53, ColorFromCode(value), kCmdShadowPatColor);
}
void CMVDrawPaint::SetShadowColorCode(CMVUndoManager* undo, std::int32_t value) {
  SetGroupColor(m_shadow, undo, 54, ColorFromCode(value), kCmdShadowColor);
}
void CMVDrawPaint::SetShadowPatColor(CMVUndoManager* undo, const MV_COLOR& value) {
  SetGroupColor(m_shadow, undo, 53, value, kCmdShadowPatColor);
}
void CMVDrawPaint::SetShadowColor(CMVUndoManager* undo, const MV_COLOR& value) {
  SetGroupColor(m_shadow, undo, 54, value, kCmdShadowColor);
}
void CMVDrawPaint::SetShadowPatAlpha(CMVUndoManager* undo, std::uint8_t value) {
  SetGroupByte(m_shadow, undo, 162, value, kCmdAlpha);
}
void CMVDrawPaint::SetShadowAlpha(CMVUndoManager* undo, std::uint8_t value) {
  SetGroupByte(m_shadow, undo, 163, value, kCmdAlpha);
}

// ---------------------------------------------------------------------------
// Copies

int CMVDrawPaint::CopyFrom(const CMVPaint& other) {
  const int result = CMVPaint::CopyFrom(other);
  if (const auto* drawn = dynamic_cast<const CMVDrawPaint*>(&other)) CopyGroupsFrom(*drawn);
  return result;
}

void CMVDrawPaint::CopyPropertiesFrom(const CMVPaint& other) {
  CMVPaint::CopyPropertiesFrom(other);
  if (const auto* drawn = dynamic_cast<const CMVDrawPaint*>(&other)) CopyGroupsFrom(*drawn);
}
