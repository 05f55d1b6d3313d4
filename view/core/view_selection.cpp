// The selection list of the drawing view: an ordered list of shapes, the
// first being the primary selection, each with its selected sub-items.
// Every change invalidates the marks that change.
#include <algorithm>
#include <unordered_set>

#include "docwindows/mavel_doc.h"
#include "model/connectors/connection_table.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_page.h"
#include "model/geometry/arrow_draw_paint.h"
#include "model/shapes/guide.h"
#include "model/shapes/paint.h"
#include "view/core/mavel_view.h"

namespace {

constexpr int kTextTypeCode = 58;
// Above this many members a Select All repaints the window whole.
constexpr int kMarksRefreshedOneByOne = 256;

// The group holding the object, null when it lies directly in a page.
CMVGroup* EnclosingGroup(CMVCommonObj* object) {
  CMVPaintOwner* owner = object ? object->GetOwner() : nullptr;
  return owner ? owner->AsGroup() : nullptr;
}

// The outermost enclosing group, null for an object directly on the page.
CMVGroup* OutermostGroup(CMVCommonObj* object) {
  CMVGroup* outer = nullptr;
  for (CMVGroup* g = EnclosingGroup(object); g != nullptr; g = EnclosingGroup(g)) outer = g;
  return outer;
}

// The interior the object lies in, as seen from the page: the outermost
// group's, or the page itself.
CMVMasterGroup* OutermostContainer(CMVCommonObj* object) {
  if (CMVGroup* outer = OutermostGroup(object)) return outer;
  CMVPaintOwner* owner = object ? object->GetOwner() : nullptr;
  return owner ? owner->AsMasterGroup() : nullptr;
}

}  // namespace

void CMavelView::ResetPasteState() {
  m_pasteOffset = MVDPoint{33.0, 33.0};
  m_pasteCount = 0;
  m_pasteAnchor = nullptr;
}

void CMavelView::InvalidateShape(CMVCommonObj* shape) {
  if (CMVPlaceObject* placed = shape ? shape->AsPlaceObject() : nullptr) placed->InvalidateArea(m_tool);
  else if (shape != nullptr && shape->AsServiceObj() != nullptr) RefreshObject(shape);
}

void CMavelView::InvalidateMarks(CMVCommonObj* shape) { InvalidateShape(shape); }

void CMavelView::InvalidateEnclosingGroups(CMVCommonObj* shape) {
  for (CMVGroup* g = EnclosingGroup(shape); g != nullptr; g = EnclosingGroup(g)) InvalidateShape(g);
}

// ---------------------------------------------------------------------------
// Queries

CMVMasterGroup* CMavelView::GetCurrentContainer() const {
  if (m_activePage == nullptr) return nullptr;
  CMVPaint* group = GetShownGroup();
  CMVGroup* edited = group ? group->AsGroup() : nullptr;
  return edited != nullptr ? static_cast<CMVMasterGroup*>(edited) : m_activePage;
}

MVDPoint CMavelView::PageToContainer(const MVDPoint& point) const {
  const CMVMasterGroup* container = GetCurrentContainer();
  return container != nullptr ? container->WorldToLocal(point) : point;
}

MVDPoint CMavelView::ContainerToPage(const MVDPoint& point) const {
  const CMVMasterGroup* container = GetCurrentContainer();
  return container != nullptr ? container->LocalToWorld(point) : point;
}

bool CMavelView::IsObjectSelected(CMVCommonObj* object) const {
  for (CMVCommonObj* o = object; o != nullptr;) {
    if (std::any_of(m_selection.begin(), m_selection.end(), [o](const SelectionEntry& e) { return e.shape == o; }))
      return true;
    if (o->GetTypeCode() != kTextTypeCode) return false;
    CMVPaintOwner* owner = o->GetOwner();
    o = owner ? owner->AsCommonObj() : nullptr;
  }
  return false;
}

std::vector<SelectionEntry>::iterator CMavelView::FindEntry(const CMVCommonObj* object) {
  return std::find_if(m_selection.begin(), m_selection.end(), [object](const SelectionEntry& e) { return e.shape == object; });
}

