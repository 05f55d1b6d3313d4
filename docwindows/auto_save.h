// Backup copies of modified open documents. While auto-backup is on the
// main frame's timer asks for a run; each run writes every modified document
// to its copy in the per-user Backup folder and keeps an index of the
// copies with the documents they belong to. A document that closes cleanly
// loses its copy; copies left by a crash stay for the next start.
//
// Several instances of the program may share the Backup folder: each keeps
// an index of its own (bk_guard.mvg, or a unique variant of the name) and
// holds a lock on "<index>.lock" while it runs. An index whose lock can be
// taken belongs to an instance that is gone; only those are offered at a
// start, and a running instance's copies are left alone.
//
// The index layout is in fileformat/binary/backup_index.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMVDocument;

namespace mv {
class FileLock;
}

struct BackupEntry {
  CMVDocument* document = nullptr;  // null for entries read from an index
  std::u16string backupPath;
  std::u16string documentName;  // the document's full path, or its title
  std::int32_t state = 0;       // 0 keep, 1 delete, 2 restore
  bool hasCopy = false;         // a complete copy is on the disk
};

class CMVAutoSaveManager {
 public:
  // `backupFolder` ends with a separator; it is made when missing.
  explicit CMVAutoSaveManager(std::u16string backupFolder);
  virtual ~CMVAutoSaveManager();
  CMVAutoSaveManager(const CMVAutoSaveManager&) = delete;
  CMVAutoSaveManager& operator=(const CMVAutoSaveManager&) = delete;

  // Adds an entry for a document that has none yet; `title` names an
  // untitled document. The copy's name is claimed on the disk at once, so
  // that another instance registering the same name picks another.
  void RegisterDocument(CMVDocument& document, const std::u16string& title);
  // Writes every registered document to its copy and rewrites the index.
  void BackupAll();
  // Removes the document's entry and copy, and rewrites the index.
  void DocumentClosed(const CMVDocument& document);
  // Writes the index, or deletes it when no entry remains.
  void SaveIndex();
  // Reads every index left in the backup folder by an instance that is no
  // longer running and takes them over as this instance's one index; true
  // when any copy exists. Indexes of running instances are not touched, nor
  // are indexes that cannot be read.
  bool LoadIndex();

  // Removes a record: its copy is deleted and the index rewritten without it.
  void RemoveRecord(const BackupEntry& entry);
  // Opens a restored copy; returns the document that now holds it, or null
  // when the copy could not be opened.
  using Restorer = std::function<CMVDocument*(const BackupEntry&)>;
  // Recovery at start: when copies were left by an earlier run, `choose`
  // sets each entry's state (0 keep, 1 delete, 2 restore); deleted ones go,
  // restored ones are opened by `restore`, kept ones stay listed. A restored
  // copy stays on the disk as the new document's backup until that document
  // closes, so a second crash before the next run loses nothing. True when
  // any document was restored.
  bool RecoverAtStart(const std::function<void(std::vector<BackupEntry*>&)>& choose, const Restorer& restore);

  const std::vector<std::unique_ptr<BackupEntry>>& Entries() const { return m_entries; }
  const std::u16string& IndexPath() const { return m_indexPath; }

 private:
  // Picks an index name no file has and locks it for this instance.
  bool ClaimIndexPath();
  // Takes over one index left behind; false when it is in use or unreadable.
  bool AdoptIndex(const std::u16string& path);

  std::u16string m_folder;
  std::u16string m_indexPath;                 // decided once per run
  std::unique_ptr<mv::FileLock> m_indexLock;  // held while m_indexPath is ours
  std::vector<std::unique_ptr<BackupEntry>> m_entries;
};

namespace mv {
// The name as it stands when no file of it exists, else with the seconds
// since 1970 put before its extension, until no file has the name.
std::u16string UniqueFileName(const std::u16string& path);
// The per-user backup folder: "<data folder>/Halvard/Mavelin/Backup/".
std::u16string DefaultBackupFolder();
}  // namespace mv
