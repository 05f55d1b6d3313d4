#include "panels/dock_layer_dlg.h"

#include "dialogs/app_message_box.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "panels/dock_form_factory.h"
#include "panels/list_row_paint.h"
#include "platform/controls/controls.h"
#include "view/core/mavel_view.h"

namespace {
constexpr int kTextCantDeleteActive = 325;
constexpr int kLayerRowHeight = 16;
}  // namespace

CDlgForm* CDockLayerDlg::CloneInto(CWnd* parent) {
  auto* form = new CDockLayerDlg(m_formId, parent);
  if (!form->CreateForm(parent, m_formId)) {
    delete form;
    return nullptr;
  }
  return form;
}

BOOL CDockLayerDlg::OnInitDialog() {
  const BOOL result = CDlgForm::OnInitDialog();
  (void)m_list.Attach(kList, this);
  AnchorBottomRow(kList, {kAdd, kDelete});
  return result;
}

void CDockLayerDlg::HideForm() {
  m_list.EndLabelEdit();
  CDlgForm::HideForm();
}

BOOL CDockLayerDlg::PreTranslateMessage(MSG* msg) {
  if (mv::rows::IsForLabelEdit(m_list.GetSafeHwnd(), *msg)) return FALSE;
  return CDlgForm::PreTranslateMessage(msg);
}

std::vector<CDockLayerDlg::Shown> CDockLayerDlg::LayersOf(const CMavelDoc& document) const {
  std::vector<Shown> layers;
  const CMVDocument& model = document.GetModel();
  for (int i = 0; i < model.GetLayerCount(); ++i)
    if (const CMVLayer* layer = model.GetLayerAt(i))
      layers.push_back({layer->GetId(), layer->GetName(), layer->GetFlags(), layer->GetColor().GetCode()});
  return layers;
}

void CDockLayerDlg::UpdateControls() {
  if (!m_hWnd) return;
  RunUpdates({mv::forms::kLayers, kList, kDelete, kAdd});
  CMavelView* view = mv::ActiveDrawingView();
  Follow(view ? view->GetDrawing() : nullptr);
}

void CDockLayerDlg::OnDocumentGoing(CMavelDoc& document) {
  if (m_list.GetDocument() == &document) Follow(nullptr);
}

void CDockLayerDlg::Follow(CMavelDoc* document) {
  if (document == nullptr) {
    if (m_list.GetDocument() != nullptr || !m_shown.empty()) {
      m_list.SetDocument(nullptr);
      m_shown.clear();
      m_list.Fill();
    }
    return;
  }
  std::vector<Shown> layers = LayersOf(*document);
  const std::int32_t active = document->GetModel().GetActiveLayerId();
  const bool sameRows = document == m_list.GetDocument() && layers.size() == m_shown.size() &&
                        std::equal(layers.begin(), layers.end(), m_shown.begin(),
                                   [](const Shown& a, const Shown& b) { return a.id == b.id; });
  if (!sameRows) {
    m_list.SetDocument(document);
    m_shown = std::move(layers);
    m_shownActive = active;
    m_list.Fill();
  } else if (layers != m_shown || active != m_shownActive) {
    m_shown = std::move(layers);
    m_shownActive = active;
    m_list.RedrawRows();
  }
}

void CDockLayerDlg::OnAdd() {
  CMavelDoc* document = m_list.GetDocument();
  if (document == nullptr) return;
  CMVDocument& model = document->GetModel();
  model.BeginChange(true);
  (void)model.AddLayer(model.GetRecordingUndo());
  (void)model.EndChange(true);
  Follow(document);
  mv::rows::ReturnKeysToFrame();
}

void CDockLayerDlg::OnDelete() {
  CMavelDoc* document = m_list.GetDocument();
  if (document == nullptr) return;
  CMVDocument& model = document->GetModel();
  const std::int32_t id = m_list.SelectedLayer();
  if (id == 0) return;
  if (id == model.GetActiveLayerId()) {
    (void)AppMessageBoxById(kTextCantDeleteActive, MB_OK);
    return;
  }
  model.BeginChange(true);
  (void)model.DeleteLayer(model.GetRecordingUndo(), id);
  (void)model.EndChange(true);
  Follow(document);
  mv::rows::ReturnKeysToFrame();
}

BOOL CDockLayerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (lParam != 0 && HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == kAdd) {
      OnAdd();
      return TRUE;
    }
    if (LOWORD(wParam) == kDelete) {
      OnDelete();
      return TRUE;
    }
  }
  return CDlgForm::OnCommand(wParam, lParam);
}

LRESULT CDockLayerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DRAWITEM && wParam == kList) {
    m_list.DrawRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return TRUE;
  }
  if (message == WM_MEASUREITEM && wParam == kList) {
    reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = kLayerRowHeight;
    return TRUE;
  }
  return CDlgForm::WindowProc(message, wParam, lParam);
}
