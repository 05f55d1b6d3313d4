#include "model/pictures/embedded_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/base/byte_stream.h"
#include "platform/base/utf16.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"

namespace mv {
namespace {

constexpr int kIconWidth = 32, kIconHeight = 40, kFold = 10, kLabelGap = 4, kMargin = 4;

std::vector<std::uint8_t> BytesOf(HENHMETAFILE emf) {
  std::vector<std::uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  if (!bytes.empty() && GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data()) != bytes.size())
    bytes.clear();
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> PackageIconPicture(const std::u16string& name) {
  HDC screen = CreateCompatibleDC(nullptr);
  const int dpi = std::max(1, GetDeviceCaps(screen, LOGPIXELSX));
  HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
  HGDIOBJ oldFont = SelectObject(screen, font);
  SIZE label{};
  GetTextExtentPoint32W(screen, name.c_str(), static_cast<int>(name.size()), &label);
  SelectObject(screen, oldFont);
  DeleteDC(screen);
  const int width = std::max<int>(kIconWidth, label.cx) + 2 * kMargin;
  const int height = kMargin + kIconHeight + kLabelGap + label.cy + kMargin;
  // The frame in hundredths of a millimetre, from the screen's pixels.
  const RECT frame{0, 0, width * 2540 / dpi, height * 2540 / dpi};
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, u"Package");
  if (!dc) return {};
  const int left = (width - kIconWidth) / 2, top = kMargin;
  // A sheet with its top-right corner folded down.
  const POINT sheet[] = {{left, top},
                         {left + kIconWidth - kFold, top},
                         {left + kIconWidth, top + kFold},
                         {left + kIconWidth, top + kIconHeight},
                         {left, top + kIconHeight}};
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  Polygon(dc, sheet, 5);
  const POINT fold[] = {{left + kIconWidth - kFold, top}, {left + kIconWidth - kFold, top + kFold}, {left + kIconWidth, top + kFold}};
  Polyline(dc, fold, 3);
  for (int line = 0; line < 4; ++line) {
    const int y = top + kFold + 6 + line * 6;
    MoveToEx(dc, left + 6, y, nullptr);
    LineTo(dc, left + kIconWidth - 6, y);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutW(dc, (width - label.cx) / 2, top + kIconHeight + kLabelGap, name.c_str(), static_cast<int>(name.size()));
  SelectObject(dc, oldFont);
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  if (!emf) return {};
  std::vector<std::uint8_t> bytes = BytesOf(emf);
  DeleteEnhMetaFile(emf);
  return bytes;
}

Result<EmbeddedFile> EmbedFile(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return Error{"the file cannot be read: " + error.message()};
  if (size > kMaxEmbeddedFileBytes)
    return Error{"the file is larger than " + std::to_string(kMaxEmbeddedFileBytes >> 20) + " MB"};
  Result<std::vector<std::uint8_t>> bytes = ReadFileBytes(path);
  if (!bytes) return bytes.error();
  EmbeddedFile file;
  file.className = kPackageClassName;
  const std::u16string name = Utf8ToUtf16(std::filesystem::path(path).filename().string());
  const auto units = static_cast<std::uint32_t>(name.size());
  for (int shift = 0; shift < 32; shift += 8) file.data.push_back(static_cast<std::uint8_t>(units >> shift));
  for (char16_t c : name) {
    file.data.push_back(static_cast<std::uint8_t>(c & 0xFF));
    file.data.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  file.data.insert(file.data.end(), bytes->begin(), bytes->end());
  // A metafile is its own picture; anything else shows as an icon.
  if (HENHMETAFILE own = SetEnhMetaFileBits(static_cast<UINT>(bytes->size()), bytes->data())) {
    DeleteEnhMetaFile(own);
    file.picture = std::move(*bytes);
  } else {
    file.picture = PackageIconPicture(name);
  }
  if (file.picture.empty()) return Error{"no picture could be made for the file"};
  return file;
}

}  // namespace mv
