// The drawing view's side of the information form: the update handlers
// that report the first selected object's identifiers, name, layer and
// description, and the "Command With Data" codes that change them.
#pragma once

#include <cstdint>

#include "platform/afx/afx_string.h"
#include "view/core/view_extension.h"

class CCmdUI;
class CMVSubIdObj;

class CInfoFormCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnUpdateInformationForm(CCmdUI* ui);
  void OnUpdateObjectIds(CCmdUI* ui);
  void OnUpdateObjectName(CCmdUI* ui);
  void OnUpdateObjectLayer(CCmdUI* ui);
  void OnUpdateObjectDescription(CCmdUI* ui);

  // Name or description of the first selected object, layer of every
  // selected object: each one editing operation with undo.
  void SetFirstObjectName(const CString* text);
  void SetFirstObjectDescription(const CString* text);
  void ApplyLayer(std::int32_t layer);

 private:
  // The first selected object's name, description and layer part.
  CMVSubIdObj* FirstSelected() const;

  // The values handed to the form live here while it reads them.
  std::int32_t m_value = 0;
  CString m_text;

  DECLARE_MESSAGE_MAP()
};

// The program installs it once; every drawing view made later gets it.
void RegisterInfoFormCommands();
