#include "uiframework/mvs_image_strip.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/afx/afx_exception.h"
#include "platform/afx/afx_message_box.h"
#include "platform/afx/afx_win_app.h"
#include "platform/afx/afx_wnd.h"
#include "platform/afx/afx_resource.h"
#include "platform/base/utf16.h"
#include "platform/gdi/dib32.h"
#include "platform/gdiplus/image_codecs.h"
#include "platform/user/clipboard.h"
#include "uiframework/mvs_ui_data.h"

IMPLEMENT_DYNAMIC(CMVSImageStrip, CObject)

namespace {

// Colour work surfaces are 32-bit DIB sections: a bitmap compatible with a
// fresh memory context would be monochrome.

// The shared source and mask contexts of every strip; a pass selects one
// strip's bitmap at a time.
HDC g_sourceDC = nullptr;
HDC g_maskDC = nullptr;

void EnsureSharedDCs() {
  if (!g_sourceDC) g_sourceDC = CreateCompatibleDC(nullptr);
  if (!g_maskDC) g_maskDC = CreateCompatibleDC(nullptr);
  if (!g_sourceDC || !g_maskDC) AfxThrowResourceException();
}

struct StandardColor {
  COLORREF standard;
  int system;
};
constexpr StandardColor kStandardColors[] = {
    {RGB(0x00, 0x00, 0x00), COLOR_BTNTEXT},
    {RGB(0x80, 0x80, 0x80), COLOR_BTNSHADOW},
    {RGB(0xC0, 0xC0, 0xC0), COLOR_BTNFACE},
    {RGB(0xFF, 0xFF, 0xFF), COLOR_BTNHIGHLIGHT},
};

COLORREF SwapRedBlue(COLORREF c) { return RGB(GetBValue(c), GetGValue(c), GetRValue(c)); }

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) return {0, 0};
  return {info.bmWidth, info.bmHeight};
}

