// CDockInfoDlg: the information form. It shows the identifier and
// sub-identifier of the first selected object and edits its name, layer
// and description.
#pragma once

#include <cstdint>

#include "panels/dlg_form.h"

class CMavelDoc;

class CDockInfoDlg : public CDlgForm {
 public:
  static constexpr UINT kIdField = 1179, kSubIdField = 1170, kNameField = 1173, kLayerField = 1174,
                        kDescriptionField = 1175;

  CDockInfoDlg(UINT formId, CWnd* parent) : CDlgForm(formId, parent) {}

  CDlgForm* CloneInto(CWnd* parent) override;
  void SetControlValue(int controlId, const void* value) override;
  void UpdateControls() override;
  void OnEnterKey(int controlId) override;
  void OnEscapeKey(int controlId) override;
  void OnDocumentGoing(CMavelDoc& document) override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  bool HasFocus(int controlId) const;
  CString ItemText(int controlId) const;
  void FillLayers();
  void SelectLayer();
  // Sends the field's text when it was typed in.
  void CommitName();
  void CommitDescription();

  CMavelDoc* m_document = nullptr;
  std::int32_t m_objectId = -1;
  std::int32_t m_subId = -1;
  std::int32_t m_layer = -1;
  CString m_name;
  CString m_description;
  bool m_nameModified = false;
  bool m_descriptionModified = false;
};
