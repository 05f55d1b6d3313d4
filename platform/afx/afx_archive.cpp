// CArchive: buffered little-endian I/O, the object and class map, strings.
#include "platform/afx/afx_archive.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace {

constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000u;
// Past this many mapped objects and classes an index no longer fits the tags.
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
// Objects nest through their own Serialize; a damaged or hostile archive
// must not recurse until the stack runs out.
constexpr int kMaxObjectDepth = 1000;
constexpr std::size_t kMinBuffer = 64;

// Windows-1252 at 0x80..0x9F; the rest of the 8-bit range is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

char16_t FromCp1252(std::uint8_t byte) {
  return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : static_cast<char16_t>(byte);
}

}  // namespace

CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void*)
    : m_pFile(file), m_loading((mode & load) != 0), m_flushOnDelete((mode & bNoFlushOnDelete) == 0) {
  assert(file && "an archive needs a file");
  m_strFileName = file->GetFilePath();
  m_buffer.resize(std::max<std::size_t>(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 0, kMinBuffer));
  m_cur = m_buffer.data();
  m_end = m_loading ? m_cur : m_cur + m_buffer.size();
  m_loadArray.resize(1);  // index 0: the null tag
}

CArchive::~CArchive() {
  if (m_closed) return;
  if (m_flushOnDelete) {
    try {
      Close();
    } catch (const CException&) {
      // A destructor cannot report; callers who care call Close().
    }
  }
}

