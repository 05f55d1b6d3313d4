// The placed object's cell life cycle: default formulas, the one- and
// two-dimensional forms and the switch between them, copying, recompiling,
// moving to another owner and scaling.
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/dependency_graph.h"
#include "core/mv_command.h"
#include "core/mv_formula.h"
#include "core/mv_opcodes.h"
#include "core/pasted_id_map.h"
#include "core/shared_formula.h"
#include "core/undo_manager.h"
#include "model/shapes/kept_shared_codes.h"
#include "model/shapes/paint_owner.h"
#include "model/shapes/place_object.h"
#include "model/shapes/placement_records.h"
#include "model/shapes/place_object_internal.h"
#include "model/shapes/paint_internal.h"

namespace {

constexpr char16_t kWidthFormula[] = u"_HYP(EndX-BeginX;EndY-BeginY)";
constexpr char16_t kAngleFormula[] = u"FlipX*_PI()+_ATAN2(EndY-BeginY;EndX-BeginX)";

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-6; }

// The factor k of "(Begin+k*End)/(k+1)" that puts the pin at the local pin's
// fraction of the line.
double PinRatio(double width, double locPinX) {
  if (Near(width - locPinX, 0)) return 1;
  const double k = locPinX / (width - locPinX);
  return Near(k, -1) ? 1 : k;
}

CMVLinkProperty* AsLink(CMVProperty* cell) {
  return cell && cell->IsKindOf(mv::type::kLinkProperty) ? static_cast<CMVLinkProperty*>(cell) : nullptr;
}

}  // namespace

// Objects leave the graph through RemoveFromGraph or Release before they are
// deleted. The destructor must not climb the owner chain: an object kept by
// an undo command can outlive its page and document.
CMVPlaceObject::~CMVPlaceObject() = default;

void CMVPlaceObject::Init() {
  SetDefaultFormula(&m_placement.locPinX, 8, false, nullptr);
  SetDefaultFormula(&m_placement.locPinY, 9, false, nullptr);
  if (m_owner) {
    m_owner->SetChildDefaultFormula(this, &m_placement.pinX, 4, false, nullptr);
    m_owner->SetChildDefaultFormula(this, &m_placement.pinY, 5, false, nullptr);
    m_owner->SetChildDefaultFormula(this, &m_placement.width, 1, false, nullptr);
    m_owner->SetChildDefaultFormula(this, &m_placement.height, 2, false, nullptr);
    m_owner->SetChildDefaultFormula(this, &m_events.move, kEventMove, false, nullptr);
  }
  RecalcBounds();
}

void CMVPlaceObject::Release(int keep) {
  CMVCommonObj::Release(keep);
  ReleaseEventCells(m_events, keep);
  if (keep) {
    RemoveGlueRecord(nullptr, true);
  } else {
    m_connect.reset();
  }
  CMVPlacement& p = m_placement;
  for (CMVLinkProperty* cell : std::initializer_list<CMVLinkProperty*>{
           &p.width, &p.height, &p.angle, &p.pinX, &p.pinY, &p.flipX, &p.flipY, &p.locPinX, &p.locPinY}) {
    cell->ReleaseLink();
  }
  p.ends.reset();
}

// ---------------------------------------------------------------------------
// Default formulas

