// The shape table commands that change the shape of the table: inserting
// sections into the shown object, choosing the sections shown, adding and
// deleting rows of the list-like sections. Each change of the object is one
// undo step of the document.
#include <algorithm>

#include "dialogs/table_section_dialogs.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/paint.h"
#include "model/text/text_object.h"
#include "script/basic_program.h"
#include "panels/grid_view.h"
#include "view/core/mavel_view.h"

namespace {

namespace kind = mv::table_kind;

// Geometry rows start at row 3 (caption, Visible and Filled, column
// captions), as do the tab stops (caption, default distance, captions).
constexpr int kFirstListRow = 3;

// Handle kinds of a drawing view's selected parts.
constexpr std::int32_t kHandleConnection = 16;
constexpr std::int32_t kHandleControl = 32;
constexpr std::int32_t kHandleGeometry = 64 | 128 | 2048;  // vertex, control point, further handle

bool IsRowListKind(std::uint32_t k) {
  return k == kind::kControlHandles || k == kind::kConnectionPoints || k == kind::kVariables || k == kind::kActions ||
         k == kind::kCustomProperties;
}

// The shape's centre in the page coordinates the row points are added in.
MVDPoint PageCentre(const CMVPaint& object) { return object.LocalToWorld(object.GetLocalCentre()); }

// A handle of the object's row `index` is gone: the drawing views drop it
// from their selected parts and move the later rows' parts up by one. For
// geometry `section` names the geometry section, whose row `index` went.
void ForgetRowHandle(CMavelDoc* doc, CMVPaint& object, std::int32_t handleKind, int section, int index) {
  if (doc == nullptr) return;
  for (CView* v : doc->Views()) {
    auto* view = dynamic_cast<CMavelView*>(v);
    if (view == nullptr) continue;
    const auto entry = view->FindEntry(&object);
    if (entry == view->Selection().end()) continue;
    std::vector<SubItemRecord>& items = entry->subItems;
    if (handleKind == kHandleGeometry) {
      std::erase_if(items, [&](const SubItemRecord& s) {
        return (s.flags & handleKind) != 0 && s.a == section && s.b == index;
      });
      for (SubItemRecord& s : items)
        if ((s.flags & handleKind) != 0 && s.a == section && s.b > index) --s.b;
    } else {
      std::erase_if(items, [&](const SubItemRecord& s) { return (s.flags & handleKind) != 0 && s.a == index; });
      view->ShiftSubItemIndices(&object, handleKind, index);
    }
    view->InvalidateMarks(&object);
  }
}

int SegmentKind(const CMVSegment* segment) { return segment ? segment->GetRowKind() : 0; }

}  // namespace

const std::array<std::uint32_t, CGridView::kInsertEntries>& CGridView::InsertEntryKinds() {
  static const std::array<std::uint32_t, kInsertEntries> kinds{kind::kGeometry,  kind::kConnectionPoints,
                                                               kind::kControlHandles, kind::kVariables,
                                                               kind::kActions,    kind::kCustomProperties,
                                                               kind::kTextFields};
  return kinds;
}

const std::array<std::uint32_t, CGridView::kShowEntries>& CGridView::ShowEntryKinds() {
  static const std::array<std::uint32_t, kShowEntries> kinds{
      kind::kTransform,     kind::kGeometry,   kind::kLine,      kind::kFill,          kind::kProtection,
      kind::kMisc,          kind::kConnectionPoints, kind::kControlHandles, kind::kVariables, kind::kTextTransform,
      kind::kCharacter,     kind::kTextBlock,  kind::kTabStops,  kind::kParagraph,     kind::kTextFields,
      kind::kActions,       kind::kCustomProperties, kind::kEndPoints, kind::kGlue};
  return kinds;
}

const CMVSITable* CGridView::CurrentSection() const {
  return m_current >= 0 && m_current < static_cast<int>(m_sections.size()) ? m_sections[m_current].get() : nullptr;
}

