#include "docwindows/document_host.h"

#include "dialogs/doc_props_sheet.h"
#include "dialogs/page_dialogs.h"
#include "docwindows/mavel_doc.h"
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

bool DocumentHost::EditPageSettings(PageSettings& settings, bool adding) {
  if (settings.model == nullptr) return true;
  CDlgPageProps dialog(*settings.model, adding ? 346 : 349, AfxGetMainWnd());
  dialog.m_name = settings.name;
  dialog.m_pageIndex = settings.pageIndex;
  dialog.m_isBackground = settings.isBackground ? 1 : 0;
  dialog.m_backgroundId = settings.backgroundId;
  if (dialog.DoModal() != IDOK) return false;
  settings.name = dialog.m_name;
  settings.isBackground = dialog.m_isBackground != 0;
  settings.backgroundId = dialog.m_backgroundId;
  return true;
}

bool DocumentHost::ReorderPages(CMavelDoc& document, int preselected) {
  CDlgPageReorder dialog(document.GetModel(), AfxGetMainWnd());
  dialog.m_currentPage = preselected;
  return dialog.DoModal() == IDOK;
}

bool DocumentHost::EditDocumentProperties(CMVDocument& model, int firstPage) {
  return RunDocumentProperties(model, firstPage, AfxGetMainWnd(), {});
}

}  // namespace mv
