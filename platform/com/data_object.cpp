#include "platform/com/data_object.h"

#include <algorithm>

#include "platform/user/clipboard.h"

namespace mv {
namespace {

constexpr HRESULT kFalse = 1;                                            // S_FALSE
constexpr HRESULT kCannotOpenClipboard = static_cast<HRESULT>(0x800401D0u);  // CLIPBRD_E_CANT_OPEN
constexpr HRESULT kCannotSetClipboard = static_cast<HRESULT>(0x800401D2u);   // CLIPBRD_E_CANT_SET

class FormatEnumerator final : public RefCounted<IEnumFORMATETC> {
 public:
  explicit FormatEnumerator(std::vector<FORMATETC> formats) : m_formats(std::move(formats)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override { return AnswerQuery(iid, object, {IID_IEnumFORMATETC}); }
  HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) override {
    if (fetched) *fetched = 0;
    if (!formats && count) return E_POINTER;
    ULONG n = 0;
    while (n < count && m_next < m_formats.size()) formats[n++] = m_formats[m_next++];
    if (fetched) *fetched = n;
    return n == count ? NOERROR : kFalse;
  }
  HRESULT Skip(ULONG count) override {
    const std::size_t left = m_formats.size() - m_next;
    m_next += std::min<std::size_t>(count, left);
    return count <= left ? NOERROR : kFalse;
  }
  HRESULT Reset() override {
    m_next = 0;
    return NOERROR;
  }
  HRESULT Clone(IEnumFORMATETC** enumerator) override {
    if (!enumerator) return E_POINTER;
    auto* clone = new FormatEnumerator(m_formats);
    clone->m_next = m_next;
    *enumerator = clone;
    return NOERROR;
  }

 private:
  std::vector<FORMATETC> m_formats;
  std::size_t m_next = 0;
};

// Hands bytes out in the first medium of the request that can carry them.
HRESULT DeliverBytes(const FORMATETC& request, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                     STGMEDIUM* medium) {
  if (request.tymed & TYMED_HGLOBAL) {
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = std::move(bytes);
    return NOERROR;
  }
  if (request.tymed & TYMED_ISTREAM) {
    medium->tymed = TYMED_ISTREAM;
    medium->pstm = CreateMemoryStream(*bytes, false);
    return NOERROR;
  }
  return DV_E_TYMED;
}

std::optional<std::vector<std::uint8_t>> ReadWholeStream(IStream* stream) {
  if (!stream || FAILED(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr))) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[16 * 1024];
  ULONG got = 0;
  while (true) {
    if (FAILED(stream->Read(chunk, sizeof chunk, &got))) return std::nullopt;
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

FORMATETC Request(CLIPFORMAT format, DWORD aspect = DVASPECT_CONTENT) {
  return FORMATETC{format, nullptr, aspect, -1, TYMED_HGLOBAL | TYMED_ISTREAM};
}

std::vector<CLIPFORMAT> ListedFormats(IDataObject* data) {
  std::vector<CLIPFORMAT> formats;
  ComPtr<IEnumFORMATETC> list;
  if (FAILED(data->EnumFormatEtc(DATADIR_GET, list.Put())) || !list) return formats;
  FORMATETC one;
  while (list->Next(1, &one, nullptr) == NOERROR)
    if (one.dwAspect == DVASPECT_CONTENT && (one.tymed & (TYMED_HGLOBAL | TYMED_ISTREAM)) &&
        std::find(formats.begin(), formats.end(), one.cfFormat) == formats.end())
      formats.push_back(one.cfFormat);
  return formats;
}

// The clipboard as a data object: every call reads the current contents.
class ClipboardReader final : public RefCounted<IDataObject> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override { return AnswerQuery(iid, object, {IID_IDataObject}); }
  HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) override {
    if (!format || !medium) return E_POINTER;
    *medium = STGMEDIUM{};
    if (format->dwAspect != DVASPECT_CONTENT) return DV_E_FORMATETC;
    if (!OpenClipboard(nullptr)) return kCannotOpenClipboard;
    std::optional<std::vector<std::uint8_t>> bytes = GetClipboardBytes(format->cfFormat);
    CloseClipboard();
    if (!bytes) return DV_E_FORMATETC;
    return DeliverBytes(*format, std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)), medium);
  }
  HRESULT QueryGetData(const FORMATETC* format) override {
    if (!format) return E_POINTER;
    if (format->dwAspect != DVASPECT_CONTENT || !IsClipboardFormatAvailable(format->cfFormat)) return DV_E_FORMATETC;
    return format->tymed & (TYMED_HGLOBAL | TYMED_ISTREAM) ? NOERROR : DV_E_TYMED;
  }
  // The clipboard is changed by putting a data object on it, not through a reader.
  HRESULT SetData(const FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override {
    if (!enumerator) return E_POINTER;
    *enumerator = nullptr;
    if (direction != DATADIR_GET) return E_NOTIMPL;
    if (!OpenClipboard(nullptr)) return kCannotOpenClipboard;
    std::vector<FORMATETC> formats;
    for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format))
      formats.push_back(Request(static_cast<CLIPFORMAT>(format)));
    CloseClipboard();
    *enumerator = new FormatEnumerator(std::move(formats));
    return NOERROR;
  }
};