void CMVPlaceObject::SetDefaultFormula(CMVProperty* cell, int number, bool afterEdit, CMVUndoManager* undo) {
  const auto ownerDefault = [&] {
    if (m_owner) {
      m_owner->SetChildDefaultFormula(this, cell, number, afterEdit, undo);
    } else {
      (void)DropFormula(undo, cell, number);
    }
  };
  switch (number) {
    case 1:
      if (IsOneDimensional()) {
        (void)SetCellFormula(undo, cell, number, kWidthFormula, true, false);
      } else {
        ownerDefault();
      }
      return;
    case 2:
      ownerDefault();
      return;
    case 4:
    case 5: {
      if (!IsOneDimensional() || m_placement.ends == nullptr) {
        ownerDefault();
        return;
      }
      const bool x = number == 4;
      std::u16string text;
      if (!afterEdit) {
        text = x ? u"(BeginX+EndX)*0.5" : u"(BeginY+EndY)*0.5";
      } else if (IsSingleSegmentShape()) {
        const CMVEndPointCells& e = *m_placement.ends;
        const double pin = x ? GetPinX() : GetPinY();
        const double sum = x ? e.beginX.GetDouble() + e.endX.GetDouble() : e.beginY.GetDouble() + e.endY.GetDouble();
        // A pin away from 0 over ends that sum to 0 has no factor; the
        // middle is the sensible place then.
        const double f = Near(pin, 0) || sum == 0 ? 0.5 : pin / sum;
        text = mv::PrintfText(x ? "(BeginX+EndX)*%f" : "(BeginY+EndY)*%f", f);
      } else {
        const double w = GetWidth(), l = GetLocPinX();
        if (Near(l, w)) {
          text = x ? u"EndX" : u"EndY";
        } else if (Near(l, 0)) {
          text = x ? u"BeginX" : u"BeginY";
        } else {
          const double k = PinRatio(w, l);
          text = mv::PrintfText(x ? "(BeginX+%f*EndX)/%f" : "(BeginY+%f*EndY)/%f", k, k + 1);
        }
      }
      (void)SetCellFormula(undo, cell, number, text, true, false);
      return;
    }
    case 8:
    case 9: {
      CMVProperty* reference = number == 8 ? static_cast<CMVProperty*>(&m_placement.width) : &m_placement.height;
      const int referenceNumber = number == 8 ? 1 : 2;
      if (afterEdit) {
        UpdateProportionalFormula(cell, number, reference, referenceNumber, undo);
      } else {
        SetProportionalFormula(cell, number, reference, referenceNumber, 0.5, undo);
      }
      return;
    }
    case 10:
    case 11:
      ownerDefault();
      if (m_connect) SetBeginRoute(-1, m_connect->typeBegin.GetByte(), undo);
      return;
    case 12:
    case 13:
      ownerDefault();
      if (m_connect) SetEndRoute(-1, m_connect->typeEnd.GetByte(), undo);
      return;
    case 129:
      SetBeginRoute(-1, GetConnectCells().typeBegin.GetByte(), undo);
      return;
    case 130:
      SetEndRoute(-1, GetConnectCells().typeEnd.GetByte(), undo);
      return;
    default:
      (void)DropFormula(undo, cell, number);
      return;
  }
}

void CMVPlaceObject::SetProportionalFormula(CMVProperty* cell, int number, CMVProperty* reference,
                                            int referenceNumber, double defaultFactor, CMVUndoManager* undo) {
  CMVLinkProperty* link = AsLink(cell);
  if (link == nullptr || reference == nullptr) return;
  if (undo) {
    if (auto command = NewFormulaCommand(cell, number)) undo->Add(std::move(command));
  }
  CMVDependencyGraph* graph = GetDependencyGraph();
  if (link->HasActiveFormula() && graph) graph->Unlink(link, true);
  // Only a guarded formula of the proportional form keeps its code.
  if (CMVFormula* formula = link->GetFormula(); formula && formula->Size() != 3) {
    formula->ClearFlag(CMVFormula::kGuarded);
  }
  const double base = reference->GetDouble();
  const double k = base == 0 ? defaultFactor : link->GetDouble() / base;
  // Every new object asks for two of these on cells without formula.
  const bool keepable = !link->HasFormula() && !link->IsInEvaluation();
  thread_local KeptSharedCodes kept;
  KeptSharedCodes::Form form;
  form.Add(static_cast<std::uint64_t>(referenceNumber));
  form.Add(k);
  if (keepable) {
    std::uint8_t flags = 0;
    const CMVSharedCode* code = kept.Find(form, flags);
    // Shared only where the reference is a lifelong cell of this object
    // under its number, as sharing the built code checks.
    thread_local std::vector<std::pair<CMVProperty*, CMVSIOwner*>> reads;
    if (code != nullptr && code->ReadsOn(*this, reads) && reads.size() == 1 && reads[0].first == reference) {
      link->TakeSharedCode(*code, *this, KeptSharedCodes::WithCellBits(flags, link->IsSource(), link->IsAuxiliary()));
      if (graph) graph->Register(reference, this, link, this);
      return;
    }
  }
  CMVFormula& formula = link->NewFormulaState();
  formula.SetScaledDefault(reference, k, referenceNumber);
  formula.SetFlag(CMVFormula::kValid);
  if (graph) graph->Register(reference, this, link, this);
  link->FitFormula();
  link->ShareFormula(*this);
  const CMVSharedCode* shared = link->GetSharedRecord();
  if (keepable && shared != nullptr && shared->ParameterCount() == 0) kept.Keep(form, *shared, link->GetFormulaFlags());
}

