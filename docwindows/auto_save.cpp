#include "docwindows/auto_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "core/util/string_path.h"
#include "fileformat/binary/backup_index.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_document.h"
#include "platform/base/clock.h"
#include "platform/base/file_lock.h"
#include "platform/base/utf16.h"
#include "platform/shell/known_folders.h"

namespace fs = std::filesystem;

namespace mv {
namespace {

constexpr char16_t kIndexName[] = u"bk_guard.mvg";
// Enough for every instance of a user and every copy of one second.
constexpr int kNameAttempts = 10000;

bool FileExists(const std::u16string& path) {
  std::error_code error;
  return fs::exists(ToFileSystemPath(path), error);
}

void RemoveFile(const std::u16string& path) {
  std::error_code error;
  fs::remove(ToFileSystemPath(path), error);
}

std::string LockPathOf(const std::u16string& indexPath) { return ToFileSystemPath(indexPath) + ".lock"; }

// The name to try at each attempt: the name itself, then with the seconds
// since 1970 before its extension, then with a counter after the seconds
// (several names wanted within one second).
std::u16string CandidateName(const std::u16string& path, int attempt) {
  if (attempt == 0) return path;
  const std::size_t slash = path.find_last_of(u"/\\");
  const std::size_t dot = path.find_last_of(u'.');
  const bool hasExtension = dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash);
  std::string stamp = std::to_string(CurrentClock().UnixMs() / 1000);
  if (attempt > 1) stamp += "-" + std::to_string(attempt);
  const std::u16string inserted = Utf8ToUtf16(stamp);
  return hasExtension ? path.substr(0, dot) + inserted + path.substr(dot) : path + inserted;
}

// Creates an empty file under the first free candidate name, so that no
// other process can take the name; the last candidate when none could be
// made (the save into it then fails and says why).
std::u16string ClaimNewFile(const std::u16string& path) {
  std::u16string name = path;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = CandidateName(path, attempt);
    const int fd = ::open(ToFileSystemPath(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) return name;
  }
  return name;
}

}  // namespace

std::u16string UniqueFileName(const std::u16string& path) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt)
    if (std::u16string name = CandidateName(path, attempt); !FileExists(name)) return name;
  return CandidateName(path, kNameAttempts);
}

std::u16string DefaultBackupFolder() { return Utf8ToUtf16(XdgDataHome() + "/Halvard/Mavelin/Backup/"); }

}  // namespace mv

CMVAutoSaveManager::CMVAutoSaveManager(std::u16string backupFolder) : m_folder(std::move(backupFolder)) {}

CMVAutoSaveManager::~CMVAutoSaveManager() {
  // A clean end leaves no index, and then no lock file either; an index
  // still there (copies kept for the next start) keeps its lock file, free.
  if (m_indexLock && !mv::FileExists(m_indexPath)) m_indexLock->Remove();
}

void CMVAutoSaveManager::RegisterDocument(CMVDocument& document, const std::u16string& title) {
  for (const auto& entry : m_entries)
    if (entry->document == &document) return;
  std::error_code error;
  fs::create_directories(mv::ToFileSystemPath(m_folder), error);
  auto entry = std::make_unique<BackupEntry>();
  entry->document = &document;
  entry->documentName = document.GetFullPathText().empty() ? title : document.GetFullPathText();
  std::u16string base = StripFolder(entry->documentName);
  const std::size_t dot = base.find_last_of(u'.');
  if (dot != std::u16string::npos) base.resize(dot);
  entry->backupPath = mv::ClaimNewFile(m_folder + base + u".mvd");
  m_entries.push_back(std::move(entry));
}

void CMVAutoSaveManager::BackupAll() {
  if (m_entries.empty()) return;
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    BackupEntry& entry = **it;
    if (entry.document) {
      // A copy is a snapshot: the document keeps its own path and state.
      const std::u16string path = entry.document->GetFullPathText();
      const bool modified = entry.document->IsModified();
      const mv::Status saved = mv::SaveDocumentFile(*entry.document, mv::ToFileSystemPath(entry.backupPath));
      entry.document->SetPathName(path);
      entry.document->SetModified(modified);
      // A failed copy (disk full) leaves the last good one in place: it is
      // still the best there is to recover. Only an entry without any copy
      // is dropped, with the name it claimed.
      if (saved.ok()) {
        entry.hasCopy = true;
      } else if (!entry.hasCopy) {
        mv::RemoveFile(entry.backupPath);
        it = m_entries.erase(it);
        continue;
      }
    }
    ++it;
  }
  SaveIndex();
}

void CMVAutoSaveManager::DocumentClosed(const CMVDocument& document) {
  const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [&](const auto& entry) { return entry->document == &document; });
  if (it == m_entries.end()) return;
  mv::RemoveFile((*it)->backupPath);
  m_entries.erase(it);
  SaveIndex();
}

