#include "docwindows/newer_version.h"

#include <climits>

#include "dialogs/app_message_box.h"
#include "dialogs/newer_version_dialog.h"
#include "docwindows/mavel_doc.h"
#include "docwindows/document_host.h"
#include "fileformat/binary/file_header.h"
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
constexpr int kVersionLabelText = 975;
constexpr char16_t kRefusal[] = u"This version cannot read the file's format, so the file is not opened.";

}  // namespace

void SetNewerVersionPrompt(NewerVersionPrompt prompt) { NewerVersionPromptSlot() = std::move(prompt); }

int AskNewerVersion(const std::u16string& path, bool canOpen, const RevisionNoteMap& notes) {
  if (const NewerVersionPrompt& prompt = NewerVersionPromptSlot()) {
    const int answer = prompt(path, canOpen, notes);
    return canOpen ? answer : kNewerVersionCancel;
  }
  if (!canOpen) {
    AppMessageBox(path + u"\n\n" + kWarning + u"\n\n" + kRefusal, MB_OK | MB_ICONWARNING);
    return kNewerVersionCancel;
  }
  // The update page is the program's own address (text 11).
  MVOpenFutureVersionDialog dialog(notes, DocText(kUpdatePageText));
  if (std::u16string label = DocText(kVersionLabelText); !label.empty()) dialog.SetVersionLabel(std::move(label));
  return dialog.DoModal() == MVOpenFutureVersionDialog::kCancel ? kNewerVersionCancel : kNewerVersionOpen;
}

FileOrigin OriginOf(const CMVFileHeader& header) {
  return FileOrigin{header.GetStamp().creatorVersion, header.GetVersion() > kFormatVersionNewer,
                    header.GetRevisionNotes()};
}

RevisionNoteMap NotesForQuestion(const FileOrigin& origin, std::int32_t programVersion) {
  // A newer format whose stamp names no later writer: every later note.
  const std::int32_t upper = origin.creatorVersion > programVersion ? origin.creatorVersion : INT_MAX;
  return origin.notes.SelectRange(programVersion, upper);
}

bool MayOpenNewerFile(const std::u16string& path, const FileOrigin& origin) {
  const DocumentHost* host = GetDocumentHost();
  const std::int32_t own = host ? host->ProgramVersion() : 0;
  const bool laterWriter = own > 0 && origin.creatorVersion > own;
  if (!origin.newerFormat && !laterWriter) return true;
  return AskNewerVersion(path, true, NotesForQuestion(origin, own)) != kNewerVersionCancel;
}

}  // namespace mv
