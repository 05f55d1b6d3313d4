#include "thumbnail/preview_extractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include "platform/base/utf16.h"
#include "thumbnail/fallback_picture.h"
#include "thumbnail/preview_module.h"
#include "thumbnail/preview_reader.h"

namespace {

// 100-nanosecond intervals from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kFileTimeEpochOffset = 116444736000000000;

FILETIME ToFileTime(const struct timespec& time) {
  const std::int64_t ticks = std::int64_t{time.tv_sec} * 10000000 + time.tv_nsec / 100 + kFileTimeEpochOffset;
  const auto value = static_cast<std::uint64_t>(ticks);
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

}  // namespace

mv::Result<HBITMAP> LoadThumbnailBitmap(std::u16string_view path) {
  mv::Result<HBITMAP> preview = ExtractPreviewBitmap(path);
  if (!preview.ok() || *preview != nullptr) return preview;
  // Neither scaled nor converted: the caller gets the stored picture or this
  // one in their own sizes.
  return LoadFallbackPicture();
}

CPreviewExtractor::CPreviewExtractor() { CMVPreviewExApp::Lock(); }

CPreviewExtractor::~CPreviewExtractor() { CMVPreviewExApp::Unlock(); }

CPreviewExtractor* CPreviewExtractor::Create() { return new (std::nothrow) CPreviewExtractor(); }

HRESULT CPreviewExtractor::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IUnknown || iid == IID_IPersist || iid == IID_IPersistFile) {
    *object = static_cast<IPersistFile*>(this);
  } else if (iid == IID_IExtractImage || iid == IID_IExtractImage2) {
    *object = static_cast<IExtractImage2*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG CPreviewExtractor::AddRef() { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }

ULONG CPreviewExtractor::Release() {
  const ULONG left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

// A file manager only reads through this class: the writing side of the
// persisted-file interface is not offered.
HRESULT CPreviewExtractor::GetClassID(CLSID*) { return E_NOTIMPL; }
HRESULT CPreviewExtractor::IsDirty() { return E_NOTIMPL; }
HRESULT CPreviewExtractor::Save(LPCOLESTR, BOOL) { return E_NOTIMPL; }
HRESULT CPreviewExtractor::SaveCompleted(LPCOLESTR) { return E_NOTIMPL; }
HRESULT CPreviewExtractor::GetCurFile(LPOLESTR*) { return E_NOTIMPL; }

HRESULT CPreviewExtractor::Load(LPCOLESTR fileName, DWORD) {
  if (fileName == nullptr) return E_POINTER;
  const std::u16string_view name(fileName);
  if (name.size() >= kPathCapacity) {
    // Cutting the name would extract some other file; forget the old one so
    // a later Extract cannot show it either.
    m_path.clear();
    return MV_E_FILENAME_TOO_LONG;
  }
  m_path.assign(name);
  return S_OK;
}

HRESULT CPreviewExtractor::GetLocation(LPWSTR, DWORD, DWORD*, const SIZE*, DWORD, DWORD* flags) {
  if (flags == nullptr) return E_POINTER;
  return (*flags & IEIFLAG_ASYNC) ? E_PENDING : S_OK;
}

HRESULT CPreviewExtractor::Extract(HBITMAP* bitmap) {
  if (bitmap == nullptr) return E_POINTER;
  *bitmap = nullptr;
  mv::Result<HBITMAP> picture = LoadThumbnailBitmap(m_path);
  if (!picture.ok()) return E_FAIL;
  *bitmap = *picture;
  return S_OK;
}

HRESULT CPreviewExtractor::GetDateStamp(FILETIME* dateStamp) {
  if (dateStamp == nullptr) return E_POINTER;
  // Non-blocking, so that a pipe named like a document cannot hold us.
  const int fd = ::open(mv::Utf16ToUtf8(m_path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return E_FAIL;
  struct stat info {};
  const bool known = ::fstat(fd, &info) == 0;
  ::close(fd);
  if (!known) return E_FAIL;
  *dateStamp = ToFileTime(info.st_mtim);
  return S_OK;
}