HBITMAP DecodeToDib(std::span<const std::uint8_t> bytes) {
  GpBitmap* image = nullptr;
  if (mv::DecodeImage(bytes, &image) != Gdiplus::Ok || !image) return nullptr;
  UINT width = 0, height = 0;
  GpImage* asImage = reinterpret_cast<GpImage*>(image);  // a bitmap is an image in the flat interface
  GdipGetImageWidth(asImage, &width);
  GdipGetImageHeight(asImage, &height);
  HBITMAP result = nullptr;
  std::uint8_t* bits = nullptr;
  const GpRect rect{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
  Gdiplus::BitmapData data{};
  if (width && height &&
      GdipBitmapLockBits(image, &rect, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) ==
          Gdiplus::Ok) {
    result = mv::CreateTopDownDib32(static_cast<int>(width), static_cast<int>(height), &bits);
    if (result) {
      for (UINT y = 0; y < height; ++y) {
        const auto* src = static_cast<const std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride;
        std::uint8_t* dst = bits + static_cast<std::size_t>(y) * width * 4;
        for (UINT x = 0; x < width * 4; x += 4) {
          // Resource images are opaque: keep the colour, drop the alpha.
          dst[x] = src[x];
          dst[x + 1] = src[x + 1];
          dst[x + 2] = src[x + 2];
          dst[x + 3] = 0;
        }
      }
    }
    GdipBitmapUnlockBits(image, &data);
  }
  GdipDisposeImage(asImage);
  return result;
}

std::filesystem::path ProgramFolder() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

void PutLE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

COLORREF StandardToSystemColor(COLORREF color, BOOL rgbQuad) {
  const COLORREF plain = rgbQuad ? SwapRedBlue(color) : color;
  for (const StandardColor& row : kStandardColors) {
    if (row.standard == plain) {
      const COLORREF system = GetSysColor(row.system);
      return rgbQuad ? SwapRedBlue(system) : system;
    }
  }
  return color;
}

COLORREF SystemToStandardColor(COLORREF color, BOOL rgbQuad) {
  const COLORREF plain = rgbQuad ? SwapRedBlue(color) : color;
  for (const StandardColor& row : kStandardColors) {
    if (GetSysColor(row.system) == plain) return rgbQuad ? SwapRedBlue(row.standard) : row.standard;
  }
  return color;
}

namespace mv {

HBITMAP LoadBitmapResource(UINT id) {
  const ImageResource* image = FindImageResource(ImageResource::Kind::kBitmap, id);
  return image ? DecodeToDib(image->png) : nullptr;
}

HBITMAP LoadBitmapFile(const char16_t* path) {
  // Paths come from settings and plug-in descriptions: a folder opens but
  // fails to read, a pipe or device may never end. Only regular files are
  // read, through istream::read, which reports a failed read as a state
  // instead of the exception the stream buffer throws.
  const std::filesystem::path file(Utf16ToUtf8(path));
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return nullptr;
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  std::vector<std::uint8_t> bytes;
  char buffer[16384];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
  if (in.bad()) return nullptr;
  return DecodeToDib(bytes);
}

std::vector<std::uint8_t> PackedDibFromBitmap(HBITMAP bitmap) {
  const SIZE size = BitmapSize(bitmap);
  if (size.cx <= 0 || size.cy <= 0) return {};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = size.cy;  // bottom-up, as other programs expect
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const std::uint32_t imageBytes = static_cast<std::uint32_t>(size.cx) * static_cast<std::uint32_t>(size.cy) * 4;
  std::vector<std::uint8_t> pixels(imageBytes);
  HDC dc = CreateCompatibleDC(nullptr);
  const int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(size.cy), pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (lines != size.cy) return {};
  std::vector<std::uint8_t> dib;
  dib.reserve(40 + pixels.size());
  PutLE(dib, 40, 4);
  PutLE(dib, static_cast<std::uint32_t>(size.cx), 4);
  PutLE(dib, static_cast<std::uint32_t>(size.cy), 4);
  PutLE(dib, 1, 2);
  PutLE(dib, 32, 2);
  PutLE(dib, BI_RGB, 4);
  PutLE(dib, imageBytes, 4);
  for (int i = 0; i < 4; ++i) PutLE(dib, 0, 4);
  // Our bitmaps keep no alpha; readers of a 32-bit picture may honour it.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0xFF;
  dib.insert(dib.end(), pixels.begin(), pixels.end());
  return dib;
}

HBITMAP BitmapFromPackedDib(std::span<const std::uint8_t> dib) {
  const auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(dib[at]) | static_cast<std::uint32_t>(dib[at + 1]) << 8 |
           static_cast<std::uint32_t>(dib[at + 2]) << 16 | static_cast<std::uint32_t>(dib[at + 3]) << 24;
  };
  if (dib.size() < 40) return nullptr;
  const std::uint32_t headerSize = u32(0);
  if (headerSize < 40 || headerSize > dib.size()) return nullptr;
  const auto width = static_cast<std::int32_t>(u32(4)), height = static_cast<std::int32_t>(u32(8));
  const unsigned bitCount = dib[14] | dib[15] << 8;
  const std::uint32_t compression = u32(16);
  constexpr std::int32_t kMaxSide = 32768;
  if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide) return nullptr;
  std::size_t pixelsAt = headerSize;
  if (bitCount == 32 && compression == BI_BITFIELDS) {
    // The masks follow a plain 40-byte header (longer headers hold them);
    // only the usual order decodes.
    if (dib.size() < 52) return nullptr;
    if (headerSize == 40) pixelsAt = 52;
    if (u32(40) != 0x00FF0000 || u32(44) != 0x0000FF00 || u32(48) != 0x000000FF) return nullptr;
  } else if (compression != BI_RGB || (bitCount != 24 && bitCount != 32)) {
    return nullptr;
  }
  const int rows = height < 0 ? -height : height;
  const std::size_t stride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
  if (pixelsAt > dib.size() || (dib.size() - pixelsAt) / stride < static_cast<std::size_t>(rows)) return nullptr;
  std::uint8_t* bits = nullptr;
  HBITMAP bitmap = CreateTopDownDib32(width, rows, &bits);
  if (!bitmap) return nullptr;
  const std::size_t step = bitCount / 8;
  for (int y = 0; y < rows; ++y) {
    const std::uint8_t* src = dib.data() + pixelsAt + stride * static_cast<std::size_t>(height < 0 ? y : rows - 1 - y);
    std::uint8_t* dst = bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
    for (int x = 0; x < width; ++x, src += step, dst += 4) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      dst[3] = 0;
    }
  }
  return bitmap;
}

