#include "clipboard_reading.h"

#include <gtest/gtest.h>

#include "platform/com/data_object.h"

namespace apptest {

std::vector<UINT> ClipboardFormats() {
  std::vector<UINT> order;
  mv::ComPtr<IDataObject> data;
  if (mv::OleGetClipboard(data.Put()) != S_OK) return order;
  mv::ComPtr<IEnumFORMATETC> formats;
  if (data->EnumFormatEtc(DATADIR_GET, formats.Put()) != S_OK) return order;
  FORMATETC format{};
  while (formats->Next(1, &format, nullptr) == S_OK) order.push_back(format.cfFormat);
  return order;
}

std::vector<std::uint8_t> ClipboardBytes(UINT format) {
  mv::ComPtr<IDataObject> data;
  if (mv::OleGetClipboard(data.Put()) != S_OK) return {};
  std::optional<std::vector<std::uint8_t>> bytes = mv::GetDataBytes(data.Get(), static_cast<CLIPFORMAT>(format));
  return bytes ? *bytes : std::vector<std::uint8_t>{};
}

}  // namespace apptest