void CMVPlaceObject::UpdateProportionalFormula(CMVProperty* cell, int number, CMVProperty* reference,
                                               int referenceNumber, CMVUndoManager* undo) {
  if (reference == nullptr) return;
  if (reference->GetDouble() == 0) {
    (void)DropFormula(undo, cell, number);
    return;
  }
  SetProportionalFormula(cell, number, reference, referenceNumber, 0.5, undo);
}

// ---------------------------------------------------------------------------
// One- and two-dimensional forms

void CMVPlaceObject::SetOneDimensionalFlag(CMVUndoManager* undo) {
  m_flags |= kOneDimensional;
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdDimension, this, 1));
}

void CMVPlaceObject::ClearOneDimensionalFlag(CMVUndoManager* undo) {
  m_flags &= static_cast<std::uint8_t>(~kOneDimensional);
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdDimension, this, 0));
}

void CMVPlaceObject::SetLine(double bx, double by, double ex, double ey) {
  CMVEndPointCells& ends = m_placement.EnsureEnds();
  const int numbers[] = {10, 11, 12, 13};
  CMVDoubleProp* cells[] = {&ends.beginX, &ends.beginY, &ends.endX, &ends.endY};
  const double values[] = {bx, by, ex, ey};
  for (int i = 0; i < 4; ++i) {
    (void)DropFormula(nullptr, cells[i], numbers[i]);
    cells[i]->SetDouble(values[i]);
  }
  m_flags |= kOneDimensional;
  (void)SetCellFormula(nullptr, &m_placement.width, 1, kWidthFormula, true, false);
  (void)SetCellFormula(nullptr, &m_placement.angle, 3, kAngleFormula, true, false);
  (void)SetCellFormula(nullptr, &m_placement.pinX, 4, u"(BeginX+EndX)*0.5", true, false);
  (void)SetCellFormula(nullptr, &m_placement.pinY, 5, u"(BeginY+EndY)*0.5", true, false);
  SetDefaultFormula(&m_placement.locPinX, 8, false, nullptr);
  SetDefaultFormula(&m_placement.locPinY, 9, false, nullptr);
  (void)GetConnectCells();
  for (CMVDoubleProp* cell : cells) NotifyCellSet(cell);
}