void CArchive::Throw(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

void CArchive::CheckStoring() const {
  if (m_loading) Throw(CArchiveException::readOnly);
}

void CArchive::CheckLoading() const {
  if (!m_loading) Throw(CArchiveException::writeOnly);
}

UINT CArchive::GetObjectSchema() {
  const UINT schema = m_nObjectSchema;
  m_nObjectSchema = static_cast<UINT>(-1);
  return schema;
}

void CArchive::MakeRoom(std::size_t n) {
  CheckStoring();
  const std::size_t pending = static_cast<std::size_t>(m_cur - m_buffer.data());
  if (pending) m_pFile->Write(m_buffer.data(), static_cast<UINT>(pending));
  if (n > m_buffer.size()) m_buffer.resize(n);
  m_cur = m_buffer.data();
  m_end = m_cur + m_buffer.size();
}

void CArchive::FillAtLeast(std::size_t n) {
  CheckLoading();
  std::size_t have = static_cast<std::size_t>(m_end - m_cur);
  if (have >= n) return;
  if (n > m_buffer.size()) {
    std::vector<std::uint8_t> bigger(n);
    std::memcpy(bigger.data(), m_cur, have);
    m_buffer.swap(bigger);
  } else {
    std::memmove(m_buffer.data(), m_cur, have);
  }
  m_cur = m_buffer.data();
  m_end = m_cur + have;
  while (have < n) {
    const UINT got = m_pFile->Read(m_end, static_cast<UINT>(m_buffer.size() - have));
    if (got == 0) Throw(CArchiveException::endOfFile);
    have += got;
    m_end += got;
  }
}

ULONGLONG CArchive::BytesLeft() const {
  const ULONGLONG buffered = static_cast<ULONGLONG>(m_end - m_cur);
  if (!m_loading) return 0;
  const ULONGLONG length = m_pFile->GetLength();
  const ULONGLONG position = m_pFile->GetPosition();
  return buffered + (length > position ? length - position : 0);
}

UINT CArchive::Read(void* buffer, UINT count) {
  CheckLoading();
  auto* out = static_cast<std::uint8_t*>(buffer);
  UINT done = 0;
  const std::size_t buffered = static_cast<std::size_t>(m_end - m_cur);
  const UINT first = static_cast<UINT>(std::min<std::size_t>(buffered, count));
  std::memcpy(out, m_cur, first);
  m_cur += first;
  done = first;
  if (done == count) return done;
  // Large reads bypass the buffer.
  if (count - done >= m_buffer.size()) return done + m_pFile->Read(out + done, count - done);
  m_cur = m_end = m_buffer.data();
  const UINT got = m_pFile->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
  m_end += got;
  const UINT rest = std::min<UINT>(got, count - done);
  std::memcpy(out + done, m_cur, rest);
  m_cur += rest;
  return done + rest;
}

void CArchive::Write(const void* buffer, UINT count) {
  CheckStoring();
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  if (static_cast<std::size_t>(m_end - m_cur) >= count) {
    if (count) std::memcpy(m_cur, in, count);
    m_cur += count;
    return;
  }
  MakeRoom(0);
  if (count >= m_buffer.size()) {
    m_pFile->Write(in, count);
    return;
  }
  std::memcpy(m_cur, in, count);
  m_cur += count;
}

void CArchive::Flush() {
  if (m_loading) {
    const std::size_t unread = static_cast<std::size_t>(m_end - m_cur);
    if (unread) m_pFile->Seek(-static_cast<LONGLONG>(unread), CFile::current);
    m_cur = m_end = m_buffer.data();
    return;
  }
  MakeRoom(0);
}

void CArchive::Close() {
  if (m_closed) return;
  Flush();
  m_closed = true;
}

void CArchive::Abort() {
  m_cur = m_end = m_buffer.data();
  m_closed = true;
}

CArchive& CArchive::operator<<(float v) { return PutLE(std::bit_cast<std::uint32_t>(v)); }
CArchive& CArchive::operator<<(double v) { return PutLE(std::bit_cast<std::uint64_t>(v)); }

CArchive& CArchive::operator>>(float& v) {
  v = std::bit_cast<float>(GetLE<std::uint32_t>());
  return *this;
}

CArchive& CArchive::operator>>(double& v) {
  v = std::bit_cast<double>(GetLE<std::uint64_t>());
  return *this;
}

BOOL CArchive::ReadString(CString& text) {
  CheckLoading();
  std::u16string line;
  bool any = false;
  for (;;) {
    if (m_end - m_cur < 2) {
      if (BytesLeft() < 2) break;
      FillAtLeast(2);
    }
    any = true;
    const char16_t unit = static_cast<char16_t>(GetLE<std::uint16_t>());
    if (unit == u'\n') break;
    line += unit;
  }
  if (!line.empty() && line.back() == u'\r') line.pop_back();
  text = std::move(line);
  return any ? TRUE : FALSE;
}

void CArchive::WriteString(const char16_t* text) {
  if (!text) return;
  for (; *text; ++text) *this << *text;
}

void CArchive::WriteCount(DWORD_PTR count) {
  if (count < 0xFFFF) {
    *this << static_cast<WORD>(count);
    return;
  }
  assert(count <= 0xFFFFFFFFu && "counts are stored in 32 bits");
  *this << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(count);
}

DWORD_PTR CArchive::ReadCount() {
  WORD small = 0;
  *this >> small;
  if (small != 0xFFFF) return small;
  DWORD large = 0;
  *this >> large;
  return large;
}

void CArchive::SetStoreParams(UINT hashSize, UINT) { m_storeMap.reserve(hashSize); }

void CArchive::SetLoadParams(UINT growBy) { m_loadArray.reserve(m_loadArray.size() + growBy); }

DWORD CArchive::NextMapIndex() {
  if (m_nMapCount >= kMaxMapCount) Throw(CArchiveException::badIndex);
  return m_nMapCount++;
}

void CArchive::WriteTag(DWORD index, bool isClass) {
  if (index < kBigObjectTag) {
    *this << static_cast<WORD>(isClass ? (kClassTag | index) : index);
  } else {
    *this << kBigObjectTag << static_cast<DWORD>(isClass ? (kBigClassTag | index) : index);
  }
}

void CArchive::MapObject(const CObject* object) {
  if (!object) return;
  if (m_loading) {
    LoadEntry entry;
    entry.kind = LoadEntry::Kind::kObject;
    entry.object = const_cast<CObject*>(object);
    NextMapIndex();
    m_loadArray.push_back(entry);
  } else if (m_storeMap.emplace(object, m_nMapCount).second) {
    NextMapIndex();
  }
}

void CArchive::WriteClass(const CRuntimeClass* cls) {
  CheckStoring();
  assert(cls && cls->m_wSchema != 0xFFFF && "only serialisable classes are written");
  const auto it = m_storeMap.find(cls);
  if (it != m_storeMap.end()) {
    WriteTag(it->second, true);
    return;
  }
  *this << kNewClassTag;
  cls->Store(*this);
  m_storeMap.emplace(cls, NextMapIndex());
}

void CArchive::SerializeClass(const CRuntimeClass* cls) {
  if (IsStoring()) {
    WriteClass(cls);
  } else {
    UINT schema = 0;
    ReadClass(cls, &schema);
    m_nObjectSchema = schema;
  }
}

void CArchive::WriteObject(const CObject* object) {
  CheckStoring();
  if (!object) {
    *this << kNullTag;
    return;
  }
  const auto it = m_storeMap.find(object);
  if (it != m_storeMap.end()) {
    WriteTag(it->second, false);
    return;
  }
  const CRuntimeClass* cls = object->GetRuntimeClass();
  if (cls->m_wSchema == 0xFFFF) Throw(CArchiveException::badClass);
  WriteClass(cls);
  m_storeMap.emplace(object, NextMapIndex());
  const_cast<CObject*>(object)->Serialize(*this);
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, UINT* schema, DWORD* obTag) {
  CheckLoading();
  WORD tag = 0;
  *this >> tag;
  DWORD index = 0;
  if (tag == kBigObjectTag) {
    *this >> index;
  } else {
    index = (static_cast<DWORD>(tag & kClassTag) << 16) | (tag & ~kClassTag);
  }

  const CRuntimeClass* cls = nullptr;
  UINT storedSchema = 0;
  if (tag == kNewClassTag) {
    cls = CRuntimeClass::Load(*this, &storedSchema);
    if (!cls || cls->m_wSchema == 0xFFFF) Throw(CArchiveException::badClass);
    if (!(cls->m_wSchema & VERSIONABLE_SCHEMA) && (cls->m_wSchema & 0xFFFF) != storedSchema) {
      Throw(CArchiveException::badSchema);
    }
    LoadEntry entry;
    entry.kind = LoadEntry::Kind::kClass;
    entry.cls = cls;
    entry.schema = storedSchema;
    NextMapIndex();
    m_loadArray.push_back(entry);
  } else if (!(index & kBigClassTag)) {
    // An object tag where a class record was expected.
    if (!obTag) Throw(CArchiveException::badIndex);
    *obTag = index;
    return nullptr;
  } else {
    const DWORD classIndex = index & ~kBigClassTag;
    if (classIndex == 0 || classIndex >= m_loadArray.size() ||
        m_loadArray[classIndex].kind != LoadEntry::Kind::kClass) {
      Throw(CArchiveException::badIndex);
    }
    cls = m_loadArray[classIndex].cls;
    storedSchema = m_loadArray[classIndex].schema;
  }
  if (requested && !cls->IsDerivedFrom(requested)) Throw(CArchiveException::badClass);
  if (schema) *schema = storedSchema;
  if (obTag) *obTag = 0;
  return cls;
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested) {
  CheckLoading();
  UINT schema = 0;
  DWORD obTag = 0;
  const CRuntimeClass* cls = ReadClass(requested, &schema, &obTag);
  if (!cls) {
    if (obTag == 0) return nullptr;
    if (obTag >= m_loadArray.size() || m_loadArray[obTag].kind != LoadEntry::Kind::kObject) {
      Throw(CArchiveException::badIndex);
    }
    CObject* object = m_loadArray[obTag].object;
    if (requested && !object->IsKindOf(requested)) Throw(CArchiveException::badClass);
    return object;
  }
  return LoadNewObject(cls, schema);
}

CObject* CArchive::ReadNewObject(const CRuntimeClass* requested) {
  CheckLoading();
  UINT schema = 0;
  DWORD obTag = 0;
  const CRuntimeClass* cls = ReadClass(requested, &schema, &obTag);
  if (cls) return LoadNewObject(cls, schema);
  if (obTag != 0) Throw(CArchiveException::badIndex);
  return nullptr;
}

CObject* CArchive::LoadNewObject(const CRuntimeClass* cls, UINT schema) {
  if (m_depth >= kMaxObjectDepth) Throw(CArchiveException::genericException);
  CObject* object = cls->CreateObject();
  if (!object) Throw(CArchiveException::badClass);
  const std::size_t slot = m_loadArray.size();
  LoadEntry entry;
  entry.kind = LoadEntry::Kind::kObject;
  entry.object = object;
  NextMapIndex();
  m_loadArray.push_back(entry);

  const UINT outerSchema = m_nObjectSchema;
  m_nObjectSchema = schema;
  ++m_depth;
  try {
    object->Serialize(*this);
  } catch (...) {
    --m_depth;
    m_nObjectSchema = outerSchema;
    m_loadArray[slot] = LoadEntry{LoadEntry::Kind::kFailed, nullptr, nullptr, 0};
    delete object;
    throw;
  }
  --m_depth;
  m_nObjectSchema = outerSchema;
  return object;
}

CArchive& operator<<(CArchive& ar, const CString& text) {
  const std::size_t length = static_cast<std::size_t>(text.GetLength());
  ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFE);
  if (length < 0xFF) {
    ar << static_cast<BYTE>(length);
  } else if (length < 0xFFFE) {
    ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
  } else {
    ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(length);
  }
  const char16_t* units = text.GetString();
  for (std::size_t i = 0; i < length; ++i) ar << units[i];
  return ar;
}

