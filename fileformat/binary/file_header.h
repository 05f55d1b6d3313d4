// CMVFileHeader: the header at the start of every native file.
//
//   offset size field
//   0      4    version (int32; 1010 written, below 200 the earlier generation)
//   4      4    header format word
//   8      4    third word
//   12     8    magic: "MAVELON" and a kind byte (NUL document, 'T' template,
//               'L' library, 'W' workspace), read as two 32-bit words
//   20     -    only with the "MAVE" magic and version >= 200:
//                 version stamp: int32 creator version (801000 form),
//                   int32 reserved (0), string creator name, string version text
//                 int16 n, then n bytes of extension record that readers not
//                 wanting it skip:
//                   int32 note count, per note int32 version, string version
//                   text, string notes (an HTML fragment)
#pragma once

#include <cstdint>
#include <string>

#include "fileformat/binary/revision_notes.h"

class CMVBinArch;

namespace mv {

// "MAVE" as the first magic word reads it.
inline constexpr std::uint32_t kMagicWord1 = 0x4556414Du;
// The second magic word: "LON" and the kind byte.
constexpr std::uint32_t MagicWord2(std::uint8_t kindByte) {
  return 0x004E4F4Cu | (static_cast<std::uint32_t>(kindByte) << 24);
}
inline constexpr std::uint8_t kKindByteDocument = 0;
inline constexpr std::uint8_t kKindByteTemplate = 'T';
inline constexpr std::uint8_t kKindByteLibrary = 'L';
inline constexpr std::uint8_t kKindByteWorkspace = 'W';

// Format kinds of native files (the format registry's kind bits) and of the
// earlier generation.
inline constexpr std::int32_t kKindDocument = 0x1;
inline constexpr std::int32_t kKindTemplate = 0x2;
inline constexpr std::int32_t kKindLibrary = 0x4;
inline constexpr std::int32_t kKindWorkspace = 0x8;
inline constexpr std::int32_t kKindOldDocument = 0x10;
inline constexpr std::int32_t kKindOldTemplate = 0x20;
inline constexpr std::int32_t kKindOldLibrary = 0x40;
inline constexpr std::int32_t kKindOldWorkspace = 0x80;

// From this version on a file is of the current generation and carries a
// version stamp; readers of header texts and templates stop below
// kFormatVersionNewer.
inline constexpr std::int32_t kFormatVersionStamped = 200;
inline constexpr std::int32_t kFormatVersionNewer = 2000;

}  // namespace mv

struct CMVVersionStamp {
  std::int32_t creatorVersion = 0;  // the ParseVersionNumber form, e.g. 801000
  std::int32_t reserved = 0;
  std::u16string creatorName;
  std::u16string versionText;  // "8.0.1"
};

class CMVFileHeader {
 public:
  // Reads the header at the archive's position and hands version and header
  // word to the archive (the version governs its strings from then on), the
  // stamp's creator version and the revision notes too. False on a short
  // file, a read error or a magic other than "MAVELON"; the fields read
  // before stay set, the others zero.
  bool Read(CMVBinArch& ar);
  void InitForSave(std::uint32_t magic1, std::uint32_t magic2, const CMVVersionStamp& stamp, std::int32_t version,
                   std::uint32_t headerWord = 0, std::uint32_t thirdWord = 0);
  // Writes the header and sets the archive's version. Below version 200 no
  // stamp is written. Notes that do not fit the record's 32767 bytes are
  // dropped, oldest first. False when the write failed.
  bool Write(CMVBinArch& ar);

  std::int32_t GetVersion() const { return m_version; }
  std::uint32_t GetHeaderWord() const { return m_headerWord; }
  std::uint32_t GetThirdWord() const { return m_thirdWord; }
  std::uint32_t GetMagic1() const { return m_magic1; }
  std::uint32_t GetMagic2() const { return m_magic2; }
  std::uint8_t GetKindByte() const { return static_cast<std::uint8_t>(m_magic2 >> 24); }
  // The "MAVELON" magic, whatever the kind byte.
  bool HasNativeMagic() const { return m_magic1 == mv::kMagicWord1 && (m_magic2 & 0x00FFFFFFu) == mv::MagicWord2(0); }
  // The native kind the magic names (mv::kKindDocument ...), 0 for none.
  std::int32_t GetNativeKind() const;
  // The magic names `kind` and, for documents, the version is 200 or more.
  bool IsCurrentGeneration(std::int32_t kind) const;

  const CMVVersionStamp& GetStamp() const { return m_stamp; }
  RevisionNoteMap& GetRevisionNotes() { return m_notes; }
  const RevisionNoteMap& GetRevisionNotes() const { return m_notes; }

 private:
  bool HasStamp() const { return m_magic1 == mv::kMagicWord1 && m_version >= mv::kFormatVersionStamped; }

  std::int32_t m_version = 0;
  std::uint32_t m_headerWord = 0;
  std::uint32_t m_thirdWord = 0;
  std::uint32_t m_magic1 = 0;
  std::uint32_t m_magic2 = 0;
  CMVVersionStamp m_stamp;
  RevisionNoteMap m_notes;
};
