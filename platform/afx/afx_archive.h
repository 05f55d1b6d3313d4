// CArchive: the class library's binary archive over a CFile, byte for byte
// the layout other programs of the family read. Little-endian throughout.
//
// Object and class tags (one WORD, or the escape 0x7FFF + DWORD):
//   0x0000                 null object
//   0xFFFF                 new class: WORD schema, WORD name length, name (8-bit),
//                          then the object's own data
//   0x8000 | i             class already seen, map index i (< 0x7FFF)
//   i                      object already seen, map index i (1 .. 0x7FFE)
//   0x7FFF, DWORD d        large index: d = i for an object,
//                          d = 0x80000000 | i for a class
// Objects and classes share one map index space starting at 1, in the order
// first written.
//
// Counts (WriteCount): WORD n below 0xFFFF, else 0xFFFF + DWORD n.
//
// Strings (CString, always written in the UTF-16 form):
//   0xFF, WORD 0xFFFE      UTF-16 marker
//   length in units:       BYTE n below 0xFF; else 0xFF + WORD n below 0xFFFE;
//                          else 0xFF, 0xFFFF + DWORD n
//   n UTF-16LE units
// Without the marker the same length form counts 8-bit characters (code
// page 1252), which reading accepts.
//
// Reading treats bytes as hostile: every length is checked against the
// bytes left before anything is allocated, and damaged tags throw
// CArchiveException (endOfFile, badIndex, badClass, badSchema).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/afx/afx_exception.h"
#include "platform/afx/afx_file.h"
#include "platform/afx/afx_object.h"
#include "platform/afx/afx_string.h"
#include "platform/gdi/gdi_types.h"