bool PutBitmapOnClipboard(HBITMAP bitmap, HWND owner) {
  std::vector<std::uint8_t> dib = PackedDibFromBitmap(bitmap);
  if (dib.empty() || !OpenClipboard(owner)) return false;
  const bool put = EmptyClipboard() && SetClipboardBytes(CF_DIB, std::move(dib));
  CloseClipboard();
  return put;
}

HBITMAP BitmapFromClipboard(HWND owner) {
  if (!OpenClipboard(owner)) return nullptr;
  const std::optional<std::vector<std::uint8_t>> dib = GetClipboardBytes(CF_DIB);
  CloseClipboard();
  return dib ? BitmapFromPackedDib(*dib) : nullptr;
}

bool WriteBitmapFile(HBITMAP bitmap, const char16_t* path) {
  const std::vector<std::uint8_t> dib = PackedDibFromBitmap(bitmap);
  if (dib.empty()) return false;
  std::vector<std::uint8_t> file;
  constexpr std::uint32_t kFileHeader = 14;
  PutLE(file, 0x4D42, 2);
  PutLE(file, static_cast<std::uint32_t>(kFileHeader + dib.size()), 4);
  PutLE(file, 0, 4);
  PutLE(file, kFileHeader + 40, 4);
  file.insert(file.end(), dib.begin(), dib.end());

  // Written beside the target and renamed over it, so a failed write never
  // leaves half a strip in place of the user's images.
  const std::filesystem::path target(Utf16ToUtf8(path));
  std::filesystem::path temp = target;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out.flush()) {
      out.close();
      std::filesystem::remove(temp);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temp, target, error);
  if (error) std::filesystem::remove(temp, error);
  return !error;
}

}  // namespace mv

MVSToolbarImageMaps& MVSToolbarImageMaps::Instance() {
  static MVSToolbarImageMaps maps;
  return maps;
}

CMVSImageStrip::CMVSImageStrip() { EnsureSharedDCs(); }

CMVSImageStrip::~CMVSImageStrip() {
  if (m_workDC) {
    SelectObject(m_workDC, m_previousWorkBitmap);
    DeleteDC(m_workDC);
  }
  if (m_workBitmap) DeleteObject(m_workBitmap);
  FreeBitmap();
}

void CMVSImageStrip::FreeBitmap() {
  if (m_bitmap && !m_borrowed) DeleteObject(m_bitmap);
  m_bitmap = nullptr;
}

int CMVSImageStrip::UpdateCount() {
  const SIZE size = BitmapSize(m_bitmap);
  m_count = (m_bitmap && m_imageWidth > 0) ? size.cx / m_imageWidth : 0;
  return m_count;
}

int CMVSImageStrip::GetResourceOffset(UINT id) const {
  const auto it = m_resourceFirstIndex.find(id);
  return it == m_resourceFirstIndex.end() ? -1 : it->second;
}

BOOL CMVSImageStrip::Load(UINT id, HINSTANCE instance, BOOL append) {
  if (m_borrowed) return FALSE;
  if (!append) {
    FreeBitmap();
    m_appendedResources.clear();
    m_resourceFirstIndex.clear();
  } else {
    for (UINT known : m_appendedResources) {
      if (known == id) return TRUE;
    }
  }
  m_resourceInstance = instance;
  HBITMAP loaded = mv::LoadBitmapResource(id);
  if (!loaded) {
    UpdateCount();
    return FALSE;
  }
  // Loaded bitmaps are 32-bit: the system's 3-D colour mapping of palette
  // bitmaps does not apply, so the standard greys are mapped here.
  if (append) {
    const int first = UpdateCount();
    CMVSImageStrip scratch;
    scratch.m_bitmap = loaded;
    scratch.MapStandardColors(FALSE);
    loaded = scratch.m_bitmap;
    scratch.m_bitmap = nullptr;
    m_resourceFirstIndex[id] = first;
    AddImages(loaded);
    DeleteObject(loaded);
    m_appendedResources.push_back(id);
  } else {
    m_bitmap = loaded;
    MapStandardColors(FALSE);
  }
  UpdateCount();
  return TRUE;
}

