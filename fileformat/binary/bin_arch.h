// CMVBinArch: the native binary archive over a BufStream. Every persistent
// class reads and writes itself through it in one direction at a time.
//
// All stored integers are little-endian. Forms written here:
//   int16, int32              2 and 4 bytes
//   double                    8 bytes (IEEE bits)
//   point                     x, y doubles
//   rectangle                 left, right, top, bottom doubles
//   int32 array               int32 count, then the values
//   global block              int32 byte count (0 for none), then the bytes
//   string                    int32 byte length, UTF-16LE text (version > 37)
//                             or code page 1252 text (version <= 37)
// Objects in an archive of version 37 or below store strings as 8-bit text
// and their cells without formula code.
//
// Chunk header, at the chunk's start:
//   offset size field
//   0      1    tag (unsigned)
//   1      4    end: absolute offset of the first byte after the chunk
//   5      4    tags < 100 only: first nested chunk with a tag < 100, or -1
//   9      4    tags < 100 only: next chunk with a tag < 100 at the same
//                level, or -1
// The link fields let a reader find a chunk without reading the bodies.
//
// Reading treats the bytes as hostile: a read past the innermost chunk's end
// or past the end of the data, a chunk whose end lies outside its parent, a
// negative length and an odd UTF-16 length throw mv::ArchiveError naming the
// offset, and set the archive's error flag. Nothing is read past the end.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/replacing_file.h"

#include "core/geometry.h"
#include "core/object_stream.h"
#include "fileformat/binary/buf_stream.h"
#include "fileformat/binary/revision_notes.h"
#include "platform/base/result.h"

class CMVDocument;
class CMVObject;
class CMVRefStringProp;

namespace mv {

// A damaged or truncated archive, or a failed write; what() names the offset.
class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int kArchiveWrite = 0;  // OpenFile mode: write ("wb")
inline constexpr int kArchiveRead = 1;   // OpenFile mode: read ("rb")

// Chunks nest at most this deep; deeper nesting is taken as damage.
inline constexpr std::size_t kMaxChunkDepth = 64;

}  // namespace mv

class CMVBinArch {
 public:
  CMVBinArch() = default;
  // Closes an archive that is still open. A file being written is put in
  // place only when no exception is passing through; otherwise the target
  // keeps its old contents.
  ~CMVBinArch();
  CMVBinArch(const CMVBinArch&) = delete;
  CMVBinArch& operator=(const CMVBinArch&) = delete;

  // mode mv::kArchiveRead reads the file, mv::kArchiveWrite writes it: the
  // bytes go to a temporary file beside the target that Close renames over
  // it, so a crash never leaves a half-written file. False (and no stream)
  // when the file cannot be opened or created. Readers of a header or one
  // record pass the small buffer.
  bool OpenFile(const std::string& path, int mode, CMVDocument* document = nullptr,
                std::int32_t bufferSize = kBufStreamLargeBuffer);
  bool OpenFile(std::u16string_view path, int mode, CMVDocument* document = nullptr,
                std::int32_t bufferSize = kBufStreamLargeBuffer);
  // Loading reads `size` bytes at `data` (kept alive by the caller; null or
  // size <= 0 reads nothing); storing writes into a growable block. Format
  // version the current one until a header says otherwise.
  bool OpenMemory(const std::uint8_t* data, std::int32_t size, bool loading, CMVDocument* document = nullptr);
  // The bytes written to a memory archive so far, chunk headers completed;
  // false for a file archive or an empty stream. Valid until the next write
  // or close.
  bool GetMemoryBlock(const std::uint8_t*& data, std::int32_t& size);
  // Completes pending chunk headers, closes the stream and puts a written
  // file in place. An error (write failure, error flag, open chunks) drops
  // the temporary file and leaves the target as it was.
  mv::Status Close();
  // Closes without writing anything in place.
  void Abort();