int CGridView::GeometryNumber(int section) const {
  int number = 0;
  for (int i = 0; i < section && i < static_cast<int>(m_sections.size()); ++i)
    if (m_sections[i]->GetKind() == kind::kGeometry) ++number;
  return number;
}

void CGridView::EndTableChange(CMVDocument& model, CMVPaint& object) {
  model.ObjectChanged(object);
  (void)model.EndChange(true);
  // Built again here too: a document without windows refreshes no view.
  RebuildKeepingPosition();
  if (!m_editing) ShowFormulaTextOfCurrent();
  if (m_hWnd) Invalidate(TRUE);
}

// ---------------------------------------------------------------------------
// Insert section

std::array<bool, CGridView::kInsertEntries> CGridView::InsertableEntries() const {
  std::array<bool, kInsertEntries> available{};
  if (CMVPaint* object = GetTableObject())
    for (std::size_t i = 0; i < kInsertEntries; ++i) available[i] = object->CanInsertSection(InsertEntryKinds()[i]);
  return available;
}

bool CGridView::InsertSections(const std::array<bool, kInsertEntries>& chosen) {
  CMVDocument* model = GetModel();
  CMVPaint* object = GetTableObject();
  if (model == nullptr || object == nullptr) return false;
  const auto wanted = [&](std::uint32_t k) {
    const auto& kinds = InsertEntryKinds();
    const std::size_t entry = static_cast<std::size_t>(std::find(kinds.begin(), kinds.end(), k) - kinds.begin());
    return chosen[entry] && object->CanInsertSection(k);
  };
  model->BeginChange(true);
  CMVUndoManager* undo = model->GetRecordingUndo();
  bool added = false;
  bool geometry = false;
  if (wanted(kind::kTextFields)) added |= object->EnsureTextBlock() != nullptr;
  if (wanted(kind::kGeometry)) {
    object->AsShape()->InsertDiagonalSection(undo);
    added = geometry = true;
  }
  // Each new row goes first in its (empty) list.
  if (wanted(kind::kConnectionPoints)) {
    (void)object->AddConnectionPointAt(undo, PageCentre(*object), 0);
    added = true;
  }
  if (wanted(kind::kControlHandles)) {
    (void)object->AddControlPointAt(undo, PageCentre(*object), 0);
    added = true;
  }
  if (wanted(kind::kVariables)) {
    (void)object->AddVariable(undo, 0);
    added = true;
  }
  if (wanted(kind::kActions)) {
    (void)object->AddAction(undo, 0);
    added = true;
  }
  if (wanted(kind::kCustomProperties)) {
    (void)object->AddCustomProp(undo, 0);
    added = true;
  }
  if (added) {
    EndTableChange(*model, *object);
  } else {
    (void)model->EndChange(true);
  }
  if (geometry) {
    // The new section shows, and with it every geometry section hidden before.
    for (auto& s : m_sections)
      if (s->GetKind() == kind::kGeometry) s->SetVisible(true);
    Layout();
    if (m_hWnd) Invalidate(TRUE);
  }
  m_editing = false;
  return added;
}

void CGridView::OnInsertSection() {
  CMVDlgInsSection dialog;
  dialog.available = InsertableEntries();
  if (dialog.DoModal() == IDOK) (void)InsertSections(dialog.chosen);
  m_editing = false;
}

// ---------------------------------------------------------------------------
// Show sections

void CGridView::GetShowEntries(std::array<bool, kShowEntries>& available,
                               std::array<bool, kShowEntries>& visible) const {
  available.fill(false);
  visible.fill(false);
  const auto& kinds = ShowEntryKinds();
  for (const auto& s : m_sections) {
    const auto at = std::find(kinds.begin(), kinds.end(), s->GetKind());
    if (at == kinds.end()) continue;
    const std::size_t entry = static_cast<std::size_t>(at - kinds.begin());
    available[entry] = true;
    visible[entry] = s->IsVisible();
  }
}

