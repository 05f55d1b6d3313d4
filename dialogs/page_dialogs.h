// Page dialogs of the document window. CDlgPageOther picks one page by name
// for Delete Page and Go to Page.
#pragma once

#include <memory>

#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"

class CMVDocument;

inline constexpr UINT kPageOtherTemplateId = 522;
inline constexpr int kPageListId = 1216;

class CDlgPageOther : public CMVDialog {
 public:
  // `captionText`: the application text of the caption (347 Delete Page,
  // 348 Go to Page).
  CDlgPageOther(CMVDocument& document, int captionText, CWnd* parent = nullptr);
  ~CDlgPageOther() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_selected = -1;  // in: the page preselected; out: the page chosen

 protected:
  void OnDestroy();

  CMVDocument& m_document;
  int m_captionText;
  std::unique_ptr<CMVComboBoxControl> m_list;

  DECLARE_MESSAGE_MAP()
};