bool CMVAutoSaveManager::ClaimIndexPath() {
  std::error_code error;
  fs::create_directories(mv::ToFileSystemPath(m_folder), error);
  for (int attempt = 0; attempt < mv::kNameAttempts; ++attempt) {
    const std::u16string candidate = mv::CandidateName(m_folder + mv::kIndexName, attempt);
    // An index of that name is another instance's, running or crashed.
    if (mv::FileExists(candidate)) continue;
    auto lock = mv::FileLock::TryAcquire(mv::LockPathOf(candidate));
    if (!lock || mv::FileExists(candidate)) continue;
    m_indexPath = candidate;
    m_indexLock = std::move(lock);
    return true;
  }
  return false;
}

void CMVAutoSaveManager::SaveIndex() {
  // Only copies written whole are listed: a name claimed but not yet
  // written holds nothing to restore.
  std::vector<mv::BackupIndexEntry> records;
  for (const auto& entry : m_entries)
    if (entry->hasCopy) records.push_back({entry->backupPath, entry->documentName});
  if (records.empty()) {
    if (!m_indexPath.empty()) mv::RemoveFile(m_indexPath);
    return;
  }
  if (m_indexPath.empty() && !ClaimIndexPath()) return;
  // Through a temporary file, so a crash never leaves half an index; a
  // failure keeps the previous index, which still names copies on disk.
  (void)mv::WriteBackupIndex(mv::ToFileSystemPath(m_indexPath), records);
}

bool CMVAutoSaveManager::AdoptIndex(const std::u16string& path) {
  auto lock = mv::FileLock::TryAcquire(mv::LockPathOf(path));
  if (!lock) return false;  // its instance is running
  std::error_code error;
  if (!fs::is_regular_file(mv::ToFileSystemPath(path), error)) {
    lock->Remove();  // its instance ended cleanly meanwhile
    return false;
  }
  auto records = mv::ReadBackupIndex(mv::ToFileSystemPath(path));
  if (!records.ok()) return false;  // offered nothing, and kept as found
  for (mv::BackupIndexEntry& record : *records) {
    if (!fs::is_regular_file(mv::ToFileSystemPath(record.backupPath), error)) continue;
    const bool listed = std::any_of(m_entries.begin(), m_entries.end(),
                                    [&](const auto& entry) { return entry->backupPath == record.backupPath; });
    if (listed) continue;
    auto entry = std::make_unique<BackupEntry>();
    entry->backupPath = std::move(record.backupPath);
    entry->documentName = std::move(record.documentName);
    entry->hasCopy = true;
    m_entries.push_back(std::move(entry));
  }
  if (m_indexPath.empty()) {
    m_indexPath = path;
    m_indexLock = std::move(lock);
  } else {
    // Merged into this instance's index, written before the other goes.
    SaveIndex();
    mv::RemoveFile(path);
    lock->Remove();
  }
  return true;
}

bool CMVAutoSaveManager::LoadIndex() {
  std::error_code error;
  const fs::path folder = mv::ToFileSystemPath(m_folder);
  std::vector<std::u16string> found;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->path().extension() == ".mvg" && it->is_regular_file(error))
      found.push_back(mv::Utf8ToUtf16(it->path().string()));
  if (found.empty()) {
    fs::create_directories(folder, error);
    return false;
  }
  std::sort(found.begin(), found.end());
  bool adopted = false;
  for (const std::u16string& path : found)
    if (path != m_indexPath) adopted = AdoptIndex(path) || adopted;
  // Records whose copies are gone leave the index; an index left empty goes.
  if (adopted) SaveIndex();
  return std::any_of(m_entries.begin(), m_entries.end(), [](const auto& entry) { return !entry->document; });
}

void CMVAutoSaveManager::RemoveRecord(const BackupEntry& entry) {
  const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.get() == &entry; });
  if (it == m_entries.end()) return;
  mv::RemoveFile((*it)->backupPath);
  m_entries.erase(it);
  SaveIndex();
}

bool CMVAutoSaveManager::RecoverAtStart(const std::function<void(std::vector<BackupEntry*>&)>& choose,
                                        const Restorer& restore) {
  if (!LoadIndex()) return false;
  std::vector<BackupEntry*> offered;
  for (const auto& entry : m_entries)
    if (!entry->document) offered.push_back(entry.get());
  if (choose) choose(offered);
  bool restored = false;
  for (BackupEntry* entry : offered) {
    if (entry->state == 1) {
      RemoveRecord(*entry);
    } else if (entry->state == 2) {
      // A copy that cannot be opened stays for another try.
      CMVDocument* document = restore ? restore(*entry) : nullptr;
      entry->state = 0;
      if (!document) continue;
      restored = true;
      // The copy now backs the restored document: the next run rewrites it,
      // closing the document removes it.
      entry->document = document;
    }
  }
  return restored;
}