void CGridView::ShowSections(const std::array<bool, kShowEntries>& visible) {
  const auto& kinds = ShowEntryKinds();
  for (auto& s : m_sections) {
    const auto at = std::find(kinds.begin(), kinds.end(), s->GetKind());
    if (at != kinds.end()) s->SetVisible(visible[static_cast<std::size_t>(at - kinds.begin())]);
  }
  Layout();
  const int count = static_cast<int>(m_sections.size());
  int row = -1, column = -1;
  if (m_current < 0) {
    for (int i = 0; i < count; ++i)
      if (m_sections[i]->FirstCell(true, row, column)) {
        SelectCell(i, row, column);
        break;
      }
  } else if (m_current < count && !m_sections[m_current]->IsVisible()) {
    int found = -1;
    for (int i = m_current + 1; i < count && found < 0; ++i)
      if (m_sections[i]->FirstCell(true, row, column)) found = i;
    for (int i = m_current; i >= 0 && found < 0; --i)
      if (m_sections[i]->LastCell(true, row, column)) found = i;
    SelectCell(found, row, column);
    if (found < 0) m_editing = false;
  }
  if (m_hWnd) Invalidate(FALSE);
}

void CGridView::OnShowSections() {
  CMVDlgViewSections dialog;
  GetShowEntries(dialog.available, dialog.visible);
  if (dialog.DoModal() == IDOK) ShowSections(dialog.visible);
}

// ---------------------------------------------------------------------------
// Rows

bool CGridView::CanAddRow() const {
  const CMVSITable* s = CurrentSection();
  if (s == nullptr) return false;
  const std::uint32_t k = s->GetKind();
  return IsRowListKind(k) || k == kind::kGeometry || k == kind::kTabStops;
}

bool CGridView::CanDeleteRow() const {
  const CMVSITable* s = CurrentSection();
  CMVPaint* object = GetTableObject();
  if (s == nullptr || object == nullptr) return false;
  const int row = s->GetCurrentRow();
  if (row <= 0 || s->GetCurrentColumn() < 0) return false;
  const std::uint32_t k = s->GetKind();
  if (IsRowListKind(k)) return true;
  if (k == kind::kTabStops) return s->GetRowCount() > 2 && row > 2;
  if (k != kind::kGeometry || row < kFirstListRow) return false;
  CMVShape* shape = object->AsShape();
  const CMVGeometrySection* section = shape ? shape->GetSection(GeometryNumber(m_current)) : nullptr;
  if (section == nullptr) return false;
  const int count = section->GetSegmentCount();
  const int segment = SegmentKind(section->GetSegment(row - kFirstListRow));
  // The start row and a spline start go with their neighbours, never alone;
  // a section keeps at least one drawn row.
  if (count == 2 || segment == 0 || segment == mv::IGeometryRow::kStart || segment == mv::IGeometryRow::kSplineStart)
    return false;
  return !(segment == mv::IGeometryRow::kSpline && count == 3);
}

