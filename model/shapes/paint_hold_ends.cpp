// A line's end dragged over other objects: the view glues it to what lies
// under the cursor while the drag goes on (the end is "held") and lets it go
// when the cursor moves away.
#include "model/shapes/paint.h"

bool CMVPaint::HoldBegin(const CMVGlueTarget& drop, const MVDPoint& pagePoint, int mode) {
  return HoldEnd(true, drop, pagePoint, mode);
}

bool CMVPaint::HoldEnd(const CMVGlueTarget& drop, const MVDPoint& pagePoint, int mode) {
  return HoldEnd(false, drop, pagePoint, mode);
}

bool CMVPaint::HoldEnd(bool begin, const CMVGlueTarget& drop, const MVDPoint& pagePoint, int mode) {
  const std::uint8_t held = begin ? kBeginHeld : kEndHeld;
  CMVEndPointCells* ends = GetEndPointCells();
  if (ends == nullptr) return false;
  CMVDoubleProp& x = begin ? ends->beginX : ends->endX;
  CMVDoubleProp& y = begin ? ends->beginY : ends->endY;
  const int xNumber = begin ? 10 : 12;
  if (mode != 0) {
    if (mode == 1 && (m_flags & held) != 0) return false;
    const bool glued = begin ? BuildBeginGlueFormulas(drop, true, nullptr) : BuildEndGlueFormulas(drop, true, nullptr);
    if (!glued) return false;
    m_flags |= held;
    PropagateCellChange(&x);
    PropagateCellChange(&y);
    if (CMVConnectCells* c = GetConnectCellsIfAny()) {
      NotifyCellSet(begin ? &c->objBegin : &c->objEnd);
      NotifyCellSet(begin ? &c->typeBegin : &c->typeEnd);
    }
    return true;
  }
  if ((m_flags & held) == 0) return false;
  CMVConnectCells* c = GetConnectCellsIfAny();
  constexpr int kAutomaticRoute = 5;
  if (c && (begin ? c->typeBegin : c->typeEnd).GetByte() == kAutomaticRoute) {
    const MVDPoint at = LocalToParent(WorldToLocal(pagePoint));
    x.SetDouble(at.x);
    y.SetDouble(at.y);
    NotifyCellSet(&x);
    NotifyCellSet(&y);
    SetDefaultFormula(&x, xNumber, false, nullptr);
    SetDefaultFormula(&y, xNumber + 1, false, nullptr);
  }
  if (begin) {
    SetBeginRoute(-1, 255, nullptr);
  } else {
    SetEndRoute(-1, 255, nullptr);
  }
  m_flags &= static_cast<std::uint8_t>(~held);
  return true;
}

bool CMVPaint::DropBeginPoint(CMVTool* tool, const CMVGlueTarget* drop, CMVUndoManager* undo) {
  m_flags &= static_cast<std::uint8_t>(~kBeginHeld);
  return CMVPlaceObject::DropBeginPoint(tool, drop, undo);
}

bool CMVPaint::DropEndPoint(CMVTool* tool, const CMVGlueTarget* drop, CMVUndoManager* undo) {
  m_flags &= static_cast<std::uint8_t>(~kEndHeld);
  return CMVPlaceObject::DropEndPoint(tool, drop, undo);
}
