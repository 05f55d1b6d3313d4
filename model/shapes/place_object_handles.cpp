// Selection handles of placed objects: where each glyph of a handle set
// sits on the page and which style tells the user that the handle is
// locked, glued, protected or under the mouse; and the test by which the
// view skips objects it need not paint.
#include <algorithm>
#include <cmath>

#include "core/dc/mv_tool.h"
#include "model/shapes/paint_owner.h"
#include "model/shapes/place_object.h"

namespace {

constexpr int kGlyphResize = 1;
constexpr int kGlyphEnd = 2;
constexpr int kGlyphPin = 8;
constexpr int kGlyphRotate = 256;

constexpr int kStyleLocked = 3;
constexpr int kStyleGlued = 4;
constexpr int kStyleHighlight = 5;
constexpr int kStyleProtected = 6;
constexpr int kStyleAutoGlued = 9;

class Highlights {
 public:
  explicit Highlights(const std::vector<mv::HandleHit>* list) : m_list(list) {}
  bool Has(int type, int index) const {
    return m_list && std::any_of(m_list->begin(), m_list->end(),
                                 [&](const mv::HandleHit& h) { return h.kind == type && h.index == index; });
  }
  bool HasType(int type) const {
    return m_list &&
           std::any_of(m_list->begin(), m_list->end(), [&](const mv::HandleHit& h) { return h.kind == type; });
  }
  bool HasTypeWithIndex(int type) const {
    return m_list && std::any_of(m_list->begin(), m_list->end(),
                                 [&](const mv::HandleHit& h) { return h.kind == type && h.index != 0; });
  }
  const std::vector<mv::HandleHit>* List() const { return m_list; }

 private:
  const std::vector<mv::HandleHit>* m_list;
};

}  // namespace