// The data object we put on the clipboard and the hidden window that owns
// the clipboard for it and renders its formats when they are read.
struct ClipboardOwner {
  HWND window = nullptr;
  ComPtr<IDataObject> data;
  std::vector<CLIPFORMAT> formats;
};

ClipboardOwner& Owner() {
  static ClipboardOwner owner;
  return owner;
}

void RenderOnto(IDataObject* data, CLIPFORMAT format) {
  if (auto bytes = GetDataBytes(data, format)) SetClipboardBytes(format, std::move(*bytes));
}

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ClipboardOwner& owner = Owner();
  switch (message) {
    case WM_RENDERFORMAT:
      if (owner.data) RenderOnto(owner.data.Get(), static_cast<CLIPFORMAT>(wParam));
      return 0;
    case WM_RENDERALLFORMATS:
      if (owner.data && OpenClipboard(hwnd)) {
        for (CLIPFORMAT format : owner.formats) RenderOnto(owner.data.Get(), format);
        CloseClipboard();
      }
      return 0;
    case WM_DESTROYCLIPBOARD:  // someone else took the clipboard
      owner.data.Reset();
      owner.formats.clear();
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

HWND OwnerWindow() {
  ClipboardOwner& owner = Owner();
  if (owner.window && IsWindow(owner.window)) return owner.window;
  static constexpr char16_t kClass[] = u"MvOleClipboardOwner";
  WNDCLASSEXW wc{};
  if (!GetClassInfoExW(nullptr, kClass, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = kClass;
    if (!RegisterClassExW(&wc)) return nullptr;
  }
  owner.window = CreateWindowExW(0, kClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  return owner.window;
}

}  // namespace

ComPtr<DataSource> DataSource::Create() { return ComPtr<DataSource>::Attach(new DataSource()); }

DataSource::Entry* DataSource::Find(CLIPFORMAT format, DWORD aspect) {
  for (Entry& entry : m_entries)
    if (entry.format == format && entry.aspect == aspect) return &entry;
  return nullptr;
}

void DataSource::Put(Entry entry) {
  if (Entry* existing = Find(entry.format, entry.aspect)) *existing = std::move(entry);
  else m_entries.push_back(std::move(entry));
}

void DataSource::CacheData(CLIPFORMAT format, std::vector<std::uint8_t> bytes, DWORD aspect) {
  Put(Entry{format, aspect, std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), nullptr});
}

void DataSource::DelayRenderData(CLIPFORMAT format, DataRenderer renderer, DWORD aspect) {
  Put(Entry{format, aspect, nullptr, std::move(renderer)});
}

void DataSource::Empty() { m_entries.clear(); }

std::vector<CLIPFORMAT> DataSource::Formats() const {
  std::vector<CLIPFORMAT> formats;
  for (const Entry& entry : m_entries) formats.push_back(entry.format);
  return formats;
}

HRESULT DataSource::QueryInterface(REFIID iid, void** object) { return AnswerQuery(iid, object, {IID_IDataObject}); }

HRESULT DataSource::GetData(const FORMATETC* format, STGMEDIUM* medium) {
  if (!format || !medium) return E_POINTER;
  *medium = STGMEDIUM{};
  Entry* entry = Find(format->cfFormat, format->dwAspect);
  if (!entry) return DV_E_FORMATETC;
  if (!(format->tymed & (TYMED_HGLOBAL | TYMED_ISTREAM))) return DV_E_TYMED;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes = entry->bytes;
  if (!bytes) {
    std::optional<std::vector<std::uint8_t>> rendered = entry->renderer ? entry->renderer(*format) : std::nullopt;
    if (!rendered) return DV_E_FORMATETC;
    bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*rendered));
  }
  return DeliverBytes(*format, std::move(bytes), medium);
}

