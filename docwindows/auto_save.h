// Backup copies of modified open documents. While auto-backup is on the
// main frame's timer asks for a run; each run writes every modified document
// to its copy in the per-user Backup folder and keeps an index of the
// copies with the documents they belong to. A document that closes cleanly
// loses its copy; copies left by a crash stay for the next start.
//
// Index file "bk_guard.mvg", little-endian:
//   int32 count, then per entry: backup path, document name, each a string
//   of the native archive (uint32 byte length, UTF-16 text).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMVDocument;

struct BackupEntry {
  CMVDocument* document = nullptr;  // null for entries read from an index
  std::u16string backupPath;
  std::u16string documentName;  // the document's full path, or its title
  std::int32_t state = 0;       // 0 keep, 1 delete, 2 restore
};

class CMVAutoSaveManager {
 public:
  // `backupFolder` ends with a separator; it is made when missing.
  explicit CMVAutoSaveManager(std::u16string backupFolder) : m_folder(std::move(backupFolder)) {}

  // Adds an entry for a document that has none yet; `title` names an
  // untitled document.
  void RegisterDocument(CMVDocument& document, const std::u16string& title);
  // Writes every registered document to its copy and rewrites the index.
  void BackupAll();
  // Removes the document's entry and copy, and rewrites the index.
  void DocumentClosed(const CMVDocument& document);
  // Writes the index, or deletes it when no entry remains.
  void SaveIndex();
  // Reads an index left in the backup folder; true when any copy exists.
  bool LoadIndex();

  // Removes a record: its copy is deleted and the index rewritten without it.
  void RemoveRecord(const BackupEntry& entry);
  // Recovery at start: when copies were left by an earlier run, `choose`
  // sets each entry's state (0 keep, 1 delete, 2 restore); deleted ones go,
  // restored ones are opened by `restore` and go when it succeeds, kept
  // ones stay listed. True when any document was restored.
  bool RecoverAtStart(const std::function<void(std::vector<BackupEntry*>&)>& choose,
                      const std::function<bool(const BackupEntry&)>& restore);

  const std::vector<std::unique_ptr<BackupEntry>>& Entries() const { return m_entries; }
  const std::u16string& IndexPath() const { return m_indexPath; }

 private:
  std::u16string m_folder;
  std::u16string m_indexPath;  // decided once per run
  std::vector<std::unique_ptr<BackupEntry>> m_entries;
};

namespace mv {
// The name as it stands when no file of it exists, else with the seconds
// since 1970 put before its extension, until no file has the name.
std::u16string UniqueFileName(const std::u16string& path);
// The per-user backup folder: "<data folder>/Halvard/Mavelin/Backup/".
std::u16string DefaultBackupFolder();
}  // namespace mv
