// The warning shown when a file comes from a newer version of the program:
// it may be opened at the risk of losing what this version does not know,
// or refused outright when its format is beyond what this version reads.
// The question carries the revision notes the file stores for the versions
// between this program's and the file's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "fileformat/binary/revision_notes.h"
#include "platform/base/result.h"

class CMVFileHeader;

namespace mv {

// 1 open, 2 cancel.
inline constexpr int kNewerVersionOpen = 1;
inline constexpr int kNewerVersionCancel = 2;

// `canOpen` false: the format cannot be read at all; the only answer is 2.
// `notes`: the notes of the versions after this program's, up to the file's.
using NewerVersionPrompt =
    std::function<int(const std::u16string& path, bool canOpen, const RevisionNoteMap& notes)>;
// Installs the dialog (a test's answerer); null restores the message box.
void SetNewerVersionPrompt(NewerVersionPrompt prompt);
int AskNewerVersion(const std::u16string& path, bool canOpen, const RevisionNoteMap& notes = {});

// What a reader learnt of a file's origin from its header (or root).
struct FileOrigin {
  std::int32_t creatorVersion = 0;  // 801000 form; 0 when the file names none
  bool newerFormat = false;         // the format number is beyond this version's
  RevisionNoteMap notes;            // every note the file stores
};
// The origin a native file header records.
FileOrigin OriginOf(const CMVFileHeader& header);
// The notes of `origin` the question shows: those after `programVersion`,
// up to the creator version when the file names a later one.
RevisionNoteMap NotesForQuestion(const FileOrigin& origin, std::int32_t programVersion);
// True when the file may be read: made by this version or an earlier one in
// a format this version knows, or the user agreed to open it.
bool MayOpenNewerFile(const std::u16string& path, const FileOrigin& origin);
inline void ShowNewerVersionRefusal(const std::u16string& path) { AskNewerVersion(path, false); }

// The failure of a reader the user stopped: nothing more is reported.
inline Error DeclinedByUser() { return Error{}; }
inline bool IsDeclinedByUser(const Error& error) { return error.message.empty(); }

}  // namespace mv
