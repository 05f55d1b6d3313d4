#include "docwindows/newer_version.h"

#include "dialogs/app_message_box.h"
#include "dialogs/newer_version_dialog.h"
#include "docwindows/mavel_doc.h"
#include "docwindows/document_host.h"
#include "platform/controls/message_box.h"

namespace mv {
namespace {

NewerVersionPrompt& NewerVersionPromptSlot() {
  static NewerVersionPrompt prompt;
  return prompt;
}

constexpr char16_t kWarning[] =
    u"This document was made with a newer version of the program. Opening it with this version can damage "
    u"part of its data.";
constexpr int kUpdatePageText = 11;
constexpr char16_t kRefusal[] = u"This version cannot read the file's format, so the file is not opened.";

}  // namespace

void SetNewerVersionPrompt(NewerVersionPrompt prompt) { NewerVersionPromptSlot() = std::move(prompt); }

int AskNewerVersion(const std::u16string& path, bool canOpen) {
  if (NewerVersionPromptSlot()) return canOpen ? NewerVersionPromptSlot()(path, true) : (NewerVersionPromptSlot()(path, false), kNewerVersionCancel);
  if (!canOpen) {
    AppMessageBox(path + u"\n\n" + kWarning + u"\n\n" + kRefusal, MB_OK | MB_ICONWARNING);
    return kNewerVersionCancel;
  }
  // The update page is the program's own address (text 11).
  MVOpenFutureVersionDialog dialog(DocText(kUpdatePageText));
  return dialog.DoModal() == MVOpenFutureVersionDialog::kCancel ? kNewerVersionCancel : kNewerVersionOpen;
}

bool MayOpenCreatorVersion(std::int32_t creatorVersion, const std::u16string& path) {
  const DocumentHost* host = GetDocumentHost();
  const std::int32_t own = host ? host->ProgramVersion() : 0;
  if (own <= 0 || creatorVersion <= own) return true;
  return AskNewerVersion(path, true) != kNewerVersionCancel;
}

}  // namespace mv
