// Image strips: equal-sized toolbar and menu images side by side in one
// bitmap, addressed by index, drawn in normal, light (checked), disabled
// (embossed) or indeterminate form; and the process-wide maps that bind
// each command to its standard or user image.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "platform/afx/afx_object.h"
#include "platform/afx/afx_string.h"
#include "platform/afx/afx_types.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user_types.h"

// What a drawing pass selected into the shared DCs, to be restored by EndDraw.
struct MVSImageDrawState {
  HBITMAP mask = nullptr;           // monochrome, (image width + 2) x (image height + 2)
  HGDIOBJ previousMask = nullptr;   // bitmap the mask DC held before
  HGDIOBJ previousSource = nullptr; // bitmap the source DC held before
};

class CMVSImageStrip : public CObject {
  DECLARE_DYNAMIC(CMVSImageStrip)

 public:
  CMVSImageStrip();
  ~CMVSImageStrip() override;
  CMVSImageStrip(const CMVSImageStrip&) = delete;
  CMVSImageStrip& operator=(const CMVSImageStrip&) = delete;

  // Loads bitmap resource `id` (instance is unused: resources are the
  // program's). With append, adds its images after the current ones, once
  // per id.
  BOOL Load(UINT id, HINSTANCE instance = nullptr, BOOL append = FALSE);
  // A BMP or PNG file; a bare file name is taken from the program's folder.
  BOOL LoadFromFile(const char16_t* path);
  // Writes a strip loaded from a file back as a BMP (to `path`, or its own file).
  BOOL Save(const char16_t* path = nullptr);
  // Appends the bitmap's images; the index of the last image, or -1.
  int AddImages(HBITMAP bitmap);
  BOOL ReplaceImage(int index, HBITMAP bitmap);
  void Clear();
  // Makes `target` a read-only view of this strip's bitmap.
  void MakeBorrowedCopy(CMVSImageStrip& target) const;
  int UpdateCount();
  int GetCount() const { return m_count; }

  // A drawing pass: images are drawn only between these two. Draw sizes of
  // 0 mean the image size. EndDraw answers whether the pass was scaled.
  BOOL PrepareDraw(MVSImageDrawState& state, int drawWidth = 0, int drawHeight = 0);
  BOOL EndDraw(MVSImageDrawState& state);
  // The image in its normal form, on the button face, put on the clipboard
  // for the application's main window. A failure is told in a message box.
  BOOL CopyImageToClipboard(int index);
  BOOL Draw(HDC dc, int x, int y, int index, BOOL light = FALSE, BOOL disabled = FALSE,
            BOOL indeterminate = FALSE);

  void OnSysColorChange();
  // Replaces the standard greys of resource images by the current system colours.
  BOOL MapStandardColors(BOOL swapRedBlue = FALSE);

  void SetImageSize(SIZE size) { m_imageWidth = size.cx; m_imageHeight = size.cy; UpdateCount(); }
  SIZE GetImageSize() const { return {m_imageWidth, m_imageHeight}; }
  SIZE GetDrawSize() const { return {m_drawWidth, m_drawHeight}; }
  void SetTransparentColor(COLORREF color) { m_transparentColor = color; }
  COLORREF GetTransparentColor() const { return m_transparentColor; }
  HBITMAP GetBitmap() const { return m_bitmap; }
  BOOL IsReadOnly() const { return m_readOnly; }
  BOOL IsModified() const { return m_modified; }
  BOOL IsBorrowed() const { return m_borrowed; }
  // Index of the first image of an appended resource; -1 when not appended.
  int GetResourceOffset(UINT id) const;

 private:
  void CreateMask(int index, BOOL highlight, BOOL shift);
  void FreeBitmap();

  int m_imageWidth = 16;
  int m_imageHeight = 15;
  int m_drawWidth = 0;
  int m_drawHeight = 0;
  HBITMAP m_bitmap = nullptr;
  HINSTANCE m_resourceInstance = nullptr;
  BOOL m_fromFile = FALSE;
  CString m_filePath;
  BOOL m_modified = FALSE;
  int m_count = 0;
  std::vector<UINT> m_appendedResources;
  std::map<UINT, int> m_resourceFirstIndex;
  BOOL m_scaled = FALSE;
  HDC m_workDC = nullptr;          // scaled or transparent passes draw here first
  HBITMAP m_workBitmap = nullptr;
  HGDIOBJ m_previousWorkBitmap = nullptr;
  COLORREF m_transparentColor = static_cast<COLORREF>(-1);
  BOOL m_readOnly = FALSE;
  BOOL m_borrowed = FALSE;
};

// Colour helpers over the table of standard resource greys. With rgbQuad the
// colour is in RGBQUAD order (blue in the low byte).
COLORREF StandardToSystemColor(COLORREF color, BOOL rgbQuad = FALSE);
COLORREF SystemToStandardColor(COLORREF color, BOOL rgbQuad = FALSE);

namespace mv {
// A bitmap resource (PNG) decoded into a 32-bit DIB section; null when absent.
HBITMAP LoadBitmapResource(UINT id);
// A BMP or PNG file decoded into a 32-bit DIB section; null when it is not a
// regular file or cannot be read or decoded.
HBITMAP LoadBitmapFile(const char16_t* path);
// Writes a bitmap as an uncompressed 32-bit BMP file; false on failure.
bool WriteBitmapFile(HBITMAP bitmap, const char16_t* path);

// A bitmap as a packed device-independent bitmap (the CF_DIB layout: the
// 40-byte header, then 32-bit rows bottom-up); empty on failure.
std::vector<std::uint8_t> PackedDibFromBitmap(HBITMAP bitmap);
// A packed bitmap of 24 or 32 bits a pixel (uncompressed, or 32-bit bit
// fields with the usual masks; either row order) as a 32-bit DIB section.
// Null for any other form, a side over 32768 pixels, or pixels missing.
HBITMAP BitmapFromPackedDib(std::span<const std::uint8_t> dib);
// Opens the clipboard for `owner`, empties it and gives it the bitmap as
// CF_DIB (which X clients see as a PNG picture); false on any failure.
bool PutBitmapOnClipboard(HBITMAP bitmap, HWND owner);
// The clipboard's picture (CF_DIB) as a bitmap; null when it holds none or
// one that does not decode.
HBITMAP BitmapFromClipboard(HWND owner);
}  // namespace mv

// The command-to-image maps every button consults (one per process).
struct MVSToolbarImageMaps {
  std::map<UINT, int> standard;
  std::map<UINT, int> user;
  static MVSToolbarImageMaps& Instance();
};
