#include "fileformat/binary/file_header.h"

#include <climits>

#include "core/object_stream.h"
#include "fileformat/binary/bin_arch.h"

namespace {

// The revision notes of the extension record; false when the record holds
// something else, which readers then skip as a whole.
bool ParseNotes(std::span<const std::uint8_t> record, std::int32_t version, RevisionNoteMap& notes) {
  mv::LeReader in(record);
  mv::ObjectStream ar(in, version);
  const std::int32_t count = in.I32();
  // Each note takes at least 12 bytes: its version and two empty strings.
  if (!in.Ok() || count < 0 || !in.Has(std::uint64_t(count) * 12)) return false;
  RevisionNoteMap read;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t number = in.I32();
    RevisionNote note;
    note.versionText = ar.ReadString();
    note.notes = ar.ReadString();
    if (!ar.Check().ok()) return false;
    read[number] = std::move(note);
  }
  notes.insert(read.begin(), read.end());
  return true;
}

std::vector<std::uint8_t> NotesRecord(const RevisionNoteMap& notes, std::int32_t version) {
  mv::LeWriter out;
  mv::ObjectStream ar(out, version);
  out.I32(static_cast<std::int32_t>(notes.size()));
  for (const auto& [number, note] : notes) {
    out.I32(number);
    ar.WriteString(note.versionText);
    ar.WriteString(note.notes);
  }
  return out.Take();
}

}  // namespace

bool CMVFileHeader::Read(CMVBinArch& ar) {
  try {
    m_version = ar.ReadInt32();
    m_headerWord = ar.ReadUInt32();
    m_thirdWord = ar.ReadUInt32();
    m_magic1 = ar.ReadUInt32();
    m_magic2 = ar.ReadUInt32();
    ar.SetVersion(m_version);
    ar.SetHeaderWord(m_headerWord);
    if (HasStamp()) {
      m_stamp.creatorVersion = ar.ReadInt32();
      m_stamp.reserved = ar.ReadInt32();
      ar.ReadString(m_stamp.creatorName);
      ar.ReadString(m_stamp.versionText);
      ar.SetCreatorVersion(m_stamp.creatorVersion);
      const std::int16_t length = ar.ReadInt16();
      if (length < 0) return false;
      if (length > 0) {
        std::vector<std::uint8_t> record(static_cast<std::size_t>(length));
        ar.ReadBlock(record.data(), length);
        if (ParseNotes(record, m_version, m_notes)) {
          ar.GetRevisionNotes().insert(m_notes.begin(), m_notes.end());
        }
      }
    }
  } catch (const mv::ArchiveError&) {
    return false;
  }
  return HasNativeMagic();
}

void CMVFileHeader::InitForSave(std::uint32_t magic1, std::uint32_t magic2, const CMVVersionStamp& stamp,
                                std::int32_t version, std::uint32_t headerWord, std::uint32_t thirdWord) {
  m_magic1 = magic1;
  m_magic2 = magic2;
  m_stamp = stamp;
  m_version = version;
  m_headerWord = headerWord;
  m_thirdWord = thirdWord;
}

bool CMVFileHeader::Write(CMVBinArch& ar) {
  try {
    ar.SetVersion(m_version);
    ar.SetHeaderWord(m_headerWord);
    ar.WriteInt32(m_version).WriteInt32(static_cast<std::int32_t>(m_headerWord));
    ar.WriteUInt32(m_thirdWord);
    ar.WriteUInt32(m_magic1);
    ar.WriteUInt32(m_magic2);
    if (!HasStamp()) return true;
    ar.WriteInt32(m_stamp.creatorVersion).WriteInt32(m_stamp.reserved);
    ar.WriteString(m_stamp.creatorName);
    ar.WriteString(m_stamp.versionText);
    RevisionNoteMap kept = m_notes;
    std::vector<std::uint8_t> record;
    while (!kept.empty()) {
      record = NotesRecord(kept, m_version);
      if (record.size() <= static_cast<std::size_t>(SHRT_MAX)) break;
      kept.erase(kept.begin());
      record.clear();
    }
    ar.WriteInt16(static_cast<std::int16_t>(record.size()));
    ar.WriteBlock(record);
  } catch (const mv::ArchiveError&) {
    return false;
  }
  return true;
}

std::int32_t CMVFileHeader::GetNativeKind() const {
  if (!HasNativeMagic()) return 0;
  switch (GetKindByte()) {
    case mv::kKindByteDocument: return mv::kKindDocument;
    case mv::kKindByteTemplate: return mv::kKindTemplate;
    case mv::kKindByteLibrary: return mv::kKindLibrary;
    case mv::kKindByteWorkspace: return mv::kKindWorkspace;
    default: return 0;
  }
}

bool CMVFileHeader::IsCurrentGeneration(std::int32_t kind) const {
  if (GetNativeKind() != kind || kind == 0) return false;
  return kind != mv::kKindDocument || m_version >= mv::kFormatVersionStamped;
}