CMVCommonObj* CMavelView::GetFirstSelected() { return m_selection.empty() ? nullptr : m_selection.front().shape; }

CMVPaint* CMavelView::GetLastSelectedObject() { return m_selection.empty() ? nullptr : m_selection.back().shape->AsPaint(); }

int CMavelView::GetSelectedObjects(std::vector<CMVPaint*>& out) {
  for (const SelectionEntry& e : m_selection)
    if (CMVPaint* paint = e.shape->AsPaint()) out.push_back(paint);
  if (out.size() >= 2 && m_activePage != nullptr) m_activePage->SortByStackingOrder(out);
  return static_cast<int>(out.size());
}

CMVPaint* CMavelView::GetSelectedPaint(int index) {
  if (index < 0 || index >= static_cast<int>(m_selection.size())) return nullptr;
  return m_selection[static_cast<std::size_t>(index)].shape->AsPaint();
}

CMVSIOwner* CMavelView::GetSelectedService(int index) {
  if (index < 0 || index >= static_cast<int>(m_selection.size())) return nullptr;
  return m_selection[static_cast<std::size_t>(index)].shape->AsServiceObj();
}

bool CMavelView::IsSelectedOrContained(CMVCommonObj* object) {
  if (IsObjectSelected(object)) return true;
  return IsAncestorSelected(object);
}

bool CMavelView::ContainsSelected(CMVCommonObj* object) {
  CMVGroup* group = object ? object->AsGroup() : nullptr;
  if (group == nullptr) return false;
  return std::any_of(m_selection.begin(), m_selection.end(),
                     [group](const SelectionEntry& e) { return e.shape != group && group->ContainsDeep(e.shape); });
}

bool CMavelView::IsAncestorSelected(CMVCommonObj* object) { return GetSelectedAncestorContainer(object) != nullptr; }

CMVMasterGroup* CMavelView::GetSelectedAncestorContainer(CMVCommonObj* object) {
  for (CMVGroup* g = EnclosingGroup(object); g != nullptr; g = EnclosingGroup(g))
    if (FindEntry(g) != m_selection.end()) return g;
  return nullptr;
}

bool CMavelView::HasSubItem(const SelectionEntry& entry, const SubItemRecord& hit) const {
  return std::any_of(entry.subItems.begin(), entry.subItems.end(), [&hit](const SubItemRecord& s) { return s.Matches(hit); });
}

bool CMavelView::IsSubItemSelected(CMVCommonObj* object, const SubItemRecord& hit) {
  const auto it = FindEntry(object);
  return it != m_selection.end() && HasSubItem(*it, hit);
}

// ---------------------------------------------------------------------------
// Changes

bool CMavelView::SelectObject(CMVPaint* paint) {
  if (paint == nullptr) return false;
  CMVCommonObj* object = paint;
  if (FindEntry(object) != m_selection.end() || ContainsSelected(object) || IsAncestorSelected(object)) return false;
  if (!paint->IsOnSelectableLayer()) return false;
  AddEntry(object);
  return true;
}

void CMavelView::AddEntry(CMVCommonObj* object) {
  if (object == nullptr) return;
  InvalidateEnclosingGroups(object);
  InvalidateShape(object);
  AppendEntry(*object);
}

void CMavelView::AppendEntry(CMVCommonObj& object) {
  m_selection.push_back(SelectionEntry{&object, {}, MVDRect{}});
  if (m_selectConnected)
    if (CMVPaint* paint = object.AsPaint()) AddConnectedShapes(*paint);
}

