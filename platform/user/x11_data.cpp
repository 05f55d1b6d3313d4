// Conversions between the display's data forms and the program's: dropped
// URI lists and the CF_HDROP block, PNG images and CF_DIB bitmaps, and the
// data other programs drag.
#include "platform/user/x11_internal.h"

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/base/utf16.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/metafile_pict.h"

namespace mv::x11_detail {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool PercentDecode(std::string_view in, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out->push_back(in[i]);
      continue;
    }
    if (i + 2 >= in.size()) return false;
    const int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    const char c = static_cast<char>(hi * 16 + lo);
    if (c == 0) return false;  // a name never holds a zero byte
    out->push_back(c);
    i += 2;
  }
  return true;
}

bool IsThisHost(std::string_view host) {
  if (host.empty() || host == "localhost") return true;
  char name[256] = {};
  return gethostname(name, sizeof name - 1) == 0 && host == name;
}

}  // namespace

std::vector<std::string> FilePathsFromUriList(std::string_view list) {
  std::vector<std::string> paths;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find('\n', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view line = list.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    constexpr std::string_view kScheme = "file://";
    if (line.size() <= kScheme.size() || line.substr(0, kScheme.size()) != kScheme) continue;
    std::string_view rest = line.substr(kScheme.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos || !IsThisHost(rest.substr(0, slash))) continue;
    std::string path;
    if (PercentDecode(rest.substr(slash), &path)) paths.push_back(std::move(path));
  }
  return paths;
}

std::vector<std::uint8_t> DropFilesBlock(const std::vector<std::string>& utf8Paths, POINT pt) {
  std::vector<std::uint8_t> out;
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](char16_t c) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  };
  put32(20);
  put32(static_cast<std::uint32_t>(pt.x));
  put32(static_cast<std::uint32_t>(pt.y));
  put32(0);  // client coordinates
  put32(1);  // wide names
  for (const std::string& p : utf8Paths) {
    for (char16_t c : Utf8ToUtf16(p)) put16(c);
    put16(0);
  }
  put16(0);
  return out;
}

namespace {

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

void Put32(std::vector<std::uint8_t>* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

constexpr std::int64_t kMaxSide = 1 << 15;  // refuses absurd images before allocating

}  // namespace

std::optional<std::vector<std::uint8_t>> PngFromDib(const std::vector<std::uint8_t>& dib) {
  // offset size field: 0 4 header size  4 4 width  8 4 height  12 2 planes
  // 14 2 bits per pixel  16 4 compression  (then sizes and palette counts)
  if (dib.size() < 40 || U32(dib, 0) < 40) return std::nullopt;
  const std::int64_t width = static_cast<std::int32_t>(U32(dib, 4));
  const std::int64_t rawHeight = static_cast<std::int32_t>(U32(dib, 8));
  const unsigned bits = dib[14] | (dib[15] << 8);
  const std::uint32_t compression = U32(dib, 16);
  const std::int64_t height = rawHeight < 0 ? -rawHeight : rawHeight;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
  if (!((bits == 24 && compression == 0) || (bits == 32 && (compression == 0 || compression == 3))))
    return std::nullopt;
  std::uint64_t offset = U32(dib, 0);
  if (compression == 3) {
    if (offset + 12 > dib.size()) return std::nullopt;
    // Only the usual masks: red 0xFF0000, green 0xFF00, blue 0xFF.
    if (U32(dib, offset) != 0xFF0000 || U32(dib, offset + 4) != 0xFF00 || U32(dib, offset + 8) != 0xFF)
      return std::nullopt;
    offset += 12;
  }
  const std::uint64_t rowBytes = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
  if (offset + rowBytes * static_cast<std::uint64_t>(height) > dib.size()) return std::nullopt;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  unsigned char* pixels = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned step = bits / 8;
  for (std::int64_t y = 0; y < height; ++y) {
    const std::int64_t srcRow = rawHeight > 0 ? height - 1 - y : y;  // positive height: bottom-up
    const std::uint8_t* src = dib.data() + offset + static_cast<std::uint64_t>(srcRow) * rowBytes;
    auto* dst = reinterpret_cast<std::uint32_t*>(pixels + y * stride);
    for (std::int64_t x = 0; x < width; ++x, src += step)
      dst[x] = 0xFF000000u | (static_cast<std::uint32_t>(src[2]) << 16) | (static_cast<std::uint32_t>(src[1]) << 8) |
               src[0];
  }
  cairo_surface_mark_dirty(surface);
  std::vector<std::uint8_t> png;
  auto write = [](void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  };
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, write, &png);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return std::nullopt;
  return png;
}

