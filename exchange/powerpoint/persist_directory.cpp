#include "exchange/powerpoint/persist_directory.h"

#include "exchange/powerpoint/record_types.h"

namespace {

// Persist ids are 20-bit numbers in the directory atoms.
constexpr std::uint32_t kMaxPersistIds = 1u << 20;

}  // namespace

const PptSlideEntry* PptPersistDirectory::FindEntry(int listNumber, std::uint32_t slideId) const {
  for (const auto& entry : m_lists[listNumber])
    if (entry->persist.slideId == slideId) return entry.get();
  return nullptr;
}

std::uint32_t PptPersistDirectory::IndexOf(int listNumber, std::uint32_t slideId) const {
  const auto& list = m_lists[listNumber];
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i]->persist.slideId == slideId) return static_cast<std::uint32_t>(i);
  return 0xFFFF;
}

bool PptPersistDirectory::Load(StorageStreamAccessor& accessor, DffRecordManager& topLevel,
                               DffRecordManager& document) {
  const std::uint32_t size = accessor.GetSize();
  accessor.SeekTo(0);
  topLevel.Consume(accessor, false, size);

  // The newest edit is the last one in the stream.
  const DffRecordHeader* editHeader = topLevel.FindLast(ppt::RT_UserEditAtom);
  if (editHeader == nullptr) return Fail("the document stream has no user edit record");
  PptUserEditAtom edit;
  accessor.SeekTo(editHeader->position);
  if (!ReadUserEditAtom(accessor, edit)) return Fail("the user edit record is truncated");
  if (edit.persistIdSeed >= kMaxPersistIds)
    return Fail("the user edit claims " + std::to_string(edit.persistIdSeed) + " persist objects");
  m_table.assign(edit.persistIdSeed + 1, 0);

  for (std::size_t i = 0; i < topLevel.GetCount(); ++i) {
    const DffRecordHeader& h = *topLevel.At(i);
    if (h.type != ppt::RT_PersistDirectoryAtom) continue;
    accessor.SeekTo(h.BodyStart());
    const std::uint64_t end = std::min<std::uint64_t>(h.End(), size);
    while (accessor.Good() && accessor.Tell() + 4 <= end) {
      std::uint32_t word = 0;
      if (!accessor.ReadUInt32(word).Good()) break;
      const std::uint32_t first = word & 0xFFFFF, count = word >> 20;
      for (std::uint32_t k = 0; k < count; ++k) {
        std::uint32_t offset = 0;
        if (!accessor.ReadUInt32(offset).Good()) break;
        if (offset > size) return Fail("the persist directory points at offset " + std::to_string(offset) +
                                        ", outside the stream of " + std::to_string(size) + " bytes");
        // Some writers store a seed below the ids they use: the table grows
        // (ids are 20 bits, so it stays bounded) instead of refusing a file
        // whose objects are all inside the stream.
        const std::uint64_t id = static_cast<std::uint64_t>(first) + k;
        if (id >= kMaxPersistIds) return Fail("the persist directory names persist id " + std::to_string(id));
        if (id >= m_table.size()) m_table.resize(id + 1, 0);
        m_table[id] = offset;
      }
    }
  }

  if (edit.docPersistIdRef >= m_table.size()) return Fail("the document persist id is outside the directory");
  m_documentOffset = m_table[edit.docPersistIdRef];
  if (m_documentOffset >= size) return Fail("the document container lies outside the stream");
  accessor.SeekTo(m_documentOffset);
  document.Consume(accessor, false, 0);
  DffRecordHeader container;
  accessor.SeekTo(m_documentOffset);
  if (!ReadRecordHeader(accessor, container) || container.type != ppt::RT_Document)
    return Fail("no document container at the document persist offset");
  const DffRecordHeader* first = document.First();
  if (first == nullptr || first->type != ppt::RT_DocumentAtom) return Fail("the document container has no document atom");
  accessor.SeekTo(first->position);
  if (!ReadDocumentAtom(accessor, m_documentAtom)) return Fail("the document atom is truncated");

  int listNumber = 0;
  for (std::size_t i = 0; i < document.GetCount() && listNumber < 3; ++i) {
    const DffRecordHeader& list = *document.At(i);
    if (list.type != ppt::RT_SlideListWithText) continue;
    accessor.SeekTo(list.BodyStart());
    const std::uint64_t end = std::min<std::uint64_t>(list.End(), size);
    DffRecordHeader child;
    while (accessor.Good() && accessor.Tell() + 8 <= end && ReadRecordHeader(accessor, child)) {
      if (child.type == ppt::RT_SlidePersistAtom) {
        accessor.SeekTo(child.position);
        auto entry = std::make_unique<PptSlideEntry>();
        if (!ReadSlidePersistAtom(accessor, entry->persist)) break;
        entry->listNumber = listNumber;
        m_lists[listNumber].push_back(std::move(entry));
      }
      if (!SkipRecord(accessor, child)) break;
    }
    accessor.ClearResult();
    ++listNumber;
  }

  auto& masters = m_lists[0];
  if (m_documentAtom.notesMasterPersistIdRef != 0) {
    auto entry = std::make_unique<PptSlideEntry>();
    entry->persist.persistIdRef = m_documentAtom.notesMasterPersistIdRef;
    entry->kind = PptSlideEntry::kNotesMaster;
    masters.insert(masters.begin() + (masters.empty() ? 0 : 1), std::move(entry));
  }
  if (m_documentAtom.handoutMasterPersistIdRef != 0) {
    auto entry = std::make_unique<PptSlideEntry>();
    entry->persist.persistIdRef = m_documentAtom.handoutMasterPersistIdRef;
    entry->kind = PptSlideEntry::kHandoutMaster;
    masters.insert(masters.begin(), std::move(entry));
  }
  for (std::size_t i = 0; i < masters.size(); ++i) {
    if (masters[i]->kind & PptSlideEntry::kNotesMaster) m_notesMasterIndex = i;
    if (masters[i]->kind & PptSlideEntry::kHandoutMaster) m_handoutMasterIndex = i;
  }

  for (auto& list : m_lists)
    for (auto& entry : list) ReadEntryAtoms(accessor, *entry, size);
  accessor.ClearResult();
  return true;
}

void PptPersistDirectory::ReadEntryAtoms(StorageStreamAccessor& accessor, PptSlideEntry& entry,
                                         std::uint32_t streamSize) {
  const std::uint32_t offset = GetOffset(entry.persist.persistIdRef);
  if (offset < 1 || offset >= streamSize) return;
  accessor.ClearResult();
  accessor.SeekTo(offset);
  DffRecordHeader container;
  if (!ReadRecordHeader(accessor, container)) return;
  const std::uint32_t firstChild = accessor.Tell();
  const std::uint64_t end = std::min<std::uint64_t>(container.End(), streamSize);
  if (FindRecord(accessor, ppt::RT_SlideAtom, end)) {
    ReadSlideAtom(accessor, entry.slide);
  } else if (FindRecord(accessor, ppt::RT_NotesAtom, end)) {
    ReadNotesAtom(accessor, entry.notes);
  }
  accessor.SeekTo(firstChild);
  DffRecordHeader drawing;
  if (FindRecord(accessor, ppt::RT_Drawing, end, &drawing)) accessor.SeekTo(drawing.position);
  if (FindRecord(accessor, ppt::RT_ColorSchemeAtom, end)) ReadColorSchemeAtom(accessor, entry.colorScheme);
}