  bool IsOpen() const { return m_stream != nullptr; }
  bool IsLoading() const { return m_loading; }
  bool IsStoring() const { return !m_loading; }
  std::int32_t GetVersion() const { return m_version; }
  void SetVersion(std::int32_t version) { m_version = version; }
  // The version whose stored forms objects are written in and read from:
  // the archive's, unless a file of the earlier generation names the forms
  // its objects use (its version, 37, says only how its strings are stored).
  std::int32_t GetFormVersion() const { return m_formVersion != 0 ? m_formVersion : m_version; }
  void SetFormVersion(std::int32_t version) { m_formVersion = version; }
  // The header's second word.
  std::uint32_t GetHeaderWord() const { return m_headerWord; }
  void SetHeaderWord(std::uint32_t word) { m_headerWord = word; }
  // The program version that wrote the file (from the header's stamp), 0
  // when unknown.
  std::int32_t GetCreatorVersion() const { return m_creatorVersion; }
  void SetCreatorVersion(std::int32_t version) { m_creatorVersion = version; }
  // The revision notes met in the file's header.
  RevisionNoteMap& GetRevisionNotes() { return m_revisionNotes; }
  CMVDocument* GetDocument() const { return m_document; }
  const std::string& GetFileName() const { return m_fileName; }
  bool HasError() const { return m_error; }
  // Why the last OpenFile failed, with the system's reason.
  const std::string& GetOpenError() const { return m_openError; }
  BufStream* GetStream() const { return m_stream.get(); }

  std::int64_t GetPosition() const;
  // Moves to an absolute offset; throws when the stream cannot seek there.
  void Seek(std::int64_t position);
  // Bytes of the whole stream (cached when loading).
  std::int64_t GetLength();

  // ---- typed writes ----
  void WriteByte(std::uint8_t value);
  void WriteInt16(std::int16_t value);
  // Returns the archive, so writes can be chained.
  CMVBinArch& WriteInt32(std::int32_t value);
  void WriteUInt32(std::uint32_t value);
  void WriteDouble(double value);
  void WritePoint(const MVDPoint& point);
  void WriteRect(const MVDRect& rect);
  void WriteInt32Array(std::span<const std::int32_t> values);
  // Raw bytes, no count.
  void WriteBlock(std::span<const std::uint8_t> bytes);
  void WriteGlobalBlock(std::span<const std::uint8_t> bytes);
  void WriteString(std::u16string_view text);

  // ---- typed reads (throw mv::ArchiveError on damage) ----
  std::uint8_t ReadByte();
  std::int16_t ReadInt16();
  std::int32_t ReadInt32();
  std::uint32_t ReadUInt32();
  double ReadDouble();
  MVDPoint ReadPoint();
  MVDRect ReadRect();
  std::vector<std::int32_t> ReadInt32Array();
  // `count` raw bytes into `destination`, in file order.
  void ReadBlock(void* destination, std::int32_t count);
  // Four bytes taken most significant first.
  std::uint32_t ReadReversedInt32();
  std::vector<std::uint8_t> ReadGlobalBlock();
  void ReadString(std::u16string& text);
  std::u16string ReadString();

  // ---- objects ----
  // Objects write themselves to an ObjectStream of their own, so the offsets
  // in chunk headers inside an object's stored form count from the start of
  // that form; readers hand the object the same bytes back.
  // Writes the object's stored form (its Serialize) at the current position.
  void WriteObject(CMVObject& object);
  // Reads the object's stored form from the rest of the innermost chunk (the
  // rest of the stream outside chunks) and moves past what it took.
  void ReadObject(CMVObject& object);
  // Reading: what the objects read so far passed over without failing,
  // one note each (an embedded object of an unknown layout...).
  const std::vector<std::string>& GetWarnings() const { return m_warnings; }
  // The watch handed to every object stream of the archive (null: none).
  void SetFormulaWatch(mv::FormulaCellWatch* watch) { m_formulaWatch = watch; }
  mv::FormulaCellWatch* GetFormulaWatch() const { return m_formulaWatch; }
  // Reads the stored form of a reference string property: one string.
  void ReadRefString(CMVRefStringProp& property);

