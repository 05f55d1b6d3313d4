#include "model/geometry/arrow_draw_paint.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "core/mv_command.h"
#include "core/mv_formula.h"
#include "core/object_stream.h"
#include "core/undo_manager.h"
#include "model/shapes/paint_internal.h"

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

const CMVArrowCells& CMVArrowCells::Defaults() {
  static const CMVArrowCells defaults;
  return defaults;
}

bool CMVArrowCells::IsDefault() const {
  // Through the final cell classes: the reader asks this of every object.
  const auto plain = [](const auto& cell) { return !cell.HasFormula() && cell.GetLinkFlags() == 0; };
  const CMVArrowCells& d = Defaults();
  return plain(lineBegin) && plain(lineEnd) && plain(lineEndsSize) && plain(cornersRounding) &&
         lineBegin.GetLong() == d.lineBegin.GetLong() && lineEnd.GetLong() == d.lineEnd.GetLong() &&
         lineEndsSize.GetLong() == d.lineEndsSize.GetLong() &&
         // Bit for bit: a stored -0 must read back as -0.
         std::bit_cast<std::uint64_t>(cornersRounding.GetDouble()) ==
             std::bit_cast<std::uint64_t>(d.cornersRounding.GetDouble());
}

CMVLinkProperty* CMVArrowCells::Cell(int number) {
  switch (number) {
    case CMVArrowDrawPaint::kLineBeginNumber: return &lineBegin;
    case CMVArrowDrawPaint::kLineEndNumber: return &lineEnd;
    case CMVArrowDrawPaint::kLineEndsSizeNumber: return &lineEndsSize;
    case CMVArrowDrawPaint::kCornersRoundingNumber: return &cornersRounding;
    default: return nullptr;
  }
}

void CMVArrowCells::CopyFrom(const CMVArrowCells& other) {
  lineBegin.CopyFrom(other.lineBegin);
  lineEnd.CopyFrom(other.lineEnd);
  lineEndsSize.CopyFrom(other.lineEndsSize);
  cornersRounding.CopyFrom(other.cornersRounding);
}

CMVArrowDrawPaint::CMVArrowDrawPaint(CMVPaintOwner* owner, std::uint32_t id) : CMVDrawPaint(owner, id) {}

CMVArrowDrawPaint::CMVArrowDrawPaint(CMVPaintOwner* owner, std::uint32_t id, const MVDPoint& pin)
    : CMVDrawPaint(owner, id, pin) {}

CMVArrowDrawPaint::CMVArrowDrawPaint(CMVPaintOwner* owner, std::uint32_t id, const MVDPoint& pin, double width,
                                     double height)
    : CMVDrawPaint(owner, id, pin, width, height) {}

CMVArrowDrawPaint::~CMVArrowDrawPaint() = default;

CMVArrowCells& CMVArrowDrawPaint::EditArrowCells() {
  if (!m_arrows) m_arrows = std::make_unique<CMVArrowCells>();
  return *m_arrows;
}

mv::Status CMVArrowDrawPaint::Serialize(mv::ObjectStream& ar) {
  if (mv::Status s = CMVDrawPaint::Serialize(ar); !s.ok()) return s;
  return SerializeArrowCells(ar);
}

mv::Status CMVArrowDrawPaint::SerializeArrowCells(mv::ObjectStream& ar) {
  const auto serialize = [&ar](CMVArrowCells& cells) {
    return mv::cell::SerializeEach(ar, cells.lineBegin, cells.lineEnd, cells.lineEndsSize, cells.cornersRounding);
  };
  // Writing changes nothing, though the cells' writer takes them as
  // changeable.
  if (!ar.IsLoading()) return serialize(m_arrows ? *m_arrows : const_cast<CMVArrowCells&>(CMVArrowCells::Defaults()));
  return mv::ReadLazyBlock(m_arrows, serialize, [](const CMVArrowCells& cells) { return cells.IsDefault(); });
}

CMVProperty* CMVArrowDrawPaint::GetSingleCell(int number) {
  switch (number) {
    case kLineBeginNumber:
    case kLineEndNumber:
    case kLineEndsSizeNumber:
    case kCornersRoundingNumber: return EditArrowCells().Cell(number);
    default: return CMVDrawPaint::GetSingleCell(number);
  }
}

const CMVProperty* CMVArrowDrawPaint::UnmadeCell(int number) {
  if (!m_arrows) {
    if (const CMVProperty* cell = const_cast<CMVArrowCells&>(CMVArrowCells::Defaults()).Cell(number)) return cell;
  }
  return CMVDrawPaint::UnmadeCell(number);
}

