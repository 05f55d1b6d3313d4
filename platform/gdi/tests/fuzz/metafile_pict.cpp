// Windows metafile pictures as other programs hand them over: the bytes read
// as a CF_METAFILEPICT record and as a .wmf file (placeable or plain); what
// reads is turned into an enhanced metafile at its extents, as the drop of
// such a picture does, and played into a small bitmap.
#include <climits>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile_pict.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(metafile_pict) {
  if (size > UINT_MAX) return;
  const std::span<const std::uint8_t> bytes(data, size);
  for (const std::optional<mv::MetafilePictBits>& read :
       {mv::ReadMetafilePictBytes(bytes), mv::MetafilePictFromWmfFile(bytes)}) {
    if (!read) continue;
    (void)mv::WriteMetafilePictBytes(*read);
    METAFILEPICT pict = read->ToHandle();
    if (pict.hMF == nullptr) continue;
    std::vector<std::uint8_t> bits(GetMetaFileBitsEx(pict.hMF, 0, nullptr));
    if (!bits.empty() && GetMetaFileBitsEx(pict.hMF, UINT(bits.size()), bits.data()) != 0) {
      if (HENHMETAFILE emf = SetWinMetaFileBits(UINT(bits.size()), bits.data(), nullptr, &pict)) {
        HBITMAP bitmap = mv::CreateTopDownDib32(32, 24);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        const RECT whole{0, 0, 32, 24};
        (void)PlayEnhMetaFile(dc, emf, &whole);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
        DeleteEnhMetaFile(emf);
      }
    }
    DeleteMetaFile(pict.hMF);
  }
}
