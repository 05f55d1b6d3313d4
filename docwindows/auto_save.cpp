#include "docwindows/auto_save.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

#include "core/util/string_path.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_document.h"
#include "platform/base/byte_stream.h"
#include "platform/base/clock.h"
#include "platform/base/utf16.h"
#include "platform/shell/known_folders.h"

namespace fs = std::filesystem;

namespace mv {
namespace {

bool FileExists(const std::u16string& path) {
  std::error_code error;
  return fs::exists(ToFileSystemPath(path), error);
}

void RemoveFile(const std::u16string& path) {
  std::error_code error;
  fs::remove(ToFileSystemPath(path), error);
}

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutString(std::string& out, const std::u16string& text) {
  PutU32(out, static_cast<std::uint32_t>(text.size() * 2));
  for (char16_t unit : text) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  }
}

// Reads the index; false when it is damaged (nothing is taken then).
bool ReadIndex(const std::string& bytes, std::vector<std::pair<std::u16string, std::u16string>>* records) {
  std::size_t at = 0;
  auto u32 = [&](std::uint32_t* v) {
    if (bytes.size() - at < 4) return false;
    *v = 0;
    for (int i = 0; i < 4; ++i) *v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    at += 4;
    return true;
  };
  auto text = [&](std::u16string* out) {
    std::uint32_t length = 0;
    if (!u32(&length) || length % 2 != 0 || bytes.size() - at < length) return false;
    out->clear();
    for (std::uint32_t i = 0; i < length; i += 2)
      out->push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[at + i]) |
                                           static_cast<unsigned char>(bytes[at + i + 1]) << 8));
    at += length;
    return true;
  };
  std::uint32_t count = 0;
  if (!u32(&count)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::u16string backup, name;
    if (!text(&backup) || !text(&name)) return false;
    records->emplace_back(std::move(backup), std::move(name));
  }
  return true;
}

}  // namespace

std::u16string UniqueFileName(const std::u16string& path) {
  std::u16string name = path;
  while (FileExists(name)) {
    const std::size_t slash = name.find_last_of(u"/\\");
    const std::size_t dot = name.find_last_of(u'.');
    const bool hasExtension = dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash);
    const std::u16string stamp = Utf8ToUtf16(std::to_string(CurrentClock().UnixMs() / 1000));
    name = hasExtension ? name.substr(0, dot) + stamp + name.substr(dot) : name + stamp;
  }
  return name;
}

std::u16string DefaultBackupFolder() { return Utf8ToUtf16(XdgDataHome() + "/Halvard/Mavelin/Backup/"); }

}  // namespace mv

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
  entry->backupPath = mv::UniqueFileName(m_folder + base + u".mvd");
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
      // is dropped.
      if (!saved.ok() && !mv::FileExists(entry.backupPath)) {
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

void CMVAutoSaveManager::SaveIndex() {
  if (m_indexPath.empty()) m_indexPath = mv::UniqueFileName(m_folder + u"bk_guard.mvg");
  if (m_entries.empty()) {
    mv::RemoveFile(m_indexPath);
    return;
  }
  std::string bytes;
  mv::PutU32(bytes, static_cast<std::uint32_t>(m_entries.size()));
  for (const auto& entry : m_entries) {
    mv::PutString(bytes, entry->backupPath);
    mv::PutString(bytes, entry->documentName);
  }
  // Through a temporary file, so a crash never leaves half an index; a
  // failure keeps the previous index, which still names copies on disk.
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  (void)mv::WriteFileAtomic(mv::ToFileSystemPath(m_indexPath), std::span<const std::uint8_t>(data, bytes.size()));
}

bool CMVAutoSaveManager::LoadIndex() {
  std::error_code error;
  const fs::path folder = mv::ToFileSystemPath(m_folder);
  fs::path found;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->path().extension() == ".mvg" && it->is_regular_file(error)) {
      found = it->path();
      break;
    }
  if (found.empty()) {
    fs::create_directories(folder, error);
    return false;
  }
  m_indexPath = mv::Utf8ToUtf16(found.string());
  std::ifstream in(found, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::pair<std::u16string, std::u16string>> records;
  if (!mv::ReadIndex(bytes, &records)) return false;
  if (records.empty()) {
    mv::RemoveFile(m_indexPath);
    return false;
  }
  bool any = false;
  for (auto& [backup, name] : records) {
    if (!fs::is_regular_file(mv::ToFileSystemPath(backup), error)) continue;
    auto entry = std::make_unique<BackupEntry>();
    entry->backupPath = std::move(backup);
    entry->documentName = std::move(name);
    m_entries.push_back(std::move(entry));
    any = true;
  }
  return any;
}

void CMVAutoSaveManager::RemoveRecord(const BackupEntry& entry) {
  const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.get() == &entry; });
  if (it == m_entries.end()) return;
  mv::RemoveFile((*it)->backupPath);
  m_entries.erase(it);
  SaveIndex();
}

bool CMVAutoSaveManager::RecoverAtStart(const std::function<void(std::vector<BackupEntry*>&)>& choose,
                                        const std::function<bool(const BackupEntry&)>& restore) {
  if (!LoadIndex()) return false;
  std::vector<BackupEntry*> offered;
  for (const auto& entry : m_entries) offered.push_back(entry.get());
  if (choose) choose(offered);
  bool restored = false;
  for (BackupEntry* entry : offered) {
    if (entry->state == 1) {
      RemoveRecord(*entry);
    } else if (entry->state == 2) {
      // A copy that cannot be opened stays for another try.
      if (restore && restore(*entry)) {
        restored = true;
        RemoveRecord(*entry);
      }
    }
  }
  return restored;
}