  // ---- chunks ----
  // Writing: starts a chunk with `tag` (true). Reading: enters the chunk at
  // the current position when its tag is `tag` (true); otherwise the
  // position stays where the header began (false). A header that cannot be
  // read counts as tag 255.
  bool OpenChunk(std::uint8_t tag);
  // Writing: ends the innermost chunk. Reading: leaves it, passing over what
  // was not read.
  void CloseChunk();
  // Reading: throws when n more bytes would pass the innermost chunk's end.
  void CheckChunkRoom(std::int64_t n);
  // Reading: the bytes left before the innermost chunk's end (the end of
  // the data outside chunks), for fields a later writer appended.
  std::int64_t GetRoomLeft() { return ReadBound() - GetPosition(); }
  // Reading: from the current position (a chunk header), the next chunk with
  // `tag` at this level, and with `descend` also among the nested chunks.
  // The search follows the link fields, so it sees chunks with tags below
  // 100 and a chunk that directly follows an unlinked one; it never reads
  // the bodies. The archive is left at the found chunk's header, whose
  // offset is answered; -1 and the position unchanged when absent. A chain
  // of tags finds each tag among the nested chunks of the one before.
  std::int64_t LocateChunk(std::uint8_t tag, bool descend);
  std::int64_t LocateChunk(std::initializer_list<std::uint8_t> chain, bool descend);
  // Writing: the next chunk at this level is not linked to the ones before,
  // so a reader following the links stops here.
  void EndChunkChain();
  std::size_t GetChunkDepth() const { return m_chunks.size(); }

  // For readers of stored forms that meet bad data: sets the error flag and
  // throws mv::ArchiveError with `reason`.
  [[noreturn]] void Fail(const std::string& reason);

 private:
  struct Chunk {
    std::int64_t start;        // offset of the header
    std::int64_t end;          // first byte after the chunk (reading)
    std::int64_t firstChild;   // link fields as stored, -1 for none
    std::int64_t nextSibling;
    std::uint8_t tag;
  };
  struct Patch {
    std::int64_t offset;
    std::int32_t value;
  };

  bool Open(mv::BufStreamPtr stream, bool loading, CMVDocument* document);
  void ReadRaw(void* destination, std::int64_t count);
  // The next `count` bytes in the stream's read-ahead when ReadRaw would
  // read them all without a refill; null otherwise (then ReadRaw copies).
  const std::uint8_t* PeekRaw(std::int64_t count);
  void WriteRaw(const void* source, std::int64_t count);
  // One stored string, its length field included.
  std::vector<std::uint8_t> ReadStringRecord();
  // The end of what may be read here: the innermost chunk's end or the
  // stream's length.
  std::int64_t ReadBound();
  std::int32_t StoredOffset(std::int64_t position);
  // Sets a header field written before: at once when it is still buffered,
  // otherwise when the archive closes.
  void PatchField(std::int64_t offset, std::int32_t value);
  void ApplyPatches();
  std::int64_t FindChunk(std::uint8_t tag, bool descend, std::int64_t from, std::int64_t bound, std::size_t depth);

  mv::BufStreamPtr m_stream;
  bool m_loading = true;
  std::int32_t m_version = mv::kFormatVersionCurrent;
  std::int32_t m_formVersion = 0;  // 0: the forms of m_version
  std::uint32_t m_headerWord = 0;
  std::int32_t m_creatorVersion = 0;
  RevisionNoteMap m_revisionNotes;
  CMVDocument* m_document = nullptr;  // not owned
  std::string m_fileName;
  mv::ReplacingFile m_target;  // a writing archive's temporary, renamed over the file on Close
  std::string m_openError;     // why OpenFile failed
  bool m_isMemory = false;
  bool m_error = false;
  std::int64_t m_length = -1;  // stream length when loading
  int m_exceptionsAtOpen = 0;
  std::vector<Chunk> m_chunks;
  std::vector<std::int64_t> m_lastSibling;  // writing: last linked chunk per level, -1 for none
  std::vector<Patch> m_patches;              // writing: header fields known only later
  mv::FormulaCellWatch* m_formulaWatch = nullptr;  // not owned
  std::vector<std::string> m_warnings;
  // The buffer of the last object serves the next: objects are read and
  // written one after another, thousands of them, and most are small. (A
  // page's object takes the rest of its chunk, all its contents: such
  // buffers go.)
  static constexpr std::size_t kKeptObjectBuffer = 256 * 1024;
  std::vector<std::uint8_t> m_objectBytes;  // writing
  // Reading: records pulled from the stream as the object takes them, so the
  // block is not zeroed first and stays untouched past what was pulled.
  std::unique_ptr<std::uint8_t[]> m_readBytes;
  std::size_t m_readRoom = 0;  // bytes m_readBytes holds
};
