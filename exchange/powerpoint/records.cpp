#include "exchange/powerpoint/records.h"

#include "core/util/string_path.h"
#include "exchange/powerpoint/record_types.h"

bool ReadRecordHeader(StorageStreamAccessor& accessor, DffRecordHeader& header) {
  header.position = accessor.Tell();
  std::uint16_t word = 0, type = 0;
  std::uint32_t length = 0;
  accessor.ReadUInt16(word).ReadUInt16(type).ReadUInt32(length);
  if (!accessor.Good()) return false;
  header.versionInstance = word;
  header.version = static_cast<std::uint8_t>(word & 0xF);
  header.instance = static_cast<std::uint16_t>(word >> 4);
  header.type = type;
  header.length = length;
  return true;
}

bool FindRecord(StorageStreamAccessor& accessor, std::uint16_t type, std::uint64_t end, DffRecordHeader* found,
                int skip) {
  const std::uint32_t start = accessor.Tell();
  DffRecordHeader header;
  while (accessor.Good() && accessor.Tell() < end && ReadRecordHeader(accessor, header)) {
    if (header.type == type && skip-- == 0) {
      if (found) *found = header;
      accessor.SeekTo(header.position);
      return true;
    }
    if (header.End() >= 0xFFFFFFFFu) break;
    accessor.SeekTo(static_cast<std::uint32_t>(header.End()));
  }
  accessor.SeekTo(start);
  return false;
}

bool SkipRecord(StorageStreamAccessor& accessor, const DffRecordHeader& header) {
  if (header.End() >= 0xFFFFFFFFu) return false;
  return accessor.SeekTo(static_cast<std::uint32_t>(header.End())) == NOERROR;
}

void DffRecordManager::Clear() {
  m_blocks.clear();
  m_count = m_cursor = 0;
}

void DffRecordManager::Append(const DffRecordHeader& header) {
  if (m_count == m_blocks.size() * kBlock) m_blocks.push_back(std::make_unique<std::array<DffRecordHeader, kBlock>>());
  (*m_blocks[m_count / kBlock])[m_count % kBlock] = header;
  ++m_count;
}

void DffRecordManager::Consume(StorageStreamAccessor& accessor, bool append, std::uint64_t end) {
  if (!append) Clear();
  const std::uint32_t start = accessor.Tell();
  if (end == 0) {
    DffRecordHeader header;
    if (!ReadRecordHeader(accessor, header) || !header.IsContainer()) {
      accessor.SeekTo(start);
      return;
    }
    end = header.End();
  }
  DffRecordHeader header;
  for (std::uint64_t position = accessor.Tell(); accessor.Good() && position + 8 <= end;) {
    if (!ReadRecordHeader(accessor, header)) break;
    Append(header);
    position = header.End();
    if (position >= 0xFFFFFFFFu || accessor.SeekTo(static_cast<std::uint32_t>(position)) != NOERROR) break;
  }
  accessor.SeekTo(start);
}

const DffRecordHeader* DffRecordManager::At(std::size_t index) const {
  return index < m_count ? &(*m_blocks[index / kBlock])[index % kBlock] : nullptr;
}

const DffRecordHeader* DffRecordManager::First() {
  if (m_count == 0) return nullptr;
  m_cursor = 0;
  return At(0);
}

const DffRecordHeader* DffRecordManager::Last() {
  if (m_count == 0) return nullptr;
  m_cursor = m_count - 1;
  return At(m_cursor);
}

const DffRecordHeader* DffRecordManager::Next() {
  if (m_cursor + 1 >= m_count) return nullptr;
  return At(++m_cursor);
}

const DffRecordHeader* DffRecordManager::Prev() {
  if (m_cursor == 0 || m_count == 0) return nullptr;
  return At(--m_cursor);
}

const DffRecordHeader* DffRecordManager::Find(std::uint16_t type, int mode) {
  if (m_count == 0) return nullptr;
  const std::size_t from = mode == 0 ? 0 : m_cursor + 1;
  for (std::size_t i = from; i < m_count; ++i)
    if (At(i)->type == type) return At(m_cursor = i);
  if (mode == 2)
    for (std::size_t i = 0; i <= m_cursor && i < m_count; ++i)
      if (At(i)->type == type) return At(m_cursor = i);
  return nullptr;
}

const DffRecordHeader* DffRecordManager::FindLast(std::uint16_t type) {
  for (std::size_t i = m_count; i-- > 0;)
    if (At(i)->type == type) return At(m_cursor = i);
  return nullptr;
}

namespace {

// Reads the header; true when it has the type and the stream is good.
bool ReadTypedHeader(StorageStreamAccessor& accessor, std::uint16_t type, DffRecordHeader& header) {
  return ReadRecordHeader(accessor, header) && header.type == type;
}

}  // namespace

