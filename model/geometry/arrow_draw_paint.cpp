#include "model/geometry/arrow_draw_paint.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "core/mv_command.h"
#include "core/mv_formula.h"
#include "core/object_stream.h"
#include "core/undo_manager.h"

namespace {

constexpr std::int32_t kFirstStyledOpcode = 127;
constexpr std::int32_t kLastStyledOpcode = 159;

bool IsStyledFormula(const CMVProperty& cell) {
  const CMVFormula* formula = cell.GetFormula();
  if (formula == nullptr || formula->Size() != 3) return false;
  const std::int32_t op = formula->Items()[1].opcode;
  return op >= kFirstStyledOpcode && op <= kLastStyledOpcode;
}

std::u16string StyledText(const char* function, const std::u16string& name) {
  std::u16string text(function, function + std::char_traits<char>::length(function));
  text += u"(\"";
  text += name;
  text += u"\")";
  return text;
}

constexpr int kCellNumbers[] = {CMVArrowDrawPaint::kLineBeginNumber, CMVArrowDrawPaint::kLineEndNumber,
                                CMVArrowDrawPaint::kLineEndsSizeNumber,
                                CMVArrowDrawPaint::kCornersRoundingNumber};

}  // namespace

CMVArrowDrawPaint::CMVArrowDrawPaint(CMVPaintOwner* owner, std::uint32_t id) : CMVDrawPaint(owner, id) {}

CMVArrowDrawPaint::CMVArrowDrawPaint(CMVPaintOwner* owner, std::uint32_t id, const MVDPoint& pin)
    : CMVDrawPaint(owner, id, pin) {}

CMVArrowDrawPaint::CMVArrowDrawPaint(CMVPaintOwner* owner, std::uint32_t id, const MVDPoint& pin, double width,
                                     double height)
    : CMVDrawPaint(owner, id, pin, width, height) {}

CMVArrowDrawPaint::~CMVArrowDrawPaint() = default;

mv::Status CMVArrowDrawPaint::Serialize(mv::ObjectStream& ar) {
  if (mv::Status s = CMVDrawPaint::Serialize(ar); !s.ok()) return s;
  for (CMVProperty* cell : std::initializer_list<CMVProperty*>{&m_lineBegin, &m_lineEnd, &m_lineEndsSize,
                                                              &m_cornersRounding}) {
    if (mv::Status s = cell->Serialize(ar); !s.ok()) return s;
  }
  return mv::Status::Ok();
}

CMVProperty* CMVArrowDrawPaint::GetSingleCell(int number) {
  switch (number) {
    case kLineBeginNumber: return &m_lineBegin;
    case kLineEndNumber: return &m_lineEnd;
    case kLineEndsSizeNumber: return &m_lineEndsSize;
    case kCornersRoundingNumber: return &m_cornersRounding;
    default: return CMVDrawPaint::GetSingleCell(number);
  }
}

// ---------------------------------------------------------------------------
// Setters

void CMVArrowDrawPaint::SetHeadCell(CMVLongProp& cell, int number, int commandType, std::int32_t n,
                                    CMVUndoManager* undo) {
  if (cell.IsLocked()) return;
  (void)DropFormula(undo, &cell, number);
  if (undo) {
    undo->Add(std::make_unique<CMVCommand>(commandType, static_cast<CMVPlaceObject*>(this),
                                           std::make_unique<MVValueRecord<std::int32_t>>(&cell, cell.GetLong())));
  }
  cell.SetLong(n);
  NotifyCellSet(&cell);
}

void CMVArrowDrawPaint::SetLineBegin(CMVUndoManager* undo, std::int32_t n) {
  SetHeadCell(m_lineBegin, kLineBeginNumber, kCmdLineBegin, n, undo);
}

void CMVArrowDrawPaint::SetLineEnd(CMVUndoManager* undo, std::int32_t n) {
  SetHeadCell(m_lineEnd, kLineEndNumber, kCmdLineEnd, n, undo);
}

void CMVArrowDrawPaint::SetLineEndsSize(CMVUndoManager* undo, std::int32_t n) {
  SetHeadCell(m_lineEndsSize, kLineEndsSizeNumber, kCmdLineEndsSize, n, undo);
}

void CMVArrowDrawPaint::SetLineEnds(CMVUndoManager* undo, std::int32_t n) {
  if (m_lineBegin.IsLocked() || m_lineEnd.IsLocked()) return;
  SetLineBegin(undo, n);
  SetLineEnd(undo, n);
}