BOOL CMVSImageStrip::LoadFromFile(const char16_t* path) {
  if (m_borrowed || !path) return FALSE;
  FreeBitmap();
  std::u16string resolved(path);
  if (resolved.find_first_of(u"\\/:") == std::u16string::npos) {
    resolved = mv::Utf8ToUtf16((ProgramFolder() / mv::Utf16ToUtf8(resolved)).string());
  }
  m_bitmap = mv::LoadBitmapFile(resolved.c_str());
  if (!m_bitmap) {
    UpdateCount();
    return FALSE;
  }
  m_fromFile = TRUE;
  m_filePath = resolved;
  m_readOnly = access(mv::Utf16ToUtf8(resolved).c_str(), W_OK) != 0 ? TRUE : FALSE;
  MapStandardColors(FALSE);
  UpdateCount();
  return TRUE;
}

BOOL CMVSImageStrip::Save(const char16_t* path) {
  if (!m_fromFile || !m_bitmap || m_readOnly) return FALSE;
  const CString target = path ? CString(path) : m_filePath;
  if (!m_modified && target == m_filePath) return TRUE;
  // The file holds the standard greys whatever the current system colours.
  HDC dc = CreateCompatibleDC(nullptr);
  const SIZE size = BitmapSize(m_bitmap);
  HBITMAP copy = mv::CreateTopDownDib32(size.cx, size.cy);
  HGDIOBJ old = SelectObject(dc, copy);
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSource = SelectObject(source, m_bitmap);
  BitBlt(dc, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) {
      const COLORREF pixel = GetPixel(dc, x, y);
      const COLORREF standard = SystemToStandardColor(pixel);
      if (standard != pixel) SetPixelV(dc, x, y, standard);
    }
  }
  SelectObject(source, oldSource);
  DeleteDC(source);
  SelectObject(dc, old);
  DeleteDC(dc);
  const bool written = mv::WriteBitmapFile(copy, target);
  DeleteObject(copy);
  if (!written) return FALSE;
  m_modified = FALSE;
  return TRUE;
}

int CMVSImageStrip::AddImages(HBITMAP bitmap) {
  if (m_borrowed || !bitmap) return -1;
  const SIZE oldSize = BitmapSize(m_bitmap);
  const SIZE addSize = BitmapSize(bitmap);
  const int height = m_bitmap ? oldSize.cy : addSize.cy;
  HDC target = CreateCompatibleDC(nullptr);
  HBITMAP combined = mv::CreateTopDownDib32(oldSize.cx + addSize.cx, height);
  if (!combined) {
    DeleteDC(target);
    return -1;
  }
  HGDIOBJ oldTarget = SelectObject(target, combined);
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSource = nullptr;
  if (m_bitmap) {
    oldSource = SelectObject(source, m_bitmap);
    BitBlt(target, 0, 0, oldSize.cx, oldSize.cy, source, 0, 0, SRCCOPY);
    SelectObject(source, bitmap);
  } else {
    oldSource = SelectObject(source, bitmap);
  }
  BitBlt(target, oldSize.cx, 0, addSize.cx, addSize.cy, source, 0, 0, SRCCOPY);
  SelectObject(source, oldSource);
  DeleteDC(source);
  SelectObject(target, oldTarget);
  DeleteDC(target);
  FreeBitmap();
  m_bitmap = combined;
  m_modified = TRUE;
  return UpdateCount() - 1;
}