// Follows the connectors glued to the shape in their arrows' direction.
void CMavelView::AddConnectedShapes(CMVPaint& shape) {
  CMVDocument* model = GetModel();
  auto* table = model ? dynamic_cast<CMVConnectionTable*>(model->GetConnectionTable()) : nullptr;
  if (table == nullptr || shape.GetObjectIdValue() == 0) return;
  const auto id = static_cast<std::int32_t>(shape.GetObjectIdValue());
  std::vector<std::int32_t> neighbours;
  table->CollectNeighbours(id, neighbours);
  for (std::int32_t other : neighbours) {
    CMVSIOwner* found = model->FindShapeById(other);
    CMVPaint* target = found ? found->AsPaint() : nullptr;
    if (target == nullptr || FindEntry(target) != m_selection.end()) continue;
    const std::int32_t connectorId = table->FindConnectorBetween(id, other);
    CMVSIOwner* connectorOwner = connectorId >= 0 ? model->FindShapeById(connectorId) : nullptr;
    CMVPaint* connector = connectorOwner ? connectorOwner->AsPaint() : nullptr;
    if (dynamic_cast<CMVArrowDrawPaint*>(connector) == nullptr) continue;  // a connector with line ends
    const bool beginHead = connector->GetLineBegin() > 0, endHead = connector->GetLineEnd() > 0;
    bool follow = false;
    if (beginHead && !endHead) follow = table->GetBeginTarget(connectorId) == other;
    else if (!beginHead) follow = table->GetEndTarget(connectorId) == other;
    if (follow) AddEntry(target);
  }
}

void CMavelView::ClickSelect(CMVCommonObj* object, bool clearOthers) {
  // In an edit-group window the edited group stands for the page: its
  // members are picked as a page's shapes are.
  CMVMasterGroup* shown = GetCurrentContainer();
  const auto enclosing = [shown](CMVCommonObj* o) -> CMVGroup* {
    CMVGroup* g = EnclosingGroup(o);
    return g != nullptr && static_cast<CMVMasterGroup*>(g) != shown ? g : nullptr;
  };
  CMVMasterGroup* container = OutermostContainer(object);
  if (object == nullptr || container == nullptr) return;
  if (shown != nullptr && shown->AsGroup() != nullptr && shown->ContainsDeep(object)) {
    container = shown;
    for (CMVGroup* g = enclosing(object); g != nullptr; g = enclosing(g)) container = g;
  }
  const int modifiers = GetModifiers();
  const bool shift = (modifiers & 3) != 0, ctrl = (modifiers & 4) != 0;
  const bool inGroup = enclosing(object) != nullptr;
  const bool selected = FindEntry(object) != m_selection.end();
  // The selection level: descending from the outermost container towards
  // the object, the first interior holding no selected shape, when its
  // group is not selected (or lets members be picked at once).
  auto level = [&]() -> CMVCommonObj* {
    std::vector<CMVGroup*> chain;
    for (CMVGroup* g = enclosing(object); g != nullptr; g = enclosing(g)) chain.insert(chain.begin(), g);
    for (std::size_t i = 0; i < chain.size(); ++i) {
      CMVGroup* g = chain[i];
      const bool holdsSelected = std::any_of(m_selection.begin(), m_selection.end(), [g](const SelectionEntry& e) {
        return e.shape != g && g->ContainsDeep(e.shape);
      });
      if (holdsSelected) continue;
      if (FindEntry(g) == m_selection.end() || (g->GetFlags() & 2) != 0) return g;
      return i + 1 < chain.size() ? chain[i + 1] : nullptr;
    }
    return nullptr;
  };
  if (shift && inGroup) {
    if (selected) {
      (void)Deselect(object);
      if (m_mouseOperation == 3 && ctrl) AddEntry(object);
      return;
    }
    CMVCommonObj* levelOwner = level();
    CMVCommonObj* target = levelOwner ? levelOwner : object;
    if (CMVMasterGroup* ancestor = GetSelectedAncestorContainer(object)) {
      CMVCommonObj* ancestorOwner = dynamic_cast<CMVGroup*>(ancestor);
      if (target == ancestorOwner) (void)Deselect(target);
      else ReplaceEntryShape(ancestorOwner, target);
      return;
    }
    AddEntry(target);
    return;
  }
  if (shift && selected) {
    (void)Deselect(object);
    if (m_mouseOperation == 3 && ctrl) AddEntry(object);
    return;
  }
  if (!shift && selected) {
    if (m_selection.front().shape != object) MakePrimary(object);
    else if (inGroup) SelectContainingGroup(object, container);
    return;
  }
  if (!shift && inGroup) {
    CMVCommonObj* levelOwner = level();
    CMVCommonObj* target = levelOwner ? levelOwner : object;
    if (CMVMasterGroup* ancestor = GetSelectedAncestorContainer(object)) {
      CMVCommonObj* ancestorOwner = dynamic_cast<CMVGroup*>(ancestor);
      if (ancestorOwner == GetFirstSelected()) ReplaceEntryShape(ancestorOwner, target);
      else MakePrimary(ancestorOwner);
      return;
    }
    if (clearOthers) (void)DeselectAll();
    AddEntry(target);
    return;
  }
  if (clearOthers) (void)DeselectAll();
  AddEntry(object);
}

