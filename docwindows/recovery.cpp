#include "docwindows/recovery.h"

#include "dialogs/app_message_box.h"
#include "platform/controls/message_box.h"

namespace mv {
namespace {

RecoveryChooser& RecoveryChooserSlot() {
  static RecoveryChooser chooser;
  return chooser;
}

}  // namespace

std::u16string RecoveryRowText(const std::u16string& documentName) {
  const std::size_t slash = documentName.find_last_of(u"/\\");
  std::u16string text = slash == std::u16string::npos ? documentName : documentName.substr(slash + 1);
  if (text.size() > 20) text = text.substr(0, 19) + u"...";
  return text;
}

void SetRecoveryChooser(RecoveryChooser chooser) { RecoveryChooserSlot() = std::move(chooser); }

void ChooseBackupsToRecover(std::vector<BackupEntry*>& entries) {
  if (entries.empty()) return;
  if (RecoveryChooserSlot()) {
    RecoveryChooserSlot()(entries);
    return;
  }
  std::u16string text =
      u"The program has found files that were not saved:\n";
  for (const BackupEntry* entry : entries) text += u"\n    " + RecoveryRowText(entry->documentName);
  text += u"\n\nYes restores them, No deletes them for good, Cancel keeps them for the next start.";
  const int answer = AppMessageBox(text, MB_YESNOCANCEL | MB_ICONQUESTION);
  const std::int32_t state = answer == IDYES ? 2 : answer == IDNO ? 1 : 0;
  for (BackupEntry* entry : entries) entry->state = state;
}

}  // namespace mv