bool ReadUserEditAtom(StorageStreamAccessor& accessor, PptUserEditAtom& atom) {
  DffRecordHeader header;
  if (!ReadTypedHeader(accessor, ppt::RT_UserEditAtom, header)) return false;
  accessor.ReadUInt32(atom.lastSlideIdRef).ReadUInt32(atom.version).ReadUInt32(atom.offsetLastEdit);
  accessor.ReadUInt32(atom.offsetPersistDirectory).ReadUInt32(atom.docPersistIdRef).ReadUInt32(atom.persistIdSeed);
  accessor.ReadUInt16(atom.lastView);
  return accessor.Good();
}

bool ReadDocumentAtom(StorageStreamAccessor& accessor, PptDocumentAtom& atom) {
  DffRecordHeader header;
  if (!ReadTypedHeader(accessor, ppt::RT_DocumentAtom, header)) return false;
  accessor.ReadInt32(atom.slideWidth).ReadInt32(atom.slideHeight).ReadInt32(atom.notesWidth);
  accessor.ReadInt32(atom.notesHeight).ReadInt32(atom.zoomNum).ReadInt32(atom.zoomDen);
  accessor.ReadUInt32(atom.notesMasterPersistIdRef).ReadUInt32(atom.handoutMasterPersistIdRef);
  accessor.ReadUInt16(atom.firstSlideNumber).ReadUInt16(atom.slideSizeType);
  accessor.ReadUInt8(atom.saveWithFonts).ReadUInt8(atom.omitTitlePlace).ReadUInt8(atom.rightToLeft);
  accessor.ReadUInt8(atom.showComments);
  return accessor.Good();
}

bool ReadSlidePersistAtom(StorageStreamAccessor& accessor, PptSlidePersistAtom& atom) {
  DffRecordHeader header;
  if (!ReadTypedHeader(accessor, ppt::RT_SlidePersistAtom, header)) return false;
  accessor.ReadUInt32(atom.persistIdRef).ReadUInt32(atom.flags).ReadUInt32(atom.numberTexts).ReadUInt32(atom.slideId);
  return accessor.Good() && SkipRecord(accessor, header);
}

bool ReadSlideAtom(StorageStreamAccessor& accessor, PptSlideAtom& atom) {
  DffRecordHeader header;
  if (!ReadTypedHeader(accessor, ppt::RT_SlideAtom, header)) return false;
  accessor.ReadUInt32(atom.geom);
  accessor.ReadBytes(atom.placeholderTypes.data(), 8);
  accessor.ReadUInt32(atom.masterIdRef).ReadUInt32(atom.notesIdRef).ReadUInt16(atom.slideFlags);
  return accessor.Good() && SkipRecord(accessor, header);
}

bool ReadNotesAtom(StorageStreamAccessor& accessor, PptNotesAtom& atom) {
  DffRecordHeader header;
  if (!ReadTypedHeader(accessor, ppt::RT_NotesAtom, header)) return false;
  accessor.ReadUInt32(atom.slideIdRef).ReadUInt16(atom.slideFlags);
  return accessor.Good() && SkipRecord(accessor, header);
}

bool ReadColorSchemeAtom(StorageStreamAccessor& accessor, PptColorScheme& colors) {
  DffRecordHeader header;
  if (!ReadTypedHeader(accessor, ppt::RT_ColorSchemeAtom, header)) return false;
  PptColorScheme read{};
  for (std::uint32_t& c : read) accessor.ReadUInt32(c);
  if (!accessor.Good()) return false;
  colors = read;
  return SkipRecord(accessor, header);
}

std::u16string AnsiToUtf16(const std::uint8_t* bytes, std::size_t count) {
  if (count == 0) return {};
  return MultiByteToCString(reinterpret_cast<const char*>(bytes), static_cast<int>(count), mv::GetAnsiCodePage());
}

bool ReadTextAtom(StorageStreamAccessor& accessor, std::u16string& out, bool headerRead) {
  if (headerRead) accessor.SeekBy(-8);
  const std::uint32_t start = accessor.Tell();
  DffRecordHeader header;
  if (!ReadRecordHeader(accessor, header)) return false;
  const bool wide = header.type == ppt::RT_TextCharsAtom || header.type == ppt::RT_CString;
  if (!wide && header.type != ppt::RT_TextBytesAtom) {
    accessor.SeekTo(start);
    return false;
  }
  // A length beyond the stream is damage: refuse it before allocating.
  const std::uint32_t size = accessor.GetSize();
  if (header.End() > size) {
    accessor.SeekTo(start);
    return false;
  }
  std::vector<std::uint8_t> bytes(header.length);
  if (header.length > 0 && accessor.ReadBytes(bytes.data(), header.length) != NOERROR) return false;
  std::u16string text;
  if (wide) {
    text.reserve(header.length / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  } else {
    text = AnsiToUtf16(bytes.data(), bytes.size());
  }
  if (const std::size_t nul = text.find(u'\0'); nul != std::u16string::npos) text.resize(nul);
  if (header.length > 0) out = std::move(text);
  SkipRecord(accessor, header);
  return true;
}