void CMVPlaceObject::MakeOneDimensional(CMVUndoManager* undo) {
  if (IsOneDimensional()) return;
  CMVEndPointCells& ends = m_placement.EnsureEnds();
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdEndsAttached, this, nullptr));

  const bool single = IsSingleSegmentShape();
  const double w = GetWidth(), h = GetHeight(), locX = GetLocPinX();
  MVDPoint begin{0, single ? h : GetLocPinY()};
  MVDPoint end{w, single ? h : GetLocPinY()};
  for (MVDPoint* p : {&begin, &end}) {
    LocalToWorldPt(*p, nullptr);
    WorldToOwner(*p, nullptr);
  }
  ends.beginX.SetDouble(begin.x);
  ends.beginY.SetDouble(begin.y);
  ends.endX.SetDouble(end.x);
  ends.endY.SetDouble(end.y);

  SetOneDimensionalFlag(undo);
  (void)GetConnectCells();
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdGlueAttached, this, nullptr));

  (void)SetCellFormula(undo, &m_placement.width, 1, kWidthFormula, true, false);
  (void)SetCellFormula(undo, &m_placement.angle, 3, kAngleFormula, true, false);
  std::u16string pinX, pinY;
  if (single) {
    pinX = u"(BeginX+EndX)*0.5";
    pinY = u"(BeginY+EndY)*0.5";
  } else if (locX == 0) {
    pinX = u"BeginX";
    pinY = u"BeginY";
  } else if (Near(locX, w)) {
    pinX = u"EndX";
    pinY = u"EndY";
  } else {
    const double k = PinRatio(w, locX);
    pinX = mv::PrintfText("(BeginX+%f*EndX)/%f", k, k + 1);
    pinY = mv::PrintfText("(BeginY+%f*EndY)/%f", k, k + 1);
  }
  (void)SetCellFormula(undo, &m_placement.pinX, 4, pinX, true, false);
  (void)SetCellFormula(undo, &m_placement.pinY, 5, pinY, true, false);

  const int numbers[] = {10, 11, 12, 13};
  CMVDoubleProp* cells[] = {&ends.beginX, &ends.beginY, &ends.endX, &ends.endY};
  for (int i = 0; i < 4; ++i) {
    if (m_owner) {
      m_owner->SetChildDefaultFormula(this, cells[i], numbers[i], false, undo);
    } else {
      (void)DropFormula(undo, cells[i], numbers[i]);
    }
  }
  SetDefaultFormula(&m_placement.locPinX, 8, false, undo);
  SetDefaultFormula(&m_placement.locPinY, 9, false, undo);
  if (CMVDependencyGraph* graph = GetDependencyGraph(); graph && graph->GetDepth() > 0) (void)graph->AddPending(this);
}

void CMVPlaceObject::MakeTwoDimensional(CMVUndoManager* undo) {
  if (!IsOneDimensional()) return;
  CMVPlacement& p = m_placement;
  if (undo) {
    const std::pair<CMVProperty*, int> saved[] = {{&p.width, 1}, {&p.height, 2}, {&p.pinX, 4},
                                                  {&p.pinY, 5},  {&p.locPinX, 8}, {&p.locPinY, 9}};
    for (const auto& [cell, number] : saved) {
      if (auto command = NewFormulaCommand(cell, number)) undo->Add(std::move(command));
    }
  }
  ClearOneDimensionalFlag(undo);
  RemoveGlueRecord(undo, false);
  const std::pair<CMVProperty*, int> reformed[] = {{&p.width, 1}, {&p.height, 2}, {&p.pinX, 4}, {&p.pinY, 5}};
  for (const auto& [cell, number] : reformed) {
    if (CMVFormula* formula = cell->GetFormula()) formula->ClearFlag(CMVFormula::kGuarded);
  }
  for (const auto& [cell, number] : reformed) {
    if (m_owner) {
      m_owner->SetChildDefaultFormula(this, cell, number, true, nullptr);
    } else {
      (void)DropFormula(nullptr, cell, number);
    }
  }
  SetDefaultFormula(&p.locPinX, 8, std::fabs(GetWidth()) > 1e-6, nullptr);
  SetDefaultFormula(&p.locPinY, 9, std::fabs(GetHeight()) > 1e-6, nullptr);
  (void)DropFormula(undo, &p.angle, 3);
  // Without undo nobody takes the block: it is freed here.
  (void)RemoveEndPoints(undo, false);
}

std::unique_ptr<CMVEndPointCells> CMVPlaceObject::RemoveEndPoints(CMVUndoManager* undo, bool freeBlock) {
  CMVEndPointCells* ends = m_placement.ends.get();
  if (ends == nullptr) return nullptr;
  if (IsKindOf(kPaintTypeCode) && m_owner) {
    if (mv::IConnectionTable* table = m_owner->GetConnectionTable()) {
      table->RemoveEntry(static_cast<std::int32_t>(GetObjectIdValue()));
    }
  }
  if (CMVDependencyGraph* graph = GetDependencyGraph()) {
    for (CMVProperty* cell : {&ends->beginX, &ends->beginY, &ends->endX, &ends->endY}) {
      graph->Unlink(cell, true);
      graph->RemoveSource(cell, freeBlock ? nullptr : undo);
    }
  }
  std::unique_ptr<CMVEndPointCells> block = std::move(m_placement.ends);
  if (undo) {
    undo->Add(std::make_unique<CMVCommand>(kCmdEndsDetached, this, mv::MakeEndPointsRecord(std::move(block))));
    return nullptr;
  }
  if (freeBlock) return nullptr;
  return block;
}