void CMavelView::SelectContainingGroup(CMVCommonObj* object, CMVMasterGroup* container) {
  auto* group = dynamic_cast<CMVGroup*>(container);
  if (group == nullptr) return;
  bool firstRemoved = false;
  for (std::size_t i = m_selection.size(); i-- > 0;) {
    CMVCommonObj* shape = m_selection[i].shape;
    if (shape == object || !group->ContainsDeep(shape)) continue;
    firstRemoved |= i == 0;
    (void)Deselect(shape);
  }
  ReplaceEntryShape(object, group);
  if (firstRemoved) MakePrimary(group);
}

void CMavelView::MakePrimary(CMVCommonObj* object) {
  const auto it = FindEntry(object);
  if (it == m_selection.end() || it == m_selection.begin() || m_selection.size() < 2) return;
  InvalidateShape(object);
  InvalidateShape(m_selection.front().shape);
  std::rotate(m_selection.begin(), it, it + 1);
}

void CMavelView::ReplaceEntryShape(CMVCommonObj* oldShape, CMVCommonObj* newShape) {
  const auto it = FindEntry(oldShape);
  if (it == m_selection.end() || newShape == nullptr) return;
  InvalidateEnclosingGroups(oldShape);
  InvalidateEnclosingGroups(newShape);
  it->shape = newShape;
  it->subItems.clear();
  InvalidateShape(oldShape);
  InvalidateShape(newShape);
}

void CMavelView::SelectAll() {
  ResetPasteState();
  CMVMasterGroup* container = GetCurrentContainer();
  if (container == nullptr) return;
  // What SelectObject does for each member. The members are listed once
  // each: only the entries that are not members themselves (selected
  // before, or connected to a member) are kept in a set to be skipped, and
  // only those can lie inside a member group; looking every member up in
  // the list took time growing with the square of the page's size.
  std::unordered_set<const CMVCommonObj*> others;
  for (const SelectionEntry& e : m_selection) others.insert(e.shape);
  // The marks of a large selection cover much of the window: it is
  // repainted whole instead of each new mark's place being worked out.
  const bool wholeWindow = container->GetPaintCount() > kMarksRefreshedOneByOne;
  const std::size_t initial = m_selection.size();
  for (CMVPaint* paint : container->GetMembers()) {
    if (paint == nullptr || others.contains(paint) || IsAncestorSelected(paint)) continue;
    if (CMVGroup* group = paint->AsGroup();
        group != nullptr && std::any_of(others.begin(), others.end(), [group](const CMVCommonObj* o) {
          return o != group && group->ContainsDeep(o);
        }))
      continue;
    if (!paint->IsOnSelectableLayer()) continue;
    const std::size_t before = m_selection.size();
    if (wholeWindow) AppendEntry(*paint);
    else AddEntry(paint);
    for (std::size_t i = before + 1; i < m_selection.size(); ++i) others.insert(m_selection[i].shape);
  }
  if (wholeWindow && m_selection.size() > initial) m_tool.InvalidateDeviceRect(GetClientArea(), true);
}

