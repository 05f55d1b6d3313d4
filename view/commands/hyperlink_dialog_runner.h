// The hyperlink dialog as the view's hyperlink editor: prefilled from the
// current link, its answer turned into a new link record. The program
// installs it with SetHyperlinkEditor and hands it the application's
// histories and a reader of linked documents.
#pragma once

#include "dialogs/hyperlink_dialog.h"
#include "view/commands/hyperlink_commands.h"

namespace mv {
// Not owned; none: nothing is remembered between runs.
void SetHyperlinkHistories(HyperlinkHistories* histories);
// Reads linked documents to list their pages; the default reads the native
// binary formats.
void SetLinkedDocumentLoader(LinkedDocumentLoader loader);
std::unique_ptr<CMVDocument> LoadBinaryLinkedDocument(const std::u16string& path);

// The dialog's kind and fields from a link record (null: no link).
void FillHyperlinkDialog(CMVHyperlinkDlg& dialog, const CMVHyperLink* link);
// The link record the dialog's answer makes; a relative file path is kept
// relative.
CMVHyperLink LinkFromHyperlinkDialog(const CMVHyperlinkDlg& dialog);

// A HyperlinkEditor.
bool RunHyperlinkDialog(CMavelView& view, const CMVHyperLink* current, HyperlinkChoice& choice);
}  // namespace mv