BOOL CMVSImageStrip::ReplaceImage(int index, HBITMAP bitmap) {
  if (!m_fromFile || m_borrowed || !m_bitmap || !bitmap || index < 0 || index >= m_count) return FALSE;
  HDC target = CreateCompatibleDC(nullptr);
  HGDIOBJ oldTarget = SelectObject(target, m_bitmap);
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSource = SelectObject(source, bitmap);
  BitBlt(target, index * m_imageWidth, 0, m_imageWidth, m_imageHeight, source, 0, 0, SRCCOPY);
  SelectObject(source, oldSource);
  SelectObject(target, oldTarget);
  DeleteDC(source);
  DeleteDC(target);
  m_modified = TRUE;
  return TRUE;
}

void CMVSImageStrip::Clear() {
  if (m_borrowed) return;
  m_resourceInstance = nullptr;
  FreeBitmap();
  m_appendedResources.clear();
  m_resourceFirstIndex.clear();
  m_filePath.Empty();
  m_fromFile = FALSE;
  m_count = 0;
  m_modified = FALSE;
}

void CMVSImageStrip::MakeBorrowedCopy(CMVSImageStrip& target) const {
  target.Clear();
  target.m_borrowed = TRUE;
  target.m_readOnly = TRUE;
  target.m_imageWidth = m_imageWidth;
  target.m_imageHeight = m_imageHeight;
  target.m_drawWidth = m_drawWidth;
  target.m_drawHeight = m_drawHeight;
  target.m_bitmap = m_bitmap;
  target.m_fromFile = m_fromFile;
  target.m_count = m_count;
}

BOOL CMVSImageStrip::MapStandardColors(BOOL swapRedBlue) {
  if (!m_bitmap) return FALSE;
  const SIZE size = BitmapSize(m_bitmap);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP copy = mv::CreateTopDownDib32(size.cx, size.cy);
  if (!copy) {
    DeleteDC(dc);
    return FALSE;
  }
  HGDIOBJ old = SelectObject(dc, copy);
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSource = SelectObject(source, m_bitmap);
  BitBlt(dc, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
  SelectObject(source, oldSource);
  DeleteDC(source);
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) {
      const COLORREF pixel = GetPixel(dc, x, y);
      COLORREF mapped = StandardToSystemColor(pixel);
      if (mapped != pixel) {
        if (swapRedBlue) mapped = SwapRedBlue(mapped);
        SetPixelV(dc, x, y, mapped);
      }
    }
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  if (!m_borrowed) DeleteObject(m_bitmap);
  m_bitmap = copy;
  return TRUE;
}

void CMVSImageStrip::OnSysColorChange() {
  if (m_borrowed) return;
  if (m_bitmap) {
    if (m_fromFile) {
      const CString path = m_filePath;
      LoadFromFile(path);
    } else if (!m_appendedResources.empty()) {
      FreeBitmap();
      const std::vector<UINT> ids = m_appendedResources;
      m_appendedResources.clear();
      m_resourceFirstIndex.clear();
      for (UINT id : ids) Load(id, m_resourceInstance, TRUE);
    }
  }
  UpdateCount();
}

BOOL CMVSImageStrip::PrepareDraw(MVSImageDrawState& state, int drawWidth, int drawHeight) {
  if (!m_bitmap) return FALSE;
  state = MVSImageDrawState{};
  state.previousSource = SelectObject(g_sourceDC, m_bitmap);
  state.mask = CreateBitmap(m_imageWidth + 2, m_imageHeight + 2, 1, 1, nullptr);
  state.previousMask = state.mask ? SelectObject(g_maskDC, state.mask) : nullptr;
  if (!state.previousSource || !state.mask || !state.previousMask) {
    if (state.previousSource) SelectObject(g_sourceDC, state.previousSource);
    if (state.mask) DeleteObject(state.mask);
    state = MVSImageDrawState{};
    return FALSE;
  }
  if (drawWidth > 0 && drawHeight > 0) {
    m_drawWidth = drawWidth;
    m_drawHeight = drawHeight;
  } else {
    m_drawWidth = m_imageWidth;
    m_drawHeight = m_imageHeight;
  }
  m_scaled = (m_drawWidth != m_imageWidth || m_drawHeight != m_imageHeight) ? TRUE : FALSE;
  if (m_scaled || m_transparentColor != static_cast<COLORREF>(-1)) {
    m_workDC = CreateCompatibleDC(nullptr);
    m_workBitmap = mv::CreateTopDownDib32(m_imageWidth + 2, m_imageHeight + 2);
    m_previousWorkBitmap = SelectObject(m_workDC, m_workBitmap);
  }
  return TRUE;
}

