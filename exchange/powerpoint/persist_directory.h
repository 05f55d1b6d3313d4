// PptPersistDirectory: the stream offset of every persist object of a
// presentation (from the newest user edit and the persist directory atoms),
// the document container's offset and the lists of masters, slides and
// notes with their slide atoms and colour schemes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exchange/powerpoint/records.h"

struct PptSlideEntry {
  PptSlidePersistAtom persist;
  PptSlideAtom slide;
  PptNotesAtom notes;
  PptColorScheme colorScheme{};  // 0 when the slide has none
  int listNumber = 0;            // 0 masters, 1 slides, 2 notes (in file order)
  std::uint8_t kind = 0;         // kNotesMaster, kHandoutMaster
  static constexpr std::uint8_t kNotesMaster = 0x1, kHandoutMaster = 0x2;
};

class PptPersistDirectory {
 public:
  // Builds the directory from the document stream into the two record
  // lists. False, with `error` telling why, when the stream has no user
  // edit, the directory is invalid or the document container is missing.
  bool Load(StorageStreamAccessor& accessor, DffRecordManager& topLevel, DffRecordManager& document);
  const std::string& GetError() const { return m_error; }

  std::size_t GetTableSize() const { return m_table.size(); }
  // 0 when the id is outside the table or not present.
  std::uint32_t GetOffset(std::uint32_t persistId) const {
    return persistId < m_table.size() ? m_table[persistId] : 0;
  }
  std::uint32_t GetDocumentOffset() const { return m_documentOffset; }
  const PptDocumentAtom& GetDocumentAtom() const { return m_documentAtom; }
  const std::vector<std::unique_ptr<PptSlideEntry>>& GetList(int number) const { return m_lists[number]; }
  // The first entry of the list with that slide id, or null.
  const PptSlideEntry* FindEntry(int listNumber, std::uint32_t slideId) const;
  // Index of the entry with that slide id, 0xFFFF when absent.
  std::uint32_t IndexOf(int listNumber, std::uint32_t slideId) const;

 private:
  bool Fail(std::string reason) {
    m_error = std::move(reason);
    return false;
  }
  void ReadEntryAtoms(StorageStreamAccessor& accessor, PptSlideEntry& entry, std::uint32_t streamSize);

  std::vector<std::uint32_t> m_table;
  std::uint32_t m_documentOffset = 0;
  PptDocumentAtom m_documentAtom;
  std::vector<std::unique_ptr<PptSlideEntry>> m_lists[3];
  std::size_t m_notesMasterIndex = 0xFFFF, m_handoutMasterIndex = 0xFFFF;
  std::string m_error;
};
