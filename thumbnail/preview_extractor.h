// CPreviewExtractor: the COM class a file manager creates once per
// thumbnail request. It is handed the file name (IPersistFile::Load), asked
// how to extract (GetLocation) and for the file's time (GetDateStamp), and
// finally for the picture (Extract): the preview stored in a document or
// template, or the NO PREVIEW picture for every other file.
#pragma once

#include <atomic>
#include <string>

#include "platform/base/result.h"
#include "thumbnail/shell_interfaces.h"

// {D3777B4C-1709-4775-9703-6A2DC433048F}
inline constexpr CLSID CLSID_PreviewExtractor = {
    0xD3777B4C, 0x1709, 0x4775, {0x97, 0x03, 0x6A, 0x2D, 0xC4, 0x33, 0x04, 0x8F}};

// The picture for `path`: its stored preview, else the fallback picture. An
// error when the file is damaged where its preview lies.
[[nodiscard]] mv::Result<HBITMAP> LoadThumbnailBitmap(std::u16string_view path);

class CPreviewExtractor final : public IPersistFile, public IExtractImage2 {
 public:
  // The path field holds this many code units, its terminator included.
  static constexpr std::size_t kPathCapacity = 500;

  // A new object with one reference, which the caller owns; null when
  // memory runs out.
  static CPreviewExtractor* Create();

  // ---- IUnknown ----
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // ---- IPersistFile ----
  HRESULT GetClassID(CLSID* clsid) override;
  HRESULT IsDirty() override;
  // Keeps the name for Extract; the file is not opened and `mode` is not
  // looked at. A name longer than the path field is refused.
  HRESULT Load(LPCOLESTR fileName, DWORD mode) override;
  HRESULT Save(LPCOLESTR fileName, BOOL remember) override;
  HRESULT SaveCompleted(LPCOLESTR fileName) override;
  HRESULT GetCurFile(LPOLESTR* fileName) override;

  // ---- IExtractImage ----
  // Only the flags count: E_PENDING when they allow extraction later on
  // another thread, else S_OK. The picture keeps its stored size and
  // depth whatever is asked, and nothing passed in is changed.
  HRESULT GetLocation(LPWSTR pathBuffer, DWORD bufferLength, DWORD* priority, const SIZE* size, DWORD colorDepth,
                      DWORD* flags) override;
  // *bitmap = the picture (the caller owns it). E_FAIL with a null bitmap
  // when the file is damaged where its preview lies.
  HRESULT Extract(HBITMAP* bitmap) override;

  // ---- IExtractImage2 ----
  // The file's last-write time; E_FAIL when it cannot be opened for reading.
  HRESULT GetDateStamp(FILETIME* dateStamp) override;

  const std::u16string& GetPath() const { return m_path; }

 private:
  CPreviewExtractor();
  ~CPreviewExtractor();
  CPreviewExtractor(const CPreviewExtractor&) = delete;
  CPreviewExtractor& operator=(const CPreviewExtractor&) = delete;

  std::atomic<ULONG> m_refs{1};
  std::u16string m_path;  // at most kPathCapacity - 1 code units
};
