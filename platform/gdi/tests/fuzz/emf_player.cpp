// Enhanced metafile bytes as a document or the clipboard hands them over:
// accepted or refused by SetEnhMetaFileBits, then played into a small
// bitmap, once filling it and once onto a mirrored, skewed rectangle.
#include <climits>
#include <cstdint>

#include "platform/gdi/dib32.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(emf_player) {
  if (size > UINT_MAX) return;
  HENHMETAFILE emf = SetEnhMetaFileBits(UINT(size), data);
  if (!emf) return;
  HBITMAP bitmap = mv::CreateTopDownDib32(64, 48);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  mv::EmfPlayReport report;
  const RECT whole{0, 0, 64, 48};
  (void)mv::PlayEnhMetaFileReport(dc, emf, &whole, &report);
  SetGraphicsMode(dc, GM_ADVANCED);
  const XFORM skew{-1.0f, 0.25f, 0.5f, 1.0f, 60, 4};
  SetWorldTransform(dc, &skew);
  const RECT flipped{40, 30, 4, 2};
  (void)mv::PlayEnhMetaFileReport(dc, emf, &flipped, &report);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  DeleteEnhMetaFile(emf);
}