void CMVPlaceObject::CollectHandles(const CMVTool* tool, int style, int handleSet,
                                    const std::vector<mv::HandleHit>* highlights, std::vector<mv::HandleGlyph>& out) {
  const Highlights hl(highlights);
  const CMVPlacement& p = m_placement;
  const double w = GetWidth(), h = GetHeight();
  const auto local = [&](double x, double y) { return LocalToWorld(MVDPoint{x, y}, tool); };
  const auto owner = [&](double x, double y) {
    MVDPoint q{x, y};
    OwnerToWorld(q, tool);
    return q;
  };
  const auto add = [&](const MVDPoint& at, int type, int glyphStyle) { out.push_back({at, type, glyphStyle}); };
  const bool aspect = IsLocked(kLockAspect), lockW = IsLocked(kLockWidth), lockH = IsLocked(kLockHeight);
  const bool lockRotate = IsLocked(kLockRotate);
  const int rotationBase = lockRotate ? kStyleProtected : p.angle.IsLocked() ? kStyleLocked : style;

  // The begin or end glyph of a line.
  const auto endStyle = [&](bool begin) {
    const CMVEndPointCells* e = p.ends.get();
    const CMVConnectCells* c = m_connect.get();
    if (IsLocked(begin ? kLockBegin : kLockEnd)) return kStyleProtected;
    if ((begin ? e->beginX : e->endX).IsLocked()) return kStyleLocked;
    const std::int32_t glued = c ? (begin ? c->objBegin : c->objEnd).GetLong() : -1;
    if (glued != -1) return (begin ? c->typeBegin : c->typeEnd).GetByte() == 5 ? kStyleAutoGlued : kStyleGlued;
    if (IsGluedToGuide(begin ? 0 : 1)) return kStyleGlued;
    return hl.HasType(begin ? kGlyphEnd : 4) ? kStyleHighlight : style;
  };

  const auto lineHandles = [&] {
    if (!lockH) {
      const int locked = p.height.IsLocked() ? kStyleLocked : -1;
      add(local(w / 2, 0), kGlyphResize, locked != -1 ? locked : hl.Has(1, 1) ? kStyleHighlight : style);
      add(local(w / 2, h), kGlyphResize, locked != -1 ? locked : hl.Has(1, 5) ? kStyleHighlight : style);
    }
    const CMVEndPointCells* e = p.ends.get();
    if (e == nullptr) return;
    add(owner(e->beginX.GetDouble(), e->beginY.GetDouble()), kGlyphEnd, endStyle(true));
    add(owner(e->endX.GetDouble(), e->endY.GetDouble()), kGlyphEnd, endStyle(false));
  };

  const auto frameHandles = [&](bool cornersOnly) {
    const int base = aspect && (lockW || lockH) ? kStyleProtected : style;
    int st[8];
    for (int k = 0; k < 8; ++k) {
      st[k] = IsGluedToGuide(k) ? kStyleGlued : base;
      if (hl.Has(1, k)) st[k] = kStyleHighlight;
    }
    const bool widthBlocked = p.width.IsLocked() || lockW, heightBlocked = p.height.IsLocked() || lockH;
    if (widthBlocked || heightBlocked) {
      for (int k : {0, 2, 4, 6}) st[k] = lockW || lockH ? kStyleProtected : kStyleLocked;
    }
    if (widthBlocked) st[7] = st[3] = lockW ? kStyleProtected : kStyleLocked;
    if (heightBlocked) st[5] = st[1] = lockH ? kStyleProtected : kStyleLocked;
    for (int k : {0, 6, 4, 2}) add(local(GetHandlePoint(k).x, GetHandlePoint(k).y), kGlyphResize, st[k]);
    if (cornersOnly) return;
    for (int k : {7, 5, 3, 1}) add(local(GetHandlePoint(k).x, GetHandlePoint(k).y), kGlyphResize, st[k]);
  };

  const auto rotationHandles = [&] {
    struct Corner {
      double x, y;
      int highlight, handle;
    };
    const Corner corners[] = {{0, 0, 2, 0}, {w, 0, 3, 2}, {w, h, 6, 4}, {0, h, 7, 6}};
    for (const Corner& c : corners) {
      int s = rotationBase;
      if (hl.Has(kGlyphRotate, c.highlight)) s = kStyleHighlight;
      if (IsGluedToGuide(c.handle)) s = kStyleGlued;
      add(local(c.x, c.y), kGlyphRotate, s);
    }
    int pinStyle = rotationBase;
    if (p.pinX.IsLocked() && p.pinY.IsLocked()) pinStyle = kStyleLocked;
    if (hl.HasTypeWithIndex(kGlyphPin)) pinStyle = kStyleHighlight;
    add(owner(GetPinX(), GetPinY()), kGlyphPin, pinStyle);
    const int widthStyle = lockW || (aspect && lockH) ? kStyleProtected : p.width.IsLocked() ? kStyleLocked : style;
    const int heightStyle = lockH || (aspect && lockW) ? kStyleProtected : p.height.IsLocked() ? kStyleLocked : style;
    struct Side {
      int handle, style;
    };
    for (const Side& s : {Side{7, widthStyle}, Side{3, widthStyle}, Side{1, heightStyle}, Side{5, heightStyle}}) {
      int st = s.style;
      if (hl.Has(1, s.handle)) st = kStyleHighlight;
      if (IsGluedToGuide(s.handle)) st = kStyleGlued;
      const MVDPoint at = GetHandlePoint(s.handle);
      add(local(at.x, at.y), kGlyphResize, st);
    }
  };

  const auto lineRotationHandles = [&] {
    const CMVEndPointCells* e = p.ends.get();
    MVDPoint begin, end;
    if (e) {
      begin = owner(e->beginX.GetDouble(), e->beginY.GetDouble());
      end = owner(e->endX.GetDouble(), e->endY.GetDouble());
      add(begin, kGlyphRotate, rotationBase);
      add(end, kGlyphRotate, rotationBase);
    }
    int running = style, second = style;
    if (hl.List()) {
      for (const mv::HandleHit& entry : *hl.List()) {
        if (entry.kind == 1 && entry.index == 1) running = kStyleHighlight;
        if (entry.kind == 1 && entry.index == 5) second = kStyleHighlight;
        if (e && entry.kind == kGlyphRotate && (entry.index == 3 || entry.index == 7)) {
          running = lockRotate ? kStyleProtected : kStyleHighlight;
          add(entry.index == 3 ? begin : end, kGlyphRotate, running);
        }
      }
    }
    const MVDPoint pin = owner(GetPinX(), GetPinY());
    add(pin, kGlyphPin, kStyleLocked);
    if (lockH) return;
    const auto apart = [&](const MVDPoint& q) { return std::fabs(q.x - pin.x) > 1e-9 || std::fabs(q.y - pin.y) > 1e-9; };
    const MVDPoint top = local(w / 2, 0), bottom = local(w / 2, h);
    const bool locked = p.height.IsLocked();
    if (apart(top)) add(top, kGlyphResize, locked ? kStyleLocked : running);
    if (apart(bottom)) add(bottom, kGlyphResize, locked ? kStyleLocked : second);
  };

  const auto cornerHandles = [&] {
    for (int k = 0; k < 8; ++k) {
      const MVDPoint at = k == 2 ? MVDPoint{w, 0} : k == 4 ? MVDPoint{w, h} : k == 6 ? MVDPoint{0, h} : MVDPoint{0, 0};
      int s = hl.Has(1, k) ? kStyleHighlight : style;
      if (k == 4 && lockH) {
        s = kStyleProtected;
      } else if (k == 4 && p.height.IsLocked()) {
        s = kStyleLocked;
      }
      if (IsGluedToGuide(k)) s = kStyleGlued;
      add(local(at.x, at.y), kGlyphResize, s);
    }
  };

  const bool line = IsOneDimensional();
  switch (handleSet) {
    case 0:
    case 8:
    case 10:
    case 19:
      if (!ShowsObjHandles()) return;
      if (line) {
        lineHandles();
      } else {
        frameHandles(handleSet == 19);
      }
      return;
    case 1:
      if (!ShowsObjHandles()) return;
      if (line) {
        lineRotationHandles();
      } else {
        rotationHandles();
      }
      return;
    case 3:
      rotationHandles();
      return;
    case 12:
    case 18:
      // A line's ends in these sets are DrawEndHandles' glyphs.
      if (!line) cornerHandles();
      return;
    default:
      return;
  }
}

int CMVPlaceObject::DrawHandles(CMVTool& tool, int style, int, int handleSet,
                                const std::vector<mv::HandleHit>* highlights) {
  if ((handleSet == 12 || handleSet == 18) && IsOneDimensional()) {
    DrawEndHandles(tool, style);
    return 1;
  }
  std::vector<mv::HandleGlyph> glyphs;
  CollectHandles(&tool, style, handleSet, highlights, glyphs);
  if (glyphs.empty()) return handleSet;
  for (const mv::HandleGlyph& g : glyphs) tool.DrawHandle(g.at.x, g.at.y, g.type, g.style, true);
  return 1;
}

bool CMVPlaceObject::IsVisibleInTool(CMVTool& tool, int mode) {
  if ((mode & 1) == 0) {
    MVQuad quad = RectToWorldQuad(m_extent, &tool);
    quad.Normalize();
    // The tool answers false without a visible area.
    if (!tool.IsQuadVisible(quad)) return false;
  }
  return tool.ShouldPaintObject(this);
}