bool CMavelView::Deselect(CMVCommonObj* object) {
  ResetPasteState();
  const auto it = FindEntry(object);
  if (it == m_selection.end()) return false;
  InvalidateEnclosingGroups(object);
  InvalidateShape(object);
  EndTextEditIn(object, TextEditEnd::kRedrawText);
  if (m_hoveredShape != nullptr && object->AsPaint() == m_hoveredShape) m_hoveredShape = nullptr;
  // The next entry becomes primary: its mark changes colour.
  if (it == m_selection.begin() && m_selection.size() > 1) InvalidateShape(m_selection[1].shape);
  m_selection.erase(it);
  return true;
}

bool CMavelView::DeselectAll() {
  if (m_selection.size() > 1) {
    m_previousSelection.clear();
    for (const SelectionEntry& e : m_selection) m_previousSelection.push_back(e.shape);
  }
  for (const SelectionEntry& e : m_selection) {
    InvalidateEnclosingGroups(e.shape);
    InvalidateShape(e.shape);
    EndTextEditIn(e.shape, TextEditEnd::kRedrawText);
    if (m_hoveredShape != nullptr && e.shape->AsPaint() == m_hoveredShape) m_hoveredShape = nullptr;
  }
  const bool any = !m_selection.empty();
  m_selection.clear();
  return any;
}

void CMavelView::RemoveFromSelection(CMVCommonObj* object) {
  if (object == nullptr) return;
  CMVGroup* group = object->AsGroup();
  for (std::size_t i = m_selection.size(); i-- > 0;) {
    CMVCommonObj* shape = m_selection[i].shape;
    if (shape != object && (group == nullptr || !group->ContainsDeep(shape))) continue;
    InvalidateEnclosingGroups(shape);
    InvalidateShape(shape);
    EndTextEditIn(shape, TextEditEnd::kRedrawText);
    if (m_hoveredShape != nullptr && shape->AsPaint() == m_hoveredShape) m_hoveredShape = nullptr;
    m_selection.erase(m_selection.begin() + static_cast<std::ptrdiff_t>(i));
  }
  std::erase(m_previousSelection, object);
  if (m_pasteAnchor == object) m_pasteAnchor = nullptr;
}

void CMavelView::OnServiceObjectRemoving(CMVServiceObj& object) {
  RemoveFromSelection(&object);
  for (ViewHitRecord* hit : {&m_hitStart, &m_hitCurrent, &m_hitPrevious})
    if (hit->guide == &object) hit->guide = nullptr;
}

void CMavelView::OnObjectRemoving(CMVPaint& object) {
  // Every window of the document lets go, not only the one that deleted it;
  // an editor lets go of the object's text even when it is not selected.
  EndTextEditIn(&object, TextEditEnd::kQuiet);
  RemoveFromSelection(&object);
  // Another object may come to the same address; it must not inherit the place.
  m_shapeIndex.NoteChanged(object);
  CMVGroup* group = object.AsGroup();
  auto inside = [&](const CMVCommonObj* held) {
    return held != nullptr && (held == &object || (group != nullptr && group->ContainsDeep(held)));
  };
  for (ViewHitRecord* hit : {&m_hitStart, &m_hitCurrent, &m_hitPrevious})
    if (inside(hit->object)) hit->object = nullptr;
  if (inside(m_hoveredShape)) m_hoveredShape = nullptr;
}

// ---------------------------------------------------------------------------
// Sub-items

bool CMavelView::RemoveSubItem(CMVCommonObj* object, const SubItemRecord& hit) {
  const auto it = FindEntry(object);
  if (it == m_selection.end()) return false;
  const auto sub = std::find_if(it->subItems.begin(), it->subItems.end(), [&hit](const SubItemRecord& s) { return s.Matches(hit); });
  if (sub == it->subItems.end()) return false;
  it->subItems.erase(sub);
  InvalidateShape(object);
  return true;
}

