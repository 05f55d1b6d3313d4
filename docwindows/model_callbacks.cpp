// What the document model tells the drawing document's windows: the
// modified flag, objects to repaint, the end of an edit, layer changes,
// rulers, and undo and redo, after which the views follow the model.
#include "docwindows/frames.h"
#include "docwindows/mavel_doc.h"
#include "docwindows/docwindows_internal.h"

void CMavelModel::OnModifiedChanged(bool modified) { m_owner.OnModelModified(modified); }

// Layer colours and visibility change how every page draws.
void CMavelModel::OnLayersChanged() { m_owner.RefreshAllViews(); }

bool CMavelModel::ShowsConnectionPoints() const {
  return (m_owner.GetDisplayFlags() & CMavelDoc::kShowConnectionPoints) != 0;
}

void CMavelModel::ShowConnectionPoints() {
  m_owner.SetDisplayFlags(m_owner.GetDisplayFlags() | CMavelDoc::kShowConnectionPoints);
}

std::u16string CMavelModel::GetScriptFileName() const {
  return GetFullPathText().empty() ? m_owner.GetTitle().Str() : CMVDocument::GetScriptFileName();
}

void CMavelModel::OnObjectChanged(CMVSIOwner& object) { m_owner.InvalidateObject(object); }

void CMavelModel::OnOwnersChanged(const std::vector<CMVSIOwner*>& owners) {
  for (CBaseView* view : m_owner.DrawingViews()) view->InvalidateObjects(owners);
}

bool CMavelModel::OnRefresh() {
  m_owner.UpdateViewsAfterRefresh();
  return true;
}

void CMavelDoc::OnModelModified(bool modified) { m_bModified = modified ? TRUE : FALSE; }

void CMavelDoc::UpdateViewsAfterChange() { UpdateViews(&CBaseView::RepaintChanges); }

void CMavelDoc::UpdateViewsAfterRefresh() { UpdateViews(&CBaseView::RepaintAfterRefresh); }

void CMavelDoc::UpdateViews(void (CBaseView::*repaintDrawing)()) {
  // A deleted group takes its windows along.
  CloseOrphanedEditGroupWindows();
  CloseOrphanedTableWindows();
  for (CBaseView* view : GetDrawingViews()) (view->*repaintDrawing)();
  // Table views show the cells again (and rebuild when rows changed).
  for (CBaseView* view : GetTableViews(nullptr)) view->RepaintChanges();
}

void CMavelDoc::RefreshAllViews() {
  for (CBaseView* view : GetDrawingViews()) view->RedrawWhole();
}

void CMavelDoc::InvalidateObject(CMVSIOwner& object) {
  for (CBaseView* view : DrawingViews()) view->InvalidateObject(object);
}

void CMavelDoc::ShowRulers(bool shown) {
  m_displayFlags = shown ? m_displayFlags | kShowRulers : m_displayFlags & ~kShowRulers;
  // Redrawn even when the flag stays: a view may have hidden its rulers itself.
  for (CBaseView* view : GetDrawingViews()) view->ShowRulers(shown);
}

bool CMavelDoc::Undo() {
  mv::WaitCursor wait;
  if (!m_model->Undo()) return false;
  SetModifiedFlag(TRUE);
  // Whole: a step also moves what followed the objects it names (the
  // connectors glued to them), and their old places are known to no one.
  UpdateViews(&CBaseView::RedrawWhole);
  // The step may have renamed, added or removed pages.
  UpdateFrameCounts();
  RefreshPageTabs();
  return true;
}

bool CMavelDoc::Redo() {
  mv::WaitCursor wait;
  if (!m_model->Redo()) return false;
  SetModifiedFlag(TRUE);
  UpdateViews(&CBaseView::RedrawWhole);
  // The step may have renamed, added or removed pages.
  UpdateFrameCounts();
  RefreshPageTabs();
  return true;
}
