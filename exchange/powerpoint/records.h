// The record layer of the presentation reader: 8-byte record headers,
// searches among sibling records, lists of headers with a cursor, readers
// of the fixed-layout atoms and of text atoms. Everything reads through a
// StorageStreamAccessor and stops at its first failure.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exchange/powerpoint/storage_stream.h"

struct DffRecordHeader {
  std::uint8_t version = 0;           // low 4 bits of the first word; 15 = container
  std::uint16_t instance = 0;         // high 12 bits of the first word
  std::uint16_t versionInstance = 0;  // the first word as read
  std::uint16_t type = 0;
  std::uint32_t length = 0;    // bytes of the body
  std::uint32_t position = 0;  // stream position of the header's first byte

  static constexpr std::uint8_t kContainer = 15;
  bool IsContainer() const { return version == kContainer; }
  std::uint32_t BodyStart() const { return position + 8; }
  // 64-bit so that a hostile length cannot wrap around.
  std::uint64_t End() const { return static_cast<std::uint64_t>(position) + 8 + length; }
};

// Reads the header at the current position; false when the stream failed.
bool ReadRecordHeader(StorageStreamAccessor& accessor, DffRecordHeader& header);
// The (skip + 1)-th record of `type` among the siblings from the current
// position up to `end`: the stream stands on its header's first byte.
// Otherwise the stream returns to where the search started and the result
// is false.
bool FindRecord(StorageStreamAccessor& accessor, std::uint16_t type, std::uint64_t end,
                DffRecordHeader* found = nullptr, int skip = 0);
// Moves to the record's end; false when that lies beyond `limit`.
bool SkipRecord(StorageStreamAccessor& accessor, const DffRecordHeader& header);

// A list of record headers in blocks of 64 with a cursor; the record bodies
// are never loaded.
class DffRecordManager {
 public:
  static constexpr std::size_t kBlock = 64;

  // Without `append` the list is emptied first. With end 0 the record at
  // the position is read: a container's children are collected, anything
  // else adds nothing. The stream returns to where it stood.
  void Consume(StorageStreamAccessor& accessor, bool append, std::uint64_t end);
  void Clear();

  std::size_t GetCount() const { return m_count; }
  // Number of blocks of 64 in the chain.
  std::size_t GetBlockCount() const { return m_blocks.size(); }
  const DffRecordHeader* At(std::size_t index) const;

  const DffRecordHeader* First();
  const DffRecordHeader* Last();
  const DffRecordHeader* Next();
  const DffRecordHeader* Prev();
  const DffRecordHeader* Current() const { return At(m_cursor); }
  // Mode 0 from the first header, 1 after the cursor, 2 after the cursor
  // wrapping round up to and including it. A found header becomes the
  // cursor; otherwise the cursor stays.
  const DffRecordHeader* Find(std::uint16_t type, int mode);
  // Backwards from the last header.
  const DffRecordHeader* FindLast(std::uint16_t type);

 private:
  void Append(const DffRecordHeader& header);

  std::vector<std::unique_ptr<std::array<DffRecordHeader, kBlock>>> m_blocks;
  std::size_t m_count = 0;
  std::size_t m_cursor = 0;
};

// Fixed-layout atoms; each reader reads the header first.
struct PptUserEditAtom {
  std::uint32_t lastSlideIdRef = 0, version = 0, offsetLastEdit = 0, offsetPersistDirectory = 0, docPersistIdRef = 0,
                persistIdSeed = 0;
  std::uint16_t lastView = 0;
};
struct PptDocumentAtom {
  std::int32_t slideWidth = 0, slideHeight = 0, notesWidth = 0, notesHeight = 0;
  std::int32_t zoomNum = 0, zoomDen = 0;
  std::uint32_t notesMasterPersistIdRef = 0, handoutMasterPersistIdRef = 0;
  std::uint16_t firstSlideNumber = 0, slideSizeType = 0;
  std::uint8_t saveWithFonts = 0, omitTitlePlace = 0, rightToLeft = 0, showComments = 0;
};
struct PptSlidePersistAtom {
  std::uint32_t persistIdRef = 0, flags = 0, numberTexts = 0, slideId = 0;
};
struct PptSlideAtom {
  std::uint32_t geom = 0;
  std::array<std::uint8_t, 8> placeholderTypes{};
  std::uint32_t masterIdRef = 0, notesIdRef = 0;
  std::uint16_t slideFlags = 0;
  static constexpr std::uint16_t kMasterObjects = 0x1, kMasterScheme = 0x2, kMasterBackground = 0x4;
};
struct PptNotesAtom {
  std::uint32_t slideIdRef = 0;
  std::uint16_t slideFlags = 0;
};
using PptColorScheme = std::array<std::uint32_t, 8>;

bool ReadUserEditAtom(StorageStreamAccessor& accessor, PptUserEditAtom& atom);
bool ReadDocumentAtom(StorageStreamAccessor& accessor, PptDocumentAtom& atom);
bool ReadSlidePersistAtom(StorageStreamAccessor& accessor, PptSlidePersistAtom& atom);
bool ReadSlideAtom(StorageStreamAccessor& accessor, PptSlideAtom& atom);
bool ReadNotesAtom(StorageStreamAccessor& accessor, PptNotesAtom& atom);
bool ReadColorSchemeAtom(StorageStreamAccessor& accessor, PptColorScheme& colors);

// RT_TextCharsAtom, RT_CString (UTF-16) or RT_TextBytesAtom (8-bit, ANSI
// code page): the text up to its first NUL replaces `out` unless the atom
// is empty; the stream moves to the record end. Other records: the stream
// returns and the result is false. With `headerRead` the stream stands just
// behind the header.
bool ReadTextAtom(StorageStreamAccessor& accessor, std::u16string& out, bool headerRead);
// `count` bytes of 8-bit text in the ANSI code page.
std::u16string AnsiToUtf16(const std::uint8_t* bytes, std::size_t count);
