// Send by e-mail: the document (its own file when saved and unchanged, else
// a temporary native copy) and a PNG picture of every page go to the mail
// program as attachments. The temporary files live in a folder of their own
// that only the user can enter. The mail program reads them whenever the
// user sends the message, so they stay a day; older folders of earlier
// mails go at the next Send.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <string>
#include <vector>

#include "core/util/string_path.h"
#include "dialogs/app_message_box.h"
#include "docwindows/docwindows_internal.h"
#include "docwindows/mavel_doc.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_page.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"

namespace {

constexpr UINT kMailFailedText = 61842;

constexpr auto kMailFilesKept = std::chrono::hours(24);

// Removes the folders of earlier mails older than kMailFilesKept: only
// folders of ours, of our user, never what a link points to.
void RemoveOldMailFolders(const std::filesystem::path& base) {
  std::error_code error;
  const auto limit = std::filesystem::file_time_type::clock::now() - kMailFilesKept;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(base, error)) {
    if (entry.path().filename().string().rfind("mvmail-", 0) != 0) continue;
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) continue;
    if (entry.last_write_time(error) < limit && !error) std::filesystem::remove_all(entry.path(), error);
  }
}

// A new folder under the system's temporary folder, mode 0700; empty on failure.
std::filesystem::path MakePrivateFolder() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return {};
  RemoveOldMailFolders(base);
  std::string pattern = (base / "mvmail-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

// The document's title as one file name inside the folder.
std::u16string CopyName(const std::u16string& title) {
  std::u16string name = title.empty() ? u"Drawing" : title;
  for (char16_t& c : name)
    if (c == u'/' || c == u'\\') c = u'_';
  if (name == u"." || name == u"..") name = u"Drawing";
  if (name.find(u".mvd") == std::u16string::npos) name += u".mvd";
  return name;
}

}  // namespace

void CMavelDoc::SendByMail() {
  mv::WaitCursor wait;
  mv::DocumentHost* host = mv::GetDocumentHost();
  const std::filesystem::path folder = MakePrivateFolder();
  bool sent = false;
  if (host && !folder.empty()) {
    std::vector<std::u16string> attachments;
    std::u16string copy;
    if (IsModified() || m_strPathName.IsEmpty()) {
      copy = mv::Utf8ToUtf16(folder.string()) + u"/" + CopyName(m_strTitle.Str());
      // The copy is no save: the flag, the path, the last save format and
      // the backup copy stay. A failed copy is attached all the same.
      const BOOL modified = IsModified();
      const std::u16string modelPath = m_model->GetFullPathText();
      (void)mv::SaveDocumentFile(*m_model, mv::ToFileSystemPath(copy));
      m_model->SetPathName(modelPath);
      SetModifiedFlag(modified);
      attachments.push_back(copy);
    } else {
      attachments.push_back(m_strPathName.Str());
    }
    const DocImageExportSettings& size = m_model->GetImageExportSettings();
    for (int i = 0; i < m_model->GetPageCount(); ++i) {
      const std::string picture = (folder / ("preview_page" + std::to_string(i + 1) + ".png")).string();
      // A picture that failed keeps its place in the list.
      (void)ExportPagePicture(*m_model->GetPageAt(i), picture, static_cast<int>(size.width),
                              static_cast<int>(size.height));
      attachments.push_back(mv::Utf8ToUtf16(picture));
    }
    sent = host->ComposeMail(attachments);
  }
  if (!sent) {
    CString text;
    if (!text.LoadString(kMailFailedText)) text = u"The mail could not be handed to the mail program.";
    ::AppMessageBox(text.Str(), MB_OK | MB_ICONEXCLAMATION);
  }
  // Only what this command wrote is deleted, and only when no mail program
  // took it: the document's own file lives elsewhere.
  std::error_code ignored;
  if (!sent && !folder.empty()) std::filesystem::remove_all(folder, ignored);
}