void CMVArrowDrawPaint::SetCornersRounding(CMVUndoManager* undo, double radius) {
  (void)SetDouble(&m_cornersRounding, kCornersRoundingNumber, std::max(radius, 0.0), undo, kCmdCornersRounding);
}

// ---------------------------------------------------------------------------
// Change protocol

void CMVArrowDrawPaint::PropagatePaintCells(CMVProgressInterface* progress) {
  CMVDrawPaint::PropagatePaintCells(progress);
  for (int number : kCellNumbers) PropagateCellChange(GetSingleCell(number));
}

bool CMVArrowDrawPaint::OnCellChanged(CMVProperty* cell) {
  if (CMVDrawPaint::OnCellChanged(cell)) return true;
  if (cell == &m_lineBegin || cell == &m_lineEnd || cell == &m_lineEndsSize) {
    m_changeFlags |= kBoundsStale;
    return true;
  }
  if (cell == &m_cornersRounding) {
    m_changeFlags |= kSizeChanged;
    return true;
  }
  return false;
}

void CMVArrowDrawPaint::RecompileFormulas(const mv::IPastedIdMap* ids) {
  CMVDrawPaint::RecompileFormulas(ids);
  for (int number : kCellNumbers) RecompileFormula(nullptr, GetSingleCell(number), number);
}

void CMVArrowDrawPaint::RecompileEventFormulas() {
  CMVDrawPaint::RecompileEventFormulas();
  for (int number : kCellNumbers) RecompileFormula(nullptr, GetSingleCell(number), number);
}

const mv::AppliedStyle* CMVArrowDrawPaint::ApplyStyle(const mv::AppliedStyle* style, CMVUndoManager* undo) {
  CMVDrawPaint::ApplyStyle(style, undo);
  struct Styled {
    CMVProperty* cell;
    int number;
    const char* function;
  };
  const Styled cells[] = {{&m_lineBegin, kLineBeginNumber, "_STYLED_LINEBEGIN"},
                          {&m_lineEnd, kLineEndNumber, "_STYLED_LINEEND"},
                          {&m_lineEndsSize, kLineEndsSizeNumber, "_STYLED_ENDSSIZE"}};
  for (const Styled& c : cells) {
    if (c.cell->IsLocked()) continue;
    if (style == nullptr) {
      if (IsStyledFormula(*c.cell)) (void)DropFormula(undo, c.cell, c.number);
    } else if ((style->includes & 2) != 0 &&
               SetCellFormula(undo, c.cell, c.number, StyledText(c.function, style->name), true, false)) {
      PropagateCellChange(c.cell);
    }
  }
  return style;
}

// ---------------------------------------------------------------------------
// Copies

int CMVArrowDrawPaint::CopyFrom(const CMVPaint& other) {
  const int result = CMVDrawPaint::CopyFrom(other);
  if (const auto* arrow = dynamic_cast<const CMVArrowDrawPaint*>(&other)) CopyArrowCellsFrom(*arrow);
  return result;
}

void CMVArrowDrawPaint::CopyPropertiesFrom(const CMVPaint& other) {
  CMVDrawPaint::CopyPropertiesFrom(other);
  if (const auto* arrow = dynamic_cast<const CMVArrowDrawPaint*>(&other)) CopyArrowCellsFrom(*arrow);
}

void CMVArrowDrawPaint::CopyArrowCellsFrom(const CMVArrowDrawPaint& other) {
  m_lineBegin.CopyFrom(other.m_lineBegin);
  m_lineEnd.CopyFrom(other.m_lineEnd);
  m_lineEndsSize.CopyFrom(other.m_lineEndsSize);
  m_cornersRounding.CopyFrom(other.m_cornersRounding);
}

void CMVArrowDrawPaint::CopyLineEndsFormat(CMVUndoManager* undo, const CMVArrowDrawPaint& source) {
  SetCornersRounding(undo, source.GetCornersRoundingValue());
  CopyLineFormat(undo, source.LineGroup());
  SetLineEndsSize(undo, source.GetLineEndsSize());
  SetLineBegin(undo, source.GetLineBegin());
  SetLineEnd(undo, source.GetLineEnd());
}

// ---------------------------------------------------------------------------
// Rounded corners

void CMVArrowDrawPaint::RoundSectionCorners(const mv::SectionPolylines& polylines, bool closed) {
  mv::RoundSectionCorners(polylines, closed, GetCornersRoundingValue());
}

void CMVArrowDrawPaint::RoundPolylineCorners(std::vector<MVDPoint>& points) {
  mv::RoundPolylineCorners(points, GetCornersRoundingValue());
}