HRESULT DataSource::QueryGetData(const FORMATETC* format) {
  if (!format) return E_POINTER;
  if (!Find(format->cfFormat, format->dwAspect)) return DV_E_FORMATETC;
  return format->tymed & (TYMED_HGLOBAL | TYMED_ISTREAM) ? NOERROR : DV_E_TYMED;
}

HRESULT DataSource::SetData(const FORMATETC* format, STGMEDIUM* medium, BOOL release) {
  if (!format || !medium) return E_POINTER;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal) {
    bytes = medium->hGlobal;  // the block is never changed in place: sharing it is a copy
  } else if (medium->tymed == TYMED_ISTREAM && medium->pstm) {
    auto read = ReadWholeStream(medium->pstm.Get());
    if (!read) return STG_E_READFAULT;
    bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*read));
  } else {
    return DV_E_TYMED;
  }
  Put(Entry{format->cfFormat, format->dwAspect, std::move(bytes), nullptr});
  if (release) ReleaseStgMedium(medium);
  return NOERROR;
}

HRESULT DataSource::EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) {
  if (!enumerator) return E_POINTER;
  *enumerator = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  std::vector<FORMATETC> formats;
  for (const Entry& entry : m_entries) formats.push_back(Request(entry.format, entry.aspect));
  *enumerator = new FormatEnumerator(std::move(formats));
  return NOERROR;
}

std::optional<std::vector<std::uint8_t>> GetDataBytes(IDataObject* data, CLIPFORMAT format, DWORD aspect) {
  if (!data) return std::nullopt;
  const FORMATETC request = Request(format, aspect);
  STGMEDIUM medium;
  if (FAILED(data->GetData(&request, &medium))) return std::nullopt;
  if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) return *medium.hGlobal;
  if (medium.tymed == TYMED_ISTREAM) return ReadWholeStream(medium.pstm.Get());
  return std::nullopt;
}

HRESULT OleSetClipboard(IDataObject* data) {
  ClipboardOwner& owner = Owner();
  if (!data) {
    if (!owner.data) return NOERROR;
    if (!OpenClipboard(owner.window)) return kCannotOpenClipboard;
    EmptyClipboard();  // our window is told and lets the object go
    CloseClipboard();
    return NOERROR;
  }
  const HWND window = OwnerWindow();
  if (!window) return kCannotSetClipboard;
  // Listed before the clipboard opens: a data object may look at it.
  std::vector<CLIPFORMAT> formats = ListedFormats(data);
  if (!OpenClipboard(window)) return kCannotOpenClipboard;
  EmptyClipboard();
  bool ok = true;
  for (CLIPFORMAT format : formats) ok = SetClipboardDelayed(format) && ok;
  owner.data = ComPtr<IDataObject>(data);
  owner.formats = std::move(formats);
  CloseClipboard();
  return ok ? NOERROR : kCannotSetClipboard;
}

HRESULT OleFlushClipboard() {
  ClipboardOwner& owner = Owner();
  if (!owner.data) return NOERROR;
  if (!OpenClipboard(owner.window)) return kCannotOpenClipboard;
  const ComPtr<IDataObject> data = std::move(owner.data);
  for (CLIPFORMAT format : owner.formats) RenderOnto(data.Get(), format);
  owner.formats.clear();
  CloseClipboard();
  return NOERROR;
}

HRESULT OleIsCurrentClipboard(IDataObject* data) {
  return data && Owner().data.Get() == data ? NOERROR : kFalse;
}

HRESULT OleGetClipboard(IDataObject** data) {
  if (!data) return E_POINTER;
  *data = new ClipboardReader();
  return NOERROR;
}

HRESULT DoDataObjectDragDrop(IDataObject* data, DropSource* source, DWORD allowedEffects, DWORD* effect,
                             const RECT* startRect) {
  if (!data || !effect) return E_POINTER;
  DragData dragged;
  for (CLIPFORMAT format : ListedFormats(data))
    if (auto bytes = GetDataBytes(data, format)) dragged.formats[format] = std::move(*bytes);
  return DoDragDrop(dragged, source, allowedEffects, effect, startRect);
}

ComPtr<IDataObject> DataObjectFromDragData(const DragData& data) {
  ComPtr<DataSource> source = DataSource::Create();
  for (const auto& [format, bytes] : data.formats) source->CacheData(static_cast<CLIPFORMAT>(format), bytes);
  return ComPtr<IDataObject>(source.Get());
}

}  // namespace mv

void ReleaseStgMedium(STGMEDIUM* medium) {
  if (medium) *medium = STGMEDIUM{};
}