void CMVPlaceObject::AttachEndPointCells(CMVUndoManager* undo, std::unique_ptr<CMVEndPointCells> block) {
  if (block) {
    m_placement.ends = std::move(block);
    CMVEndPointCells& e = *m_placement.ends;
    RecompileFormula(nullptr, &e.beginX, 10);
    RecompileFormula(nullptr, &e.beginY, 11);
    RecompileFormula(nullptr, &e.endX, 12);
    RecompileFormula(nullptr, &e.endY, 13);
  } else {
    (void)m_placement.EnsureEnds();
  }
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdEndsAttached, this, nullptr));
}

bool CMVPlaceObject::ScaleBy(double factor) {
  if (factor == 1) return false;
  const auto scale = [factor](CMVProperty& cell) { cell.SetDouble(cell.GetDouble() * factor); };
  if (CMVEndPointCells* e = m_placement.ends.get()) {
    for (CMVProperty* cell : {&e->beginX, &e->beginY, &e->endX, &e->endY}) scale(*cell);
  }
  CMVPlacement& p = m_placement;
  for (CMVProperty* cell : {&p.width, &p.height, &p.pinX, &p.pinY, &p.locPinX, &p.locPinY}) scale(*cell);
  return true;
}

// ---------------------------------------------------------------------------
// Copying and recompiling

void CMVPlaceObject::CopyStateFrom(const CMVPlaceObject& other) {
  m_flags = other.m_flags;
  if (IsOneDimensional()) (void)m_placement.EnsureEnds();
  m_dragKind = other.m_dragKind;
  m_events.move.CopyFrom(other.m_events.move);
  if (other.m_events.rare) {
    mv::RareEventCells& rare = m_events.EditRare();
    rare.resize.CopyFrom(other.m_events.rare->resize);
    rare.dblClick.CopyFrom(other.m_events.rare->dblClick);
  } else if (m_events.rare) {
    m_events.rare->resize.CopyFrom(kNoRareEvents.resize);
    m_events.rare->dblClick.CopyFrom(kNoRareEvents.dblClick);
  }
}

void CMVPlaceObject::CopyConnectCellsFrom(const CMVConnectCells& cells) {
  CMVConnectCells& own = GetConnectCells();
  own.objBegin.CopyFrom(cells.objBegin);
  own.objEnd.CopyFrom(cells.objEnd);
  own.typeBegin.CopyFrom(cells.typeBegin);
  own.typeEnd.CopyFrom(cells.typeEnd);
}

void CMVPlaceObject::CopyPlacementFrom(const CMVPlaceObject& other) {
  m_extent = other.m_extent;
  m_frame = other.m_frame;
  CopyStateFrom(other);
  CMVPlacement& p = m_placement;
  const CMVPlacement& o = other.m_placement;
  p.width.CopyFrom(o.width);
  p.height.CopyFrom(o.height);
  p.angle.CopyFrom(o.angle);
  p.pinX.CopyFrom(o.pinX);
  p.pinY.CopyFrom(o.pinY);
  p.flipX.CopyFrom(o.flipX);
  p.flipY.CopyFrom(o.flipY);
  p.locPinX.CopyFrom(o.locPinX);
  p.locPinY.CopyFrom(o.locPinY);
  if (o.ends) {
    CMVEndPointCells& e = p.EnsureEnds();
    e.beginX.CopyFrom(o.ends->beginX);
    e.beginY.CopyFrom(o.ends->beginY);
    e.endX.CopyFrom(o.ends->endX);
    e.endY.CopyFrom(o.ends->endY);
  } else {
    p.ends.reset();
  }
  if (other.m_connect) {
    CopyConnectCellsFrom(*other.m_connect);
  } else {
    RemoveGlueRecord(nullptr, true);
  }
}

