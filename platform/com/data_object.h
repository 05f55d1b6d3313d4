// Data objects: what the clipboard and drag and drop carry. A data source
// holds blocks of bytes per clipboard format, either cached when offered or
// rendered on request (delayed rendering); readers ask for a format and get
// the bytes in a storage medium. The bridge to the window system's clipboard
// and drag loop (platform/user) is at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/com/com_stream.h"
#include "platform/user/drag_drop.h"

typedef WORD CLIPFORMAT;

enum DVASPECT : DWORD { DVASPECT_CONTENT = 1, DVASPECT_THUMBNAIL = 2, DVASPECT_ICON = 4, DVASPECT_DOCPRINT = 8 };
enum TYMED : DWORD {
  TYMED_NULL = 0, TYMED_HGLOBAL = 1, TYMED_FILE = 2, TYMED_ISTREAM = 4, TYMED_ISTORAGE = 8,
  TYMED_GDI = 16, TYMED_MFPICT = 32, TYMED_ENHMF = 64
};
enum DATADIR : DWORD { DATADIR_GET = 1, DATADIR_SET = 2 };

struct DVTARGETDEVICE;  // the device a rendering is meant for; never looked into here

// A request: which format, for which aspect and page (-1 all), in which
// media (TYMED_* bits).
struct FORMATETC {
  CLIPFORMAT cfFormat = 0;
  DVTARGETDEVICE* ptd = nullptr;
  DWORD dwAspect = DVASPECT_CONTENT;
  LONG lindex = -1;
  DWORD tymed = TYMED_HGLOBAL;
};

// A medium. Memory blocks (TYMED_HGLOBAL) are byte vectors of ours rather
// than global memory handles; streams are held with a reference. The medium
// owns what it holds: ReleaseStgMedium or its destructor let go.
struct STGMEDIUM {
  DWORD tymed = TYMED_NULL;
  std::shared_ptr<const std::vector<std::uint8_t>> hGlobal;  // TYMED_HGLOBAL
  mv::ComPtr<IStream> pstm;                                  // TYMED_ISTREAM
};
void ReleaseStgMedium(STGMEDIUM* medium);

// {00000103-0000-0000-C000-000000000046}
inline constexpr IID IID_IEnumFORMATETC = {0x00000103, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {0000010E-0000-0000-C000-000000000046}
inline constexpr IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class IEnumFORMATETC : public IUnknown {
 public:
  // S_FALSE (1) when fewer than `count` were left.
  virtual HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumFORMATETC** enumerator) = 0;

 protected:
  ~IEnumFORMATETC() = default;
};

class IDataObject : public IUnknown {
 public:
  // DV_E_FORMATETC for a format not offered, DV_E_TYMED when it is not
  // offered in any of the requested media.
  virtual HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) = 0;
  // NOERROR when GetData would deliver the format, else as GetData fails.
  virtual HRESULT QueryGetData(const FORMATETC* format) = 0;
  // Stores the medium under the format (replacing what was there). With
  // `release` the object takes the medium over, otherwise it copies it.
  virtual HRESULT SetData(const FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
  // Only DATADIR_GET lists formats; DATADIR_SET is E_NOTIMPL.
  virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) = 0;

 protected:
  ~IDataObject() = default;
};

namespace mv {

// Renders the bytes of a delayed format; nothing when it cannot.
using DataRenderer = std::function<std::optional<std::vector<std::uint8_t>>(const FORMATETC& request)>;

// The data source the program fills: formats in the order they are offered,
// each either cached bytes or a renderer called on every request. Offering
// a format again replaces it, keeping its place. Memory blocks are also
// served as streams (TYMED_ISTREAM) when a reader asks for those.
class DataSource final : public RefCounted<IDataObject> {
 public:
  static ComPtr<DataSource> Create();

  void CacheData(CLIPFORMAT format, std::vector<std::uint8_t> bytes, DWORD aspect = DVASPECT_CONTENT);
  void DelayRenderData(CLIPFORMAT format, DataRenderer renderer, DWORD aspect = DVASPECT_CONTENT);
  void Empty();
  std::vector<CLIPFORMAT> Formats() const;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT QueryGetData(const FORMATETC* format) override;
  HRESULT SetData(const FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override;

 private:
  DataSource() = default;
  struct Entry {
    CLIPFORMAT format;
    DWORD aspect;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;  // cached, or null
    DataRenderer renderer;                                   // delayed, when no bytes
  };
  Entry* Find(CLIPFORMAT format, DWORD aspect);
  void Put(Entry entry);

  std::vector<Entry> m_entries;
};

// The bytes of a format as a memory block (reading a stream medium whole);
// nothing when the object does not deliver it.
std::optional<std::vector<std::uint8_t>> GetDataBytes(IDataObject* data, CLIPFORMAT format,
                                                      DWORD aspect = DVASPECT_CONTENT);

// Puts a data object on the clipboard: every format it lists is announced
// for delayed rendering and asked of the object only when someone reads it.
// Null empties the clipboard when our object is on it.
HRESULT OleSetClipboard(IDataObject* data);
// Renders every format onto the clipboard and lets go of the data object,
// so that the data stays after the object (or the program's window) goes.
HRESULT OleFlushClipboard();
// NOERROR when `data` is what OleSetClipboard put on the clipboard, S_FALSE (1) otherwise.
HRESULT OleIsCurrentClipboard(IDataObject* data);
// A data object reading the clipboard's current contents.
HRESULT OleGetClipboard(IDataObject** data);

// Drag and drop of a data object through the window system's drag loop.
// Each format is rendered once when the drag starts; the arguments and the
// result are those of mv::DoDragDrop.
HRESULT DoDataObjectDragDrop(IDataObject* data, DropSource* source, DWORD allowedEffects, DWORD* effect,
                             const RECT* startRect = nullptr);
// A data object over dragged data, for drop targets.
ComPtr<IDataObject> DataObjectFromDragData(const DragData& data);

}  // namespace mv
