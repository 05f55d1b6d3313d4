#include "panels/geometry_form_commands.h"

#include <memory>

#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/paint.h"
#include "panels/dock_form_factory.h"
#include "panels/dock_geometry_dlg.h"
#include "platform/afx/afx_cmd_target.h"
#include "platform/afx/afx_win_app.h"
#include "view/core/mavel_view.h"

BEGIN_MESSAGE_MAP(CGeometryFormCommands, CMVViewExtension)
  ON_UPDATE_COMMAND_UI(mv::forms::kGeometry, OnUpdateGeometryForm)
END_MESSAGE_MAP()

bool CGeometryFormCommands::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Registered messages lie at 0xC000 and above; the name is looked up only for those.
  if (message < 0xC000 || lParam == 0 || LOWORD(wParam) != mv::forms::kGeometry ||
      message != ::RegisterWindowMessageW(u"Command With Data"))
    return false;
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_SETFOCUS, 0, 0);
  ApplyGeometryValue(*reinterpret_cast<const GeometryValueRecord*>(lParam));
  *result = 1;
  return true;
}

void CGeometryFormCommands::ApplyGeometryValue(const GeometryValueRecord& record) {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) return;
  using R = GeometryValueRecord;
  if (record.code == R::kSmoothness) {
    ApplySmoothness(*model, record);
    return;
  }
  const double v = record.value;
  model->BeginChange(true);
  for (const SelectionEntry& entry : m_view.GetSelection()) {
    CMVPaint* paint = entry.shape ? entry.shape->AsPaint() : nullptr;
    if (paint == nullptr) continue;
    CMVUndoManager* undo = model->GetRecordingUndo();
    // Each object keeps its own value of the other coordinate.
    switch (record.code) {
      case R::kWidth: (void)paint->ResizeWidth(undo, v); break;
      case R::kHeight: (void)paint->ResizeHeight(undo, v); break;
      case R::kPinX: paint->MoveTo(v, paint->GetPinY(), undo); break;
      case R::kPinY: paint->MoveTo(paint->GetPinX(), v, undo); break;
      case R::kLocPinX: paint->MoveLocPin(v, paint->GetLocPinY(), undo); break;
      case R::kLocPinY: paint->MoveLocPin(paint->GetLocPinX(), v, undo); break;
      case R::kBeginX: paint->SetBeginPoint(v, paint->GetBeginPoint().y, undo); break;
      case R::kBeginY: paint->SetBeginPoint(paint->GetBeginPoint().x, v, undo); break;
      case R::kEndX: paint->SetEndPoint(v, paint->GetEndPoint().y, undo); break;
      case R::kEndY: paint->SetEndPoint(paint->GetEndPoint().x, v, undo); break;
      case R::kAngle: (void)paint->RotateTo(undo, v); break;
      default: break;
    }
  }
  (void)model->EndChange(true);
}

void CGeometryFormCommands::ApplySmoothness(CMVDocument& model, const GeometryValueRecord& record) {
  CMVShape* shape = SmoothnessTarget(m_view);
  if (shape == nullptr) return;
  // One drag of the slider is one undo step: the form asks for a new group
  // only with the first value after the slider was released.
  model.BeginChange(record.undoGroup == 1);
  shape->SetSplineSmoothness(model.GetRecordingUndo(), static_cast<std::int32_t>(record.value));
  shape->InvalidateArea(m_view.GetTool());
  (void)model.EndChange(true);
}

void CGeometryFormCommands::OnUpdateGeometryForm(CCmdUI* ui) {
  const auto& selection = m_view.GetSelection();
  CMVPaint* paint = selection.empty() || selection.front().shape == nullptr ? nullptr
                                                                            : selection.front().shape->AsPaint();
  ui->Enable(paint != nullptr);
  if (paint != nullptr) ui->SetText(reinterpret_cast<LPCTSTR>(paint));
}

namespace {
std::unique_ptr<CMVViewExtension> MakeGeometryFormCommands(CMavelView& view) {
  return std::make_unique<CGeometryFormCommands>(view);
}
}  // namespace

void RegisterGeometryFormCommands() { RegisterViewExtension(MakeGeometryFormCommands); }
