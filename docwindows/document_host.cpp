#include "docwindows/document_host.h"

#include "dialogs/doc_props_sheet.h"
#include "dialogs/page_dialogs.h"
#include "platform/afx/afx_win_app.h"

namespace mv {
namespace {
DocumentHost* g_host = nullptr;
}  // namespace

void SetDocumentHost(DocumentHost* host) { g_host = host; }
DocumentHost* GetDocumentHost() { return g_host; }

std::optional<int> DocumentHost::ChoosePage(CMVDocument& model, int captionText, int preselected) {
  CDlgPageOther dialog(model, captionText, AfxGetMainWnd());
  dialog.m_selected = preselected;
  if (dialog.DoModal() != IDOK || dialog.m_selected < 0) return std::nullopt;
  return dialog.m_selected;
}

bool DocumentHost::EditDocumentProperties(CMVDocument& model, int firstPage) {
  return RunDocumentProperties(model, firstPage, AfxGetMainWnd(), {});
}

}  // namespace mv
