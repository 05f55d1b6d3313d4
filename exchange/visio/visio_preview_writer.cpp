// The preview picture of an export: the document's preview bitmap wrapped
// in an enhanced metafile, as the format carries it.
#include <cstdint>
#include <vector>

#include "exchange/visio/visio_base64.h"
#include "exchange/visio/visio_writer.h"
#include "exchange/visio/xml_tag_saver.h"
#include "fileformat/xml/new_xml_arch.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/emf.h"

namespace {

// The bitmap drawn into a metafile the size of its pixels; empty when the
// picture's rows do not hold its size or recording fails.
std::vector<std::uint8_t> PreviewMetafileBytes(const MVPreviewBitmap& picture) {
  const std::int64_t width = picture.width, height = picture.height;
  if (width <= 0 || height <= 0 || static_cast<std::uint64_t>(width * height) * 4 > picture.pixels.size()) return {};
  // No frame: the recorder gives the one the drawing covers, in the
  // reference device's hundredths of a millimetre.
  HDC dc = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  if (dc == nullptr) return {};
  const BITMAPINFO info = mv::TopDownBitmapInfo32(picture.width, picture.height);
  ::StretchDIBits(dc, 0, 0, picture.width, picture.height, 0, 0, picture.width, picture.height,
                  picture.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  HENHMETAFILE metafile = ::CloseEnhMetaFile(dc);
  if (metafile == nullptr) return {};
  std::vector<std::uint8_t> bytes(::GetEnhMetaFileBits(metafile, 0, nullptr));
  if (!bytes.empty() && ::GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), bytes.data()) != bytes.size())
    bytes.clear();
  ::DeleteEnhMetaFile(metafile);
  return bytes;
}

}  // namespace

void CVisioXmlWriter::WritePreviewPicture() {
  // An automatic preview is not rendered here: the native save does not
  // render one either, so the document's stored picture is what is written.
  const MVPreviewBitmap* picture = m_document.GetDocProps().GetPreviewPicture();
  if (picture == nullptr) return;
  const std::vector<std::uint8_t> bytes = PreviewMetafileBytes(*picture);
  if (bytes.empty()) return;
  CXMLTagSaver saver(m_archive);
  saver.Open("PreviewPicture");
  m_archive.WriteAttrLong("Size", static_cast<long>(bytes.size()));
  m_archive.CloseStartTag();
  mv::visio::WriteBase64Lines(m_archive, bytes);
}