void CMVArrowDrawPaint::AddUnmadeNumbers(mv::NumberSet& numbers) {
  if (!m_arrows) {
    for (int number : {kLineBeginNumber, kLineEndNumber, kLineEndsSizeNumber, kCornersRoundingNumber})
      numbers.set(static_cast<std::size_t>(number));
  }
  CMVDrawPaint::AddUnmadeNumbers(numbers);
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
  SetHeadCell(EditArrowCells().lineBegin, kLineBeginNumber, kCmdLineBegin, n, undo);
}

void CMVArrowDrawPaint::SetLineEnd(CMVUndoManager* undo, std::int32_t n) {
  SetHeadCell(EditArrowCells().lineEnd, kLineEndNumber, kCmdLineEnd, n, undo);
}

void CMVArrowDrawPaint::SetLineEndsSize(CMVUndoManager* undo, std::int32_t n) {
  SetHeadCell(EditArrowCells().lineEndsSize, kLineEndsSizeNumber, kCmdLineEndsSize, n, undo);
}

void CMVArrowDrawPaint::SetLineEnds(CMVUndoManager* undo, std::int32_t n) {
  // The defaults are never locked.
  if (m_arrows && (m_arrows->lineBegin.IsLocked() || m_arrows->lineEnd.IsLocked())) return;
  SetLineBegin(undo, n);
  SetLineEnd(undo, n);
}

void CMVArrowDrawPaint::SetCornersRounding(CMVUndoManager* undo, double radius) {
  (void)SetDouble(&EditArrowCells().cornersRounding, kCornersRoundingNumber, std::max(radius, 0.0), undo,
                  kCmdCornersRounding);
}

// ---------------------------------------------------------------------------
// Change protocol

void CMVArrowDrawPaint::PropagatePaintCells(CMVProgressInterface* progress) {
  CMVDrawPaint::PropagatePaintCells(progress);
  // Cells not made yet hold their defaults, which nothing reads.
  if (!m_arrows) return;
  for (int number : kCellNumbers) PropagateCellChange(m_arrows->Cell(number));
}

bool CMVArrowDrawPaint::OnCellChanged(CMVProperty* cell) {
  if (CMVDrawPaint::OnCellChanged(cell)) return true;
  if (!m_arrows) return false;
  if (cell == &m_arrows->lineBegin || cell == &m_arrows->lineEnd || cell == &m_arrows->lineEndsSize) {
    m_changeFlags |= kBoundsStale;
    return true;
  }
  if (cell == &m_arrows->cornersRounding) {
    m_changeFlags |= kSizeChanged;
    return true;
  }
  return false;
}

void CMVArrowDrawPaint::RecompileFormulas(const mv::IPastedIdMap* ids) {
  CMVDrawPaint::RecompileFormulas(ids);
  if (!m_arrows) return;  // the defaults have no formula
  for (int number : kCellNumbers) RecompileFormula(nullptr, m_arrows->Cell(number), number);
}

void CMVArrowDrawPaint::RecompileEventFormulas() {
  CMVDrawPaint::RecompileEventFormulas();
  if (!m_arrows) return;
  for (int number : kCellNumbers) RecompileFormula(nullptr, m_arrows->Cell(number), number);
}

const mv::AppliedStyle* CMVArrowDrawPaint::ApplyStyle(const mv::AppliedStyle* style, CMVUndoManager* undo) {
  CMVDrawPaint::ApplyStyle(style, undo);
  // Without the line ends to follow there is nothing to bind, and the
  // defaults hold no styled formula to drop.
  const bool binds = style != nullptr && (style->includes & 2) != 0;
  if (!binds && (style != nullptr || !m_arrows)) return style;
  CMVArrowCells& arrows = EditArrowCells();
  struct Styled {
    CMVProperty* cell;
    int number;
    const char* function;
  };
  const Styled cells[] = {{&arrows.lineBegin, kLineBeginNumber, "_STYLED_LINEBEGIN"},
                          {&arrows.lineEnd, kLineEndNumber, "_STYLED_LINEEND"},
                          {&arrows.lineEndsSize, kLineEndsSizeNumber, "_STYLED_ENDSSIZE"}};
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
  if (other.m_arrows || m_arrows) EditArrowCells().CopyFrom(other.ArrowCells());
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