CArchive& operator>>(CArchive& ar, CString& text) {
  ar.CheckLoading();
  std::size_t charSize = 1;
  ULONGLONG length = 0;
  BYTE b = 0;
  WORD w = 0;
  ar >> b;
  if (b < 0xFF) {
    length = b;
  } else {
    ar >> w;
    if (w == 0xFFFE) {
      charSize = 2;
      ar >> b;
      if (b < 0xFF) {
        length = b;
      } else {
        ar >> w;
      }
    }
    if (b == 0xFF) {
      if (w < 0xFFFF) {
        length = w;
      } else {
        DWORD d = 0;
        ar >> d;
        if (d < 0xFFFFFFFFu) {
          length = d;
        } else {
          ULONGLONG q = 0;
          ar >> q;
          length = q;
        }
      }
    }
  }
  // A length that the remaining data cannot hold is damage, not a reason to
  // allocate.
  const ULONGLONG buffered = static_cast<ULONGLONG>(ar.m_end - ar.m_cur);
  if (length > buffered / charSize && length > ar.BytesLeft() / charSize) ar.Throw(CArchiveException::endOfFile);
  std::u16string out(static_cast<std::size_t>(length), u'\0');
  if (charSize == 2) {
    for (char16_t& unit : out) ar >> unit;
  } else {
    for (char16_t& unit : out) {
      BYTE byte = 0;
      ar >> byte;
      unit = FromCp1252(byte);
    }
  }
  text = std::move(out);
  return ar;
}

CArchive& operator<<(CArchive& ar, const CObject* object) {
  ar.WriteObject(object);
  return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& object) {
  object = ar.ReadObject(nullptr);
  return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& object) {
  object = ar.ReadObject(nullptr);
  return ar;
}
