// CMVLibrary: a shape library, a CMVMasterDoc whose content is an ordered
// list of masters. CMVLibList: an ordered list of libraries that does not
// own them (the process's open libraries, one per library bar).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/document/mv_master_doc.h"
#include "model/document/mv_master_object.h"
#include "platform/base/lifetime.h"

// Scripts may name a library that closes: references watch its lifetime.
class CMVLibrary : public CMVMasterDoc, public CMVLifetime {
 public:
  static constexpr int kTypeCode = 74;
  // Stored format kinds.
  static constexpr std::uint32_t kFormatCurrent = 0x4;
  static constexpr std::uint32_t kFormatEarlier = 0x40;

  // An empty library (no masters, no path). A new one (`isNew`) takes the
  // next process-wide library number and the title "Untitled<number>".
  explicit CMVLibrary(bool isNew = false);
  ~CMVLibrary() override;

  CMVLibrary* AsLibrary() override { return this; }
  virtual std::int32_t GetLibraryId() const { return m_libraryId; }
  void SetLibraryId(std::int32_t id) { m_libraryId = id; }

  // --- Path ---------------------------------------------------------------
  const std::u16string& GetPathName() const { return m_path; }
  void SetPathName(std::u16string path) { m_path = std::move(path); }
  // The part after the last '/' or '\'.
  std::u16string GetFileName() const;
  // Replaces the file-name part, keeping the folder.
  void SetFileName(std::u16string_view name);

  // --- Masters -------------------------------------------------------------
  int GetMasterCount() const { return static_cast<int>(m_masters.size()); }
  // 0-based; null out of range.
  CMVMasterObject* GetMasterAt(int index) const;
  // -1 when the master is not in this library.
  int IndexOfMaster(const CMVMasterObject* master) const;
  // The first master of that identifier, or null.
  CMVMasterObject* FindMasterById(std::int32_t id) const;
  // The first master whose name equals `name` exactly, or null.
  CMVMasterObject* FindMasterByName(std::u16string_view name) const;
  // Gives the master a fresh identifier, makes this its library, appends it
  // and marks the library modified.
  CMVMasterObject& AddMaster(std::unique_ptr<CMVMasterObject> master);
  // Appends a master as it stands (reading): its identifier is claimed.
  CMVMasterObject& InsertMaster(std::unique_ptr<CMVMasterObject> master);
  // Takes the master out (order kept), marks the library modified and hands
  // it back; null when it is not in this library.
  std::unique_ptr<CMVMasterObject> RemoveMaster(const CMVMasterObject* master);

  bool IsModified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }

  // What a save writes (0x3F everything), the document flag byte and the
  // stored format kind.
  std::uint8_t GetSaveFlags() const { return m_saveFlags; }
  void SetSaveFlags(std::uint8_t flags) { m_saveFlags = flags; }
  std::uint8_t GetDocFlags() const { return m_docFlags; }
  void SetDocFlags(std::uint8_t flags) { m_docFlags = flags; }
  std::uint32_t GetFormatKind() const { return m_formatKind; }
  void SetFormatKind(std::uint32_t kind) { m_formatKind = kind; }

 protected:
  void OnInfoTextChanged() override { m_modified = true; }
  std::vector<CMVSIOwner*> RootObjects() override;

 private:
  std::int32_t m_libraryId = 0;
  std::u16string m_path;
  std::vector<std::unique_ptr<CMVMasterObject>> m_masters;
  bool m_modified = false;
  std::uint8_t m_saveFlags = kSaveEverything;
  std::uint8_t m_docFlags = 0;
  std::uint32_t m_formatKind = kFormatCurrent;
};

class CMVLibList {
 public:
  CMVLibList() = default;
  CMVLibList(const CMVLibList&) = delete;
  CMVLibList& operator=(const CMVLibList&) = delete;

  // The process's list of open libraries, in opening order. A library
  // leaves it when it is destroyed.
  static CMVLibList& GetOpenLibraries();

  void Add(CMVLibrary* library);
  // Inserts behind `after`; appends when `after` is null; nothing when
  // `after` is not in the list.
  void InsertAfter(CMVLibrary* library, const CMVLibrary* after);
  // False when the library was not in the list; order kept.
  bool Remove(const CMVLibrary* library);
  int IndexOf(const CMVLibrary* library) const;
  CMVLibrary* GetLibraryAt(int index) const;
  int GetCount() const { return static_cast<int>(m_libraries.size()); }
  // A text with a folder separator ('\' or '/') finds the first library
  // whose path contains it; any other text the first whose file name
  // equals it, failing that the first whose title does. Null otherwise.
  CMVLibrary* FindByName(std::u16string_view text) const;

 private:
  std::vector<CMVLibrary*> m_libraries;  // not owned
};
