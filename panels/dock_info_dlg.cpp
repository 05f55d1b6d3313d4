#include "panels/dock_info_dlg.h"

#include <string>

#include "docwindows/mavel_doc.h"
#include "panels/dock_form_factory.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "platform/controls/controls.h"

CDlgForm* CDockInfoDlg::CloneInto(CWnd* parent) {
  auto* form = new CDockInfoDlg(m_formId, parent);
  if (!form->CreateForm(parent, m_formId)) {
    delete form;
    return nullptr;
  }
  return form;
}

void CDockInfoDlg::UpdateControls() {
  RunUpdates({mv::forms::kInformation, kIdField, kSubIdField, kNameField, kLayerField, kDescriptionField});
}

bool CDockInfoDlg::HasFocus(int controlId) const {
  const HWND focus = ::GetFocus();
  return focus != nullptr && focus == ::GetDlgItem(m_hWnd, controlId);
}

void CDockInfoDlg::FillLayers() {
  const HWND combo = ::GetDlgItem(m_hWnd, kLayerField);
  if (!combo || !m_document) return;
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  const CMVDocument& model = m_document->GetModel();
  for (int i = 0; i < model.GetLayerCount(); ++i) {
    const CMVLayer* layer = model.GetLayerAt(i);
    if (!layer) continue;
    const LRESULT at = ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(layer->GetName().c_str()));
    ::SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), layer->GetId());
  }
}

void CDockInfoDlg::OnDocumentGoing(CMavelDoc& document) {
  if (m_document != &document) return;
  m_document = nullptr;
  // Its layers go with it; the next document fills the list anew.
  if (m_hWnd) ::SendDlgItemMessageW(m_hWnd, kLayerField, CB_RESETCONTENT, 0, 0);
}

void CDockInfoDlg::SelectLayer() {
  const HWND combo = ::GetDlgItem(m_hWnd, kLayerField);
  if (!combo) return;
  const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
  int found = -1;
  for (int i = 0; i < count && found < 0; ++i)
    if (static_cast<std::int32_t>(::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == m_layer)
      found = i;
  if (static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0)) != found)
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

void CDockInfoDlg::SetControlValue(int controlId, const void* value) {
  if (!m_hWnd || value == nullptr) return;
  switch (controlId) {
    case mv::forms::kInformation: {
      auto* document = const_cast<CMavelDoc*>(static_cast<const CMavelDoc*>(value));
      if (document == m_document) return;
      m_document = document;
      FillLayers();
      SelectLayer();
      return;
    }
    case kIdField:
    case kSubIdField: {
      const std::int32_t v = *static_cast<const std::int32_t*>(value);
      std::int32_t& stored = controlId == kIdField ? m_objectId : m_subId;
      if (v == stored) return;
      stored = v;
      CString text;
      text.Format(u"%d", v);
      ::SetDlgItemTextW(m_hWnd, controlId, text.GetString());
      return;
    }
    case kNameField:
    case kDescriptionField: {
      if (HasFocus(controlId)) return;  // the user is typing there
      const CString& text = *static_cast<const CString*>(value);
      CString& stored = controlId == kNameField ? m_name : m_description;
      if (text == stored) return;
      stored = text;
      ::SetDlgItemTextW(m_hWnd, controlId, stored.GetString());
      (controlId == kNameField ? m_nameModified : m_descriptionModified) = false;
      return;
    }
    case kLayerField: {
      m_layer = *static_cast<const std::int32_t*>(value);
      if (HasFocus(kLayerField)) return;
      const HWND combo = ::GetDlgItem(m_hWnd, kLayerField);
      // A layer added since the list was filled: fill it again.
      if (m_document && combo &&
          static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0)) < m_document->GetModel().GetLayerCount())
        FillLayers();
      SelectLayer();
      return;
    }
    default: return;
  }
}

CString CDockInfoDlg::ItemText(int controlId) const {
  const HWND item = ::GetDlgItem(m_hWnd, controlId);
  return item ? CWnd::FromHandle(item)->GetWindowText() : CString();
}

void CDockInfoDlg::CommitName() {
  if (!m_nameModified) return;
  m_name = ItemText(kNameField);
  // The flag stays: every later focus loss or Enter sends the name again.
  mv::SendCommandWithData(kNameField, &m_name);
}

void CDockInfoDlg::CommitDescription() {
  if (!m_descriptionModified) return;
  m_description = ItemText(kDescriptionField);
  m_descriptionModified = false;
  mv::SendCommandWithData(kDescriptionField, &m_description);
}

void CDockInfoDlg::OnEnterKey(int controlId) {
  const bool field = controlId == kNameField || controlId == kDescriptionField;
  ReturnFocusToView();
  // Leaving the field sent it already; without a view to go to, send now.
  if (field && HasFocus(controlId)) controlId == kNameField ? CommitName() : CommitDescription();
}

void CDockInfoDlg::OnEscapeKey(int controlId) {
  if (controlId == kNameField || controlId == kDescriptionField) {
    const bool name = controlId == kNameField;
    ::SetDlgItemTextW(m_hWnd, controlId, (name ? m_name : m_description).GetString());
    (name ? m_nameModified : m_descriptionModified) = false;
  }
  ReturnFocusToView();
}

BOOL CDockInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if ((id == kNameField || id == kDescriptionField) && lParam != 0) {
    if (code == EN_CHANGE) {
      // Text put in by the update pass is not a change of the user's.
      if (HasFocus(id)) (id == kNameField ? m_nameModified : m_descriptionModified) = true;
      return TRUE;
    }
    if (code == EN_KILLFOCUS) {
      id == kNameField ? CommitName() : CommitDescription();
      return TRUE;
    }
  }
  if (id == kLayerField && code == CBN_SELENDOK) {
    const HWND combo = ::GetDlgItem(m_hWnd, kLayerField);
    const LRESULT chosen = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (chosen < 0) return TRUE;
    const auto layer = static_cast<std::int32_t>(::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(chosen), 0));
    if (layer == m_layer) return TRUE;
    m_layer = layer;
    mv::SendCommandWithData(kLayerField, &m_layer);
    return TRUE;
  }
  return CDlgForm::OnCommand(wParam, lParam);
}