void CMavelView::RefreshEntryHandles(CMVCommonObj* object, const SubItemRecord& hit) {
  const auto it = FindEntry(object);
  if (it == m_selection.end()) return;
  std::vector<SubItemRecord>& items = it->subItems;
  auto keepOnly = [&items](std::int32_t bit) {
    std::erase_if(items, [bit](const SubItemRecord& s) { return (s.flags & bit) == 0; });
  };
  switch (hit.flags) {
    case 1: case 2: case 4: case 8: case 256:
      items.clear();
      break;
    case 32: case 64: case 128:
      keepOnly(hit.flags);
      break;
    case 2048:
      keepOnly(2048);
      std::erase_if(items, [&hit](const SubItemRecord& s) { return s.a == hit.a && s.b == hit.b; });
      break;
    case 0x4000: case 0x14000: case 0x24000:
      keepOnly(0x4000);
      break;
    case 0x8000: case 0x48000: case 0x88000:
      keepOnly(0x8000);
      break;
    default:
      break;
  }
  items.push_back(hit);
  InvalidateShape(object);
}

void CMavelView::ClearSubItems(bool invalidate) {
  for (SelectionEntry& e : m_selection) {
    e.subItems.clear();
    if (invalidate) InvalidateShape(e.shape);
  }
}

void CMavelView::ShiftSubItemIndices(CMVCommonObj* shape, std::int32_t kind, std::int32_t removedIndex) {
  for (SelectionEntry& e : m_selection) {
    if (e.shape != shape) continue;
    for (SubItemRecord& s : e.subItems)
      if ((s.flags & kind) != 0 && s.a > removedIndex) --s.a;
  }
}

void CMavelView::InvalidateSelection() {
  for (const SelectionEntry& e : m_selection) InvalidateShape(e.shape);
}

void CMavelView::RefreshSelectionMarks() {
  InvalidateSelection();
  EndTextEditIn(nullptr, TextEditEnd::kRefreshViews);
  FlushInvalidRegions();
}

// ---------------------------------------------------------------------------
// The script operations that change the selection

bool CMavelView::SelectById(std::int32_t id) {
  CMVDocument* model = GetModel();
  CMVSIOwner* found = model ? model->FindObjectById(id) : nullptr;
  CMVPaint* paint = found ? found->AsPaint() : nullptr;
  if (paint == nullptr) return false;
  const bool selected = SelectObject(paint);
  FlushInvalidRegions();
  return selected;
}

bool CMavelView::DeselectById(std::int32_t id) {
  CMVDocument* model = GetModel();
  CMVSIOwner* found = model ? model->FindObjectById(id) : nullptr;
  CMVCommonObj* object = found ? found->AsCommonObj() : nullptr;
  if (object == nullptr) return false;
  const bool deselected = Deselect(object);
  FlushInvalidRegions();
  return deselected;
}

void CMavelView::SelectAllShapes() {
  SelectAll();
  FlushInvalidRegions();
}

void CMavelView::DeselectAllShapes() {
  (void)DeselectAll();
  FlushInvalidRegions();
}

void CMavelView::SetActivePage(CMVPage* page) {
  if (page == m_activePage) return;
  if (CMavelDoc* doc = GetDrawing())
    for (CView* view : doc->Views())
      if (auto* other = DYNAMIC_DOWNCAST(CMavelView, view)) other->DeselectAllShapes();
  BindPage(page);
  CenterPage();
  RenderBackground(nullptr);
  RedrawAll();
}

void SortSelectionByStackingOrder(CMVView& owner) {
  auto& view = dynamic_cast<CMavelView&>(owner);
  std::vector<SelectionEntry>& entries = view.Selection();
  auto key = [](const SelectionEntry& e) {
    CMVPaint* paint = e.shape->AsPaint();
    CMVPaintOwner* container = e.shape->GetOwner();
    CMVMasterGroup* group = container ? container->AsMasterGroup() : nullptr;
    return group && paint ? group->IndexOfShape(paint) : -1;
  };
  std::stable_sort(entries.begin(), entries.end(),
                   [&key](const SelectionEntry& a, const SelectionEntry& b) { return key(a) < key(b); });
}