BOOL CMVSImageStrip::EndDraw(MVSImageDrawState& state) {
  if (state.previousSource) SelectObject(g_sourceDC, state.previousSource);
  if (state.previousMask) SelectObject(g_maskDC, state.previousMask);
  if (state.mask) DeleteObject(state.mask);
  state = MVSImageDrawState{};
  m_drawWidth = m_drawHeight = 0;
  if (m_workDC) {
    SelectObject(m_workDC, m_previousWorkBitmap);
    DeleteDC(m_workDC);
    m_workDC = nullptr;
  }
  if (m_workBitmap) {
    DeleteObject(m_workBitmap);
    m_workBitmap = nullptr;
  }
  const BOOL scaled = m_scaled;
  m_scaled = FALSE;
  return scaled;
}

BOOL CMVSImageStrip::CopyImageToClipboard(int index) {
  constexpr UINT kCannotCopy = 16010, kInternalError = 16008;
  const auto tell = [](UINT id, const char16_t* fallback) {
    CString text;
    if (!text.LoadString(id)) text = fallback;
    AfxMessageBox(text, MB_OK);
  };
  try {
    if (index < 0 || index >= m_count) {
      tell(kCannotCopy, u"The image cannot be copied to the clipboard.");
      return FALSE;
    }
    HBITMAP bitmap = mv::CreateTopDownDib32(m_imageWidth, m_imageHeight);
    bool copied = false;
    if (bitmap) {
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, bitmap);
      // Transparent pixels show the face a button would show them on.
      RECT all{0, 0, m_imageWidth, m_imageHeight};
      FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
      MVSImageDrawState state;
      const BOOL drawn = PrepareDraw(state) && Draw(dc, 0, 0, index);
      EndDraw(state);
      SelectObject(dc, old);
      DeleteDC(dc);
      HWND owner = AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr;
      copied = drawn && mv::PutBitmapOnClipboard(bitmap, owner);
      DeleteObject(bitmap);
    }
    if (!copied) tell(kCannotCopy, u"The image cannot be copied to the clipboard.");
    return copied ? TRUE : FALSE;
  } catch (const CException&) {
    tell(kInternalError, u"Internal error of the toolbar framework.");
    return FALSE;
  }
}

void CMVSImageStrip::CreateMask(int index, BOOL highlight, BOOL shift) {
  const MVSUiData& ui = MVSUiData::Instance();
  PatBlt(g_maskDC, 0, 0, m_imageWidth + 2, m_imageHeight + 2, WHITENESS);
  const COLORREF oldBk = SetBkColor(g_sourceDC, ui.buttonFaceColor);
  BitBlt(g_maskDC, 0, 0, m_imageWidth, m_imageHeight, g_sourceDC, index * m_imageWidth, 0, SRCCOPY);
  if (highlight) {
    SetBkColor(g_sourceDC, ui.buttonHighlightColor);
    BitBlt(g_maskDC, 0, 0, m_imageWidth, m_imageHeight, g_sourceDC, index * m_imageWidth, 0, SRCPAINT);
  }
  SetBkColor(g_sourceDC, oldBk);
  if (shift) BitBlt(g_maskDC, 1, 1, m_imageWidth + 1, m_imageHeight + 1, g_maskDC, 0, 0, SRCAND);
}

