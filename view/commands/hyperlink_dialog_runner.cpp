#include "view/commands/hyperlink_dialog_runner.h"

#include "core/util/string_path.h"
#include "docwindows/mavel_doc.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_document.h"
#include "view/core/mavel_view.h"

namespace mv {
namespace {
HyperlinkHistories* g_histories = nullptr;
LinkedDocumentLoader g_loader = LoadBinaryLinkedDocument;
}  // namespace

void SetHyperlinkHistories(HyperlinkHistories* histories) { g_histories = histories; }

void SetLinkedDocumentLoader(LinkedDocumentLoader loader) {
  g_loader = loader ? std::move(loader) : LinkedDocumentLoader(LoadBinaryLinkedDocument);
}

std::unique_ptr<CMVDocument> LoadBinaryLinkedDocument(const std::u16string& path) {
  auto read = OpenDocumentFile(ToFileSystemPath(path));
  if (!read.ok()) return nullptr;
  return std::move(read.value());
}

void FillHyperlinkDialog(CMVHyperlinkDlg& dialog, const CMVHyperLink* link) {
  dialog.m_kind = CMVHyperlinkDlg::kNoLink;
  if (link == nullptr) return;
  const std::u16string text = link->GetTargetString() ? *link->GetTargetString() : std::u16string{};
  switch (link->GetKind()) {
    case CMVHyperLink::kFile:
      dialog.m_kind = CMVHyperlinkDlg::kFileLink;
      dialog.m_filePath = text;
      dialog.m_relative = link->IsLocalFile() ? 1 : 0;
      dialog.m_pageId = link->GetPageIdField();
      dialog.m_objectId = link->GetObjectIdField();
      break;
    case CMVHyperLink::kUrl:
      dialog.m_kind = CMVHyperlinkDlg::kAddressLink;
      dialog.m_address = text;
      break;
    case CMVHyperLink::kPage:
      dialog.m_kind = CMVHyperlinkDlg::kPageLink;
      dialog.m_pageId = link->GetTargetPageId();
      dialog.m_objectId = link->GetTargetObjectId();
      break;
    default: break;
  }
}

CMVHyperLink LinkFromHyperlinkDialog(const CMVHyperlinkDlg& dialog) {
  CMVHyperLink link;
  switch (dialog.m_kind) {
    case CMVHyperlinkDlg::kAddressLink: link.SetUrlTarget(dialog.m_address); break;
    case CMVHyperlinkDlg::kFileLink:
      link.SetFileTarget(dialog.m_filePath, dialog.m_relative != 0, dialog.m_pageId, dialog.m_objectId);
      break;
    case CMVHyperlinkDlg::kPageLink: link.SetPageTarget(dialog.m_pageId, dialog.m_objectId); break;
    default: break;
  }
  return link;
}

bool RunHyperlinkDialog(CMavelView& view, const CMVHyperLink* current, HyperlinkChoice& choice) {
  CMVHyperlinkDlg dialog(&view);
  FillHyperlinkDialog(dialog, current);
  dialog.m_document = view.GetModel();
  dialog.m_histories = g_histories;
  dialog.m_loadDocument = g_loader;
  CMavelDoc* drawing = view.GetDrawing();
  dialog.m_saveDocument = [drawing] { return drawing != nullptr && drawing->DoFileSave() != FALSE; };
  if (dialog.DoModal() != IDOK) return false;
  choice.link = LinkFromHyperlinkDialog(dialog);
  choice.followNow = dialog.m_goTo;
  return true;
}

}  // namespace mv