void CGridView::AddRow() {
  CMVDocument* model = GetModel();
  CMVPaint* object = GetTableObject();
  const CMVSITable* s = CurrentSection();
  if (model == nullptr || object == nullptr || !CanAddRow()) return;
  const std::uint32_t k = s->GetKind();
  const int row = s->GetCurrentRow();
  const int geometry = GeometryNumber(m_current);
  const int lastRow = s->GetRowCount() - 1;
  model->BeginChange(true);
  CMVUndoManager* undo = model->GetRecordingUndo();
  // Row r shows element r - 1: the new element goes to index r, right after
  // the current one (to the end for an index outside the list).
  switch (k) {
    case kind::kControlHandles: (void)object->AddControlPointAt(undo, PageCentre(*object), row); break;
    case kind::kConnectionPoints: (void)object->AddConnectionPointAt(undo, PageCentre(*object), row); break;
    case kind::kVariables: (void)object->AddVariable(undo, row); break;
    case kind::kActions: (void)object->AddAction(undo, row); break;
    case kind::kCustomProperties: (void)object->AddCustomProp(undo, row); break;
    case kind::kGeometry:
      if (row >= kFirstListRow) object->AsShape()->InsertRow(undo, geometry, row - kFirstListRow, false, nullptr);
      break;
    case kind::kTabStops:
      if (CMVText* text = object->GetTextBlockIfAny()) {
        CMVTextBlockProps& block = text->EditTextBlock();
        const int count = block.GetTabStopCount();
        const float step = block.defaultTabStop.GetFloat();
        CMVTabStop tab;
        if (row == lastRow || row < kFirstListRow) {
          tab.alignment.SetByte(0);
          tab.position.SetFloat(count > 0 ? block.GetTabStop(count - 1).position.GetFloat() + step : step);
          text->InsertTabStop(count, tab, undo);
        } else {
          // Halfway to the next tab, aligned as the current one.
          CMVTabStop& current = block.GetTabStop(row - kFirstListRow);
          const CMVTabStop& next = block.GetTabStop(row - kFirstListRow + 1);
          tab.alignment.SetByte(current.alignment.GetByte());
          tab.position.SetFloat((current.position.GetFloat() + next.position.GetFloat()) / 2);
          text->InsertTabStop(row - kFirstListRow + 1, tab, undo);
        }
      }
      break;
    default: break;
  }
  EndTableChange(*model, *object);
}

void CGridView::DeleteRow() {
  CMVDocument* model = GetModel();
  CMVPaint* object = GetTableObject();
  const CMVSITable* s = CurrentSection();
  if (model == nullptr || object == nullptr || !CanDeleteRow()) return;
  const std::uint32_t k = s->GetKind();
  const int row = s->GetCurrentRow();
  const int n = row - 1;
  const int geometry = GeometryNumber(m_current);
  CMavelDoc* doc = GetDrawing();
  model->BeginChange(true);
  CMVUndoManager* undo = model->GetRecordingUndo();
  switch (k) {
    case kind::kControlHandles:
      if (object->RemoveControlPoint(undo, n)) ForgetRowHandle(doc, *object, kHandleControl, -1, n);
      break;
    case kind::kConnectionPoints:
      if (object->RemoveConnectionPoint(undo, n)) ForgetRowHandle(doc, *object, kHandleConnection, -1, n);
      break;
    case kind::kVariables: object->RemoveVariable(undo, n); break;
    case kind::kActions: object->RemoveAction(undo, n); break;
    case kind::kCustomProperties: (void)object->RemoveCustomProp(undo, n); break;
    case kind::kGeometry:
      ForgetRowHandle(doc, *object, kHandleGeometry, geometry, row - kFirstListRow);
      object->AsShape()->DeleteRow(undo, geometry, row - kFirstListRow);
      break;
    case kind::kTabStops:
      if (CMVText* text = object->GetTextBlockIfAny()) text->RemoveTabStop(row - kFirstListRow, undo);
      break;
    default: break;
  }
  EndTableChange(*model, *object);
}

void CGridView::OnUpdateAddRow(CCmdUI* ui) { ui->Enable(CanAddRow()); }
void CGridView::OnUpdateDeleteRow(CCmdUI* ui) { ui->Enable(CanDeleteRow()); }

// ---------------------------------------------------------------------------
// New Window

void CGridView::OnNewWindow() {
  CMavelDoc* doc = GetDrawing();
  CMVPaint* object = GetTableObject();
  if (doc == nullptr || object == nullptr || CBProgram::CurrentProgram() != nullptr) return;
  (void)doc->OpenTableWindow(*object);
}

void CGridView::OnUpdateNewWindow(CCmdUI* ui) {
  ui->Enable(GetTableObject() != nullptr && CBProgram::CurrentProgram() == nullptr);
}