BOOL CMVSImageStrip::Draw(HDC dc, int x, int y, int index, BOOL light, BOOL disabled, BOOL indeterminate) {
  if (index < 0 || index >= m_count || !dc) return FALSE;
  if (m_scaled) light = indeterminate = FALSE;
  const MVSUiData& ui = MVSUiData::Instance();
  HDC target = dc;
  int tx = x, ty = y;
  if (m_workDC) {
    target = m_workDC;
    tx = ty = 0;
    const RECT area{0, 0, m_imageWidth, m_imageHeight};
    FillRect(m_workDC, &area, ui.buttonFaceBrush);
  }
  if (!light && !disabled) {
    BitBlt(target, tx, ty, m_imageWidth, m_imageHeight, g_sourceDC, index * m_imageWidth, 0, SRCCOPY);
  } else {
    const COLORREF oldText = SetTextColor(target, RGB(0, 0, 0));
    const COLORREF oldBk = SetBkColor(target, RGB(255, 255, 255));
    constexpr DWORD kPSDPxax = 0xB8074A;  // brush where the mask is black
    constexpr DWORD kDSPDxax = 0xE20746;  // brush where the mask is white
    HGDIOBJ oldBrush = nullptr;
    if (disabled || (light && indeterminate)) {
      CreateMask(index, TRUE, FALSE);
      if (disabled) {
        oldBrush = SelectObject(target, ui.highlightSysBrush);
        BitBlt(target, tx + 1, ty + 1, m_imageWidth + 2, m_imageHeight + 2, g_maskDC, 0, 0, kPSDPxax);
        SelectObject(target, ui.shadowSysBrush);
      } else {
        oldBrush = SelectObject(target, ui.shadowSysBrush);
      }
      BitBlt(target, tx, ty, m_imageWidth + 2, m_imageHeight + 2, g_maskDC, 0, 0, kPSDPxax);
    }
    if (light || indeterminate) {
      HGDIOBJ previous = SelectObject(target, ui.checkedBrush);
      if (!oldBrush) oldBrush = previous;
      CreateMask(index, indeterminate ? FALSE : TRUE, disabled);
      BitBlt(target, tx, ty, m_imageWidth, m_imageHeight, g_maskDC, 0, 0, kDSPDxax);
    }
    if (oldBrush) SelectObject(target, oldBrush);
    SetTextColor(target, oldText);
    SetBkColor(target, oldBk);
  }

  if (m_transparentColor != static_cast<COLORREF>(-1) && m_workDC) {
    HDC copyDC = CreateCompatibleDC(nullptr);
    HBITMAP copy = mv::CreateTopDownDib32(m_drawWidth, m_drawHeight);
    HGDIOBJ oldCopy = SelectObject(copyDC, copy);
    if (m_scaled) {
      StretchBlt(copyDC, 0, 0, m_drawWidth, m_drawHeight, m_workDC, 0, 0, m_imageWidth, m_imageHeight, SRCCOPY);
    } else {
      BitBlt(copyDC, 0, 0, m_drawWidth, m_drawHeight, m_workDC, 0, 0, SRCCOPY);
    }
    HDC maskDC = CreateCompatibleDC(nullptr);
    HBITMAP mask = CreateBitmap(m_drawWidth, m_drawHeight, 1, 1, nullptr);
    HGDIOBJ oldMask = SelectObject(maskDC, mask);
    SetBkColor(copyDC, m_transparentColor);
    BitBlt(maskDC, 0, 0, m_drawWidth, m_drawHeight, copyDC, 0, 0, SRCCOPY);
    SetTextColor(copyDC, RGB(255, 255, 255));
    SetBkColor(copyDC, RGB(0, 0, 0));
    BitBlt(copyDC, 0, 0, m_drawWidth, m_drawHeight, maskDC, 0, 0, SRCAND);
    const COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    BitBlt(dc, x, y, m_drawWidth, m_drawHeight, maskDC, 0, 0, SRCAND);
    BitBlt(dc, x, y, m_drawWidth, m_drawHeight, copyDC, 0, 0, SRCPAINT);
    SetBkColor(dc, oldBk);
    SetTextColor(dc, oldText);
    SelectObject(maskDC, oldMask);
    DeleteObject(mask);
    DeleteDC(maskDC);
    SelectObject(copyDC, oldCopy);
    DeleteObject(copy);
    DeleteDC(copyDC);
  } else if (m_scaled && m_workDC) {
    StretchBlt(dc, x, y, m_drawWidth, m_drawHeight, m_workDC, 0, 0, m_imageWidth, m_imageHeight, SRCCOPY);
  }
  return TRUE;
}