class CDocument;

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  // The file must outlive the archive. bufferSize is the block size of
  // reads and writes to the file; a caller buffer is not used.
  CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return m_loading ? TRUE : FALSE; }
  BOOL IsStoring() const { return m_loading ? FALSE : TRUE; }
  BOOL IsByteSwapping() const { return FALSE; }
  BOOL IsBufferEmpty() const { return m_cur == m_end ? TRUE : FALSE; }
  CFile* GetFile() const { return m_pFile; }

  // The schema of the object being read, once; (UINT)-1 afterwards.
  UINT GetObjectSchema();
  void SetObjectSchema(UINT schema) { m_nObjectSchema = schema; }

  // Raw bytes. Read returns the bytes read (fewer only at the end).
  UINT Read(void* buffer, UINT count);
  void Write(const void* buffer, UINT count);
  // Storing: writes the buffer to the file. Loading: gives unread buffered
  // bytes back to the file so that its position matches the archive's.
  void Flush();
  void Close();
  // Drops the archive without writing pending bytes.
  void Abort();

  // Lines of UTF-16 text ending in "\n" or "\r\n" (removed); false at the
  // end of the data with nothing read.
  BOOL ReadString(CString& text);
  // Writes the text's units, without a terminator.
  void WriteString(const char16_t* text);

  CObject* ReadObject(const CRuntimeClass* requested);
  // An object the caller is to own: as ReadObject, but a reference to an
  // object read before throws badIndex, since that object has an owner
  // already, or is the one being read and would own itself.
  CObject* ReadNewObject(const CRuntimeClass* requested);
  void WriteObject(const CObject* object);
  // Gives an object a map index without writing or reading it, so that
  // later references to it (e.g. a document) resolve.
  void MapObject(const CObject* object);
  void WriteClass(const CRuntimeClass* cls);
  // The class record that follows. With obTag given, an object tag may come
  // instead: the result is then null and *obTag the object's index (0 null).
  const CRuntimeClass* ReadClass(const CRuntimeClass* requested = nullptr, UINT* schema = nullptr,
                                 DWORD* obTag = nullptr);
  // Writes or reads a class record; when reading, its schema becomes the
  // object schema.
  void SerializeClass(const CRuntimeClass* cls);

  DWORD_PTR ReadCount();
  void WriteCount(DWORD_PTR count);

  void SetStoreParams(UINT hashSize = 2053, UINT blockSize = 128);
  void SetLoadParams(UINT growBy = 1024);

  // Bytes still to be read: buffered plus what the file holds after its
  // position. Lengths read from the data are checked against it.
  ULONGLONG BytesLeft() const;

  CArchive& operator<<(BYTE v) { return PutLE(v); }
  CArchive& operator<<(char v) { return PutLE(static_cast<std::uint8_t>(v)); }
  CArchive& operator<<(signed char v) { return PutLE(static_cast<std::uint8_t>(v)); }
  CArchive& operator<<(WORD v) { return PutLE(v); }
  CArchive& operator<<(std::int16_t v) { return PutLE(static_cast<std::uint16_t>(v)); }
  CArchive& operator<<(char16_t v) { return PutLE(static_cast<std::uint16_t>(v)); }
  CArchive& operator<<(std::int32_t v) { return PutLE(static_cast<std::uint32_t>(v)); }
  CArchive& operator<<(std::uint32_t v) { return PutLE(v); }
  CArchive& operator<<(std::int64_t v) { return PutLE(static_cast<std::uint64_t>(v)); }
  CArchive& operator<<(std::uint64_t v) { return PutLE(v); }
  CArchive& operator<<(float v);
  CArchive& operator<<(double v);
  CArchive& operator<<(const POINT& v) { return *this << v.x << v.y; }
  CArchive& operator<<(const SIZE& v) { return *this << v.cx << v.cy; }
  CArchive& operator<<(const RECT& v) { return *this << v.left << v.top << v.right << v.bottom; }

  CArchive& operator>>(BYTE& v) { v = GetLE<std::uint8_t>(); return *this; }
  CArchive& operator>>(char& v) { v = static_cast<char>(GetLE<std::uint8_t>()); return *this; }
  CArchive& operator>>(signed char& v) { v = static_cast<signed char>(GetLE<std::uint8_t>()); return *this; }
  CArchive& operator>>(WORD& v) { v = GetLE<std::uint16_t>(); return *this; }
  CArchive& operator>>(std::int16_t& v) { v = static_cast<std::int16_t>(GetLE<std::uint16_t>()); return *this; }
  CArchive& operator>>(char16_t& v) { v = static_cast<char16_t>(GetLE<std::uint16_t>()); return *this; }
  CArchive& operator>>(std::int32_t& v) { v = static_cast<std::int32_t>(GetLE<std::uint32_t>()); return *this; }
  CArchive& operator>>(std::uint32_t& v) { v = GetLE<std::uint32_t>(); return *this; }
  CArchive& operator>>(std::int64_t& v) { v = static_cast<std::int64_t>(GetLE<std::uint64_t>()); return *this; }
  CArchive& operator>>(std::uint64_t& v) { v = GetLE<std::uint64_t>(); return *this; }
  CArchive& operator>>(float& v);
  CArchive& operator>>(double& v);
  CArchive& operator>>(POINT& v) { return *this >> v.x >> v.y; }
  CArchive& operator>>(SIZE& v) { return *this >> v.cx >> v.cy; }
  CArchive& operator>>(RECT& v) { return *this >> v.left >> v.top >> v.right >> v.bottom; }

  CDocument* m_pDocument = nullptr;  // the document being read or written, if any
  CString m_strFileName;             // named in the exceptions thrown

 private:
  struct LoadEntry {
    enum class Kind : std::uint8_t { kNull, kClass, kObject, kFailed };
    Kind kind = Kind::kNull;
    const CRuntimeClass* cls = nullptr;
    CObject* object = nullptr;
    UINT schema = 0;  // for classes: the stored schema
  };

  template <typename T>
  CArchive& PutLE(T v) {
    if (static_cast<std::size_t>(m_end - m_cur) < sizeof(T)) MakeRoom(sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      *m_cur++ = static_cast<std::uint8_t>(v >> (8 * i));
    }
    return *this;
  }
  template <typename T>
  T GetLE() {
    if (static_cast<std::size_t>(m_end - m_cur) < sizeof(T)) FillAtLeast(sizeof(T));
    T v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      v = static_cast<T>(v | (static_cast<T>(*m_cur++) << (8 * i)));
    }
    return v;
  }

  void CheckStoring() const;
  void CheckLoading() const;
  [[noreturn]] void Throw(int cause) const;
  // Creates an object of `cls` and reads it under the next map index.
  CObject* LoadNewObject(const CRuntimeClass* cls, UINT schema);
  // Writes out the buffer so that at least n bytes fit.
  void MakeRoom(std::size_t n);
  // Loads until n bytes are buffered; throws endOfFile when the file ends.
  void FillAtLeast(std::size_t n);
  DWORD NextMapIndex();
  void WriteTag(DWORD index, bool isClass);

  friend CArchive& operator>>(CArchive& ar, CString& text);

  CFile* m_pFile;
  bool m_loading;
  bool m_flushOnDelete;
  bool m_closed = false;
  std::vector<std::uint8_t> m_buffer;
  std::uint8_t* m_cur = nullptr;  // next byte to read or write
  std::uint8_t* m_end = nullptr;  // end of valid data (load) or of the buffer (store)
  UINT m_nObjectSchema = static_cast<UINT>(-1);
  DWORD m_nMapCount = 1;  // next map index; 0 is the null tag
  int m_depth = 0;        // nesting of ReadObject, bounded against hostile data
  std::unordered_map<const void*, DWORD> m_storeMap;  // objects and classes written
  std::vector<LoadEntry> m_loadArray;                 // by map index
};

CArchive& operator<<(CArchive& ar, const CString& text);
CArchive& operator>>(CArchive& ar, CString& text);
CArchive& operator<<(CArchive& ar, const CObject* object);
CArchive& operator>>(CArchive& ar, CObject*& object);
CArchive& operator>>(CArchive& ar, const CObject*& object);