std::optional<std::vector<std::uint8_t>> DibFromPng(const std::vector<std::uint8_t>& png) {
  struct Reader {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at;
  } reader{&png, 0};
  auto read = [](void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<Reader*>(closure);
    if (r->bytes->size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
  };
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(read, &reader);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  const bool alpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<std::uint8_t> dib;
  dib.reserve(40 + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  Put32(&dib, 40);
  Put32(&dib, static_cast<std::uint32_t>(width));
  Put32(&dib, static_cast<std::uint32_t>(height));  // bottom-up
  dib.insert(dib.end(), {1, 0, 32, 0});  // planes, bits per pixel
  Put32(&dib, 0);  // BI_RGB
  Put32(&dib, static_cast<std::uint32_t>(width * height * 4));
  for (int i = 0; i < 4; ++i) Put32(&dib, i < 2 ? 3780 : 0);  // 96 dpi; no palette
  for (int y = height - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + y * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = row[x];
      const unsigned a = alpha ? p >> 24 : 255;
      // Cairo keeps colour premultiplied by alpha; bitmaps hold it straight.
      auto straight = [a](unsigned c) { return a ? static_cast<std::uint8_t>(std::min(255u, (c * 255 + a / 2) / a)) : 0; };
      dib.push_back(straight(p & 0xFF));
      dib.push_back(straight((p >> 8) & 0xFF));
      dib.push_back(straight((p >> 16) & 0xFF));
      dib.push_back(static_cast<std::uint8_t>(a));
    }
  }
  cairo_surface_destroy(surface);
  return dib;
}

std::vector<std::uint8_t> UnicodeTextBytes(std::u16string_view text) {
  text = text.substr(0, text.find(u'\0'));
  std::vector<std::uint8_t> out;
  out.reserve(text.size() * 2 + 2);
  for (char16_t c : text) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  out.insert(out.end(), {0, 0});
  return out;
}

std::optional<std::vector<std::uint8_t>> DibFromBmpFile(const std::vector<std::uint8_t>& bmp) {
  constexpr std::size_t kFileHeader = 14, kCoreHeader = 12;
  if (bmp.size() < kFileHeader + kCoreHeader || bmp[0] != 'B' || bmp[1] != 'M') return std::nullopt;
  const std::uint32_t infoSize = U32(bmp, kFileHeader);
  if (infoSize < kCoreHeader || infoSize > bmp.size() - kFileHeader) return std::nullopt;
  return std::vector<std::uint8_t>(bmp.begin() + kFileHeader, bmp.end());
}

std::optional<std::pair<UINT, std::vector<std::uint8_t>>> DragFormatFromType(std::string_view type,
                                                                             const std::vector<std::uint8_t>& bytes) {
  using Converted = std::pair<UINT, std::vector<std::uint8_t>>;
  if (bytes.empty()) return std::nullopt;
  if (type == "image/x-emf") {
    // Checked here, so that a damaged picture leaves the next type its turn.
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    if (emf == nullptr) return std::nullopt;
    DeleteEnhMetaFile(emf);
    return Converted{CF_ENHMETAFILE, bytes};
  }
  if (type == "image/x-wmf") {
    const std::optional<MetafilePictBits> picture = MetafilePictFromWmfFile(bytes);
    if (!picture) return std::nullopt;
    return Converted{CF_METAFILEPICT, WriteMetafilePictBytes(*picture)};
  }
  if (type == "image/png" || type == "image/bmp") {
    std::optional<std::vector<std::uint8_t>> dib = type == "image/png" ? DibFromPng(bytes) : DibFromBmpFile(bytes);
    if (!dib) return std::nullopt;
    return Converted{CF_DIB, std::move(*dib)};
  }
  if (type == "text/rtf") return Converted{RegisterClipboardFormatW(u"Rich Text Format"), bytes};
  if (type == "text/plain;charset=utf-8" || type == "UTF8_STRING" || type == "text/plain") {
    const std::u16string text = Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (text.empty() || text[0] == u'\0') return std::nullopt;
    return Converted{CF_UNICODETEXT, UnicodeTextBytes(text)};
  }
  return std::nullopt;
}

}  // namespace mv::x11_detail