void CMVPlaceObject::RecompileFormulas(const mv::IPastedIdMap* ids) {
  RecompileEventFormulas();
  if (m_connect) {
    RecompileFormula(nullptr, &m_connect->objBegin, 129);
    RecompileFormula(nullptr, &m_connect->objEnd, 130);
    RecompileFormula(nullptr, &m_connect->typeBegin, 131);
    RecompileFormula(nullptr, &m_connect->typeEnd, 132);
    // "%d;ShapeID%d.EventMove": a pasted connector names the pasted copies.
    for (CMVLongProp* cell : {&m_connect->objBegin, &m_connect->objEnd}) {
      CMVFormula* formula = cell->GetFormula();
      if (ids == nullptr || formula == nullptr || formula->Size() != 3) continue;
      MVFormulaItem& constant = formula->Items()[0];
      if (constant.opcode != mv::op::kOperand || !constant.operand || formula->Items()[1].opcode != mv::op::kShapeId) {
        continue;
      }
      const std::int32_t id = ids->MapPastedId(constant.operand->GetInt());
      constant.operand->SetInt(id);
      cell->SetLong(id);
    }
  }
  if (CMVEndPointCells* e = m_placement.ends.get()) {
    RecompileFormula(nullptr, &e->beginX, 10);
    RecompileFormula(nullptr, &e->beginY, 11);
    RecompileFormula(nullptr, &e->endX, 12);
    RecompileFormula(nullptr, &e->endY, 13);
  }
  CMVPlacement& p = m_placement;
  const std::pair<CMVProperty*, int> cells[] = {{&p.width, 1}, {&p.height, 2},  {&p.angle, 3},
                                                {&p.pinX, 4},  {&p.pinY, 5},    {&p.flipX, 6},
                                                {&p.flipY, 7}, {&p.locPinX, 8}, {&p.locPinY, 9}};
  for (const auto& [cell, number] : cells) RecompileFormula(nullptr, cell, number);
}

// ---------------------------------------------------------------------------
// Change of owner

void CMVPlaceObject::ReformCell(CMVProperty* cell, int number) {
  if (CMVLinkProperty* link = AsLink(cell)) link->ReleaseLink();
  if (CMVDependencyGraph* graph = GetDependencyGraph()) graph->Unlink(cell, true);
  if (m_owner) {
    m_owner->SetChildDefaultFormula(this, cell, number, false, nullptr);
  } else {
    (void)DropFormula(nullptr, cell, number);
  }
}

void CMVPlaceObject::ReformSizeCell(CMVProperty* cell, int number, bool notify) {
  const CMVProperty* behaviour = ReadCell(kResizeBehaviour, 0, 0);
  if (behaviour && behaviour->GetInt() == 1) {
    (void)DropFormula(nullptr, cell, number);
    return;
  }
  ReformCell(cell, number);
  if (notify) NotifyCellSet(cell);
}

bool CMVPlaceObject::SetOwner(CMVPaintOwner* owner) {
  CMVPlacement& p = m_placement;
  const bool paint = IsKindOf(kPaintTypeCode);
  const auto free = [](const CMVLinkProperty& cell) { return !cell.HasActiveFormula() && !cell.IsLocked(); };
  if (owner == m_owner) {
    // Reforming a cell without formula, under an owner that writes its
    // members none (no paint), only unlinks it and takes it from the queue:
    // unqueued, with no node or one only read (a connector's end cells,
    // read by its size and pin), it changes nothing. So it is for every
    // object placed in its page as it is read.
    const bool writes = m_owner != nullptr && m_owner->AsPaint() != nullptr;
    const CMVDependencyGraph* graph = writes ? nullptr : GetDependencyGraph();
    const auto reformable = [&](const CMVLinkProperty& cell) {
      if (!free(cell)) return false;
      if (writes || cell.HasFormula()) return true;
      return graph != nullptr && (graph->HasNodeToUnlink(&cell) || graph->IsQueued(&cell));
    };
    if (m_owner) m_owner->SetChildDefaultFormula(this, &m_events.move, kEventMove, false, nullptr);
    if (IsOneDimensional() && p.ends) {
      const std::pair<CMVDoubleProp*, int> ends[] = {
          {&p.ends->beginX, 10}, {&p.ends->beginY, 11}, {&p.ends->endX, 12}, {&p.ends->endY, 13}};
      for (const auto& [cell, number] : ends) {
        if (reformable(*cell)) ReformCell(cell, number);
      }
    } else if (!IsOneDimensional()) {
      if (reformable(p.pinX)) ReformCell(&p.pinX, 4);
      if (reformable(p.pinY)) ReformCell(&p.pinY, 5);
    }
    if (paint) {
      if (reformable(p.width)) ReformSizeCell(&p.width, 1, false);
      if (reformable(p.height)) ReformSizeCell(&p.height, 2, false);
    }
    return false;
  }

  CMVPaintOwner* old = m_owner;
  (void)CMVCommonObj::SetOwner(owner);
  m_events.move.ReleaseLink();
  if (m_owner) m_owner->SetChildDefaultFormula(this, &m_events.move, kEventMove, false, nullptr);
  // Points in the old owner's space, through the page, into the new one's.
  const auto remap = [&](double x, double y) {
    MVDPoint q{x, y};
    if (old) old->LocalToWorldPt(q, nullptr);
    WorldToOwner(q, nullptr);
    return q;
  };
  const MVDPoint pin = remap(GetPinX(), GetPinY());
  if (IsOneDimensional() && p.ends) {
    CMVEndPointCells& e = *p.ends;
    const struct {
      CMVDoubleProp* x;
      CMVDoubleProp* y;
      int k;
    } points[] = {{&e.beginX, &e.beginY, 0}, {&e.endX, &e.endY, 1}};
    for (const auto& point : points) {
      const MVDPoint q = remap(point.x->GetDouble(), point.y->GetDouble());
      point.x->SetDouble(q.x);
      point.y->SetDouble(q.y);
      const bool guideGlued = IsGluedToGuide(point.k);
      for (CMVDoubleProp* cell : {point.x, point.y}) {
        const int number = cell == point.x ? (point.k == 0 ? 10 : 12) : (point.k == 0 ? 11 : 13);
        if ((cell->HasActiveFormula() && !guideGlued) || cell->IsLocked()) {
          PropagateCellChange(cell);
        } else {
          ReformCell(cell, number);
          NotifyCellSet(cell);
        }
      }
    }
    p.pinX.SetDouble(pin.x);
    p.pinY.SetDouble(pin.y);
    if (old) p.angle.SetDouble(old->AngleToWorld(GetAngle()));
    PropagateCellChange(&p.pinX);
    PropagateCellChange(&p.pinY);
    PropagateCellChange(&p.angle);
  } else {
    p.pinX.SetDouble(pin.x);
    p.pinY.SetDouble(pin.y);
    for (const auto& [cell, number] : {std::pair<CMVDoubleProp*, int>{&p.pinX, 4}, {&p.pinY, 5}}) {
      const bool reform = free(*cell) || cell->FormulaUses(123) || (cell->IsLocked() && cell->FormulaUses(mv::op::kParent));
      if (reform) {
        ReformCell(cell, number);
        NotifyCellSet(cell);
      } else {
        PropagateCellChange(cell);
      }
    }
    double angle = old ? old->AngleToWorld(GetAngle()) : GetAngle();
    if (m_owner) angle = m_owner->AngleToLocal(angle);
    p.angle.SetDouble(angle);
    if (!p.angle.HasActiveFormula()) {
      NotifyCellSet(&p.angle);
    } else {
      PropagateCellChange(&p.angle);
    }
  }
  for (const auto& [cell, number] : {std::pair<CMVDoubleProp*, int>{&p.width, 1}, {&p.height, 2}}) {
    if (paint && (free(*cell) || (cell->IsLocked() && cell->FormulaUses(mv::op::kParent)))) {
      ReformSizeCell(cell, number, true);
    } else {
      PropagateCellChange(cell);
    }
  }
  return true;
}
