// Writing pictures and embedded objects: raster pictures, metafile
// pictures and embedded objects as Foreign shapes carrying their data in
// base64; vector pictures as the group of shapes they convert to.
#include <memory>
#include <vector>

#include "core/object_stream.h"
#include "exchange/visio/visio_base64.h"
#include "exchange/visio/visio_foreign.h"
#include "exchange/visio/visio_writer.h"
#include "exchange/visio/xml_tag_saver.h"
#include "fileformat/xml/new_xml_arch.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/pictures/mf_picture.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/pict_picture.h"
#include "model/pictures/raster_picture.h"
#include "platform/base/byte_stream.h"

bool CVisioXmlWriter::IsForeignObject(const CMVPaint& shape) {
  switch (shape.GetTypeCode()) {
    case CMVRasterPicture::kTypeCode:
    case CMVPictPicture::kTypeCode:
    case CMVMFPicture::kTypeCode:
    case CMVOlePaint::kTypeCode: return true;
    default: return false;
  }
}

void CVisioXmlWriter::WriteForeignShape(CXMLTagSaver& saver, CMVPaint& shape) {
  WriteShapeHead(saver, shape, "Foreign", false);
  WriteXForm(shape);
  WriteCommonSections(shape);
  // A picture's frame and background are drawn like a shape's: without
  // them a written picture would read back with the reader's defaults.
  WriteLine(shape);
  WriteFill(shape);
  WriteForeign(shape);
  WriteForeignData(shape);
}

void CVisioXmlWriter::WriteVectorPicture(CMVVectorPicture& picture) {
  CMVMasterGroup* container = picture.GetOwner() ? picture.GetOwner()->AsMasterGroup() : nullptr;
  if (!container) return;
  // The picture's records as a group of shapes at its place, in its
  // container only while it is written.
  const MVDPoint pin = container->WorldToLocal(picture.GetPinWorld());
  std::unique_ptr<CMVGroup> group = CMVGroup::CreateNew(container->GetOwnerInterface(), m_document.NewObjectId(), pin,
                                                        picture.GetWidth(), picture.GetHeight());
  if (!group) return;
  std::vector<std::unique_ptr<CMVPaint>> made;
  if (!picture.ConvertToShapes(*group, made, nullptr) || made.empty()) return;
  for (auto& member : made) static_cast<void>(group->AddPaint(std::move(member), nullptr));
  CMVPaint& added = m_document.AddObject(std::move(group), *container, container->IndexOf(&picture) + 1, nullptr);
  WriteShape(added);
  static_cast<void>(m_document.RemoveObjectFrom(added, *container, nullptr));
}

void CVisioXmlWriter::WriteForeign(CMVPaint& shape) {
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("Foreign");
  ValueInt("ImgOffsetX", 0);
  ValueInt("ImgOffsetY", 0);
  Value("ImgWidth", shape.GetWidth() / kUnitsPerInch);
  Value("ImgHeight", shape.GetHeight() / kUnitsPerInch);
}

void CVisioXmlWriter::WriteForeignData(CMVPaint& shape) {
  CXMLTagSaver saver(m_archive);
  if (auto* metafile = dynamic_cast<CMVMFPicture*>(&shape)) {
    const CMVResDataMF* data = metafile->GetMFInterface() ? metafile->GetMFInterface()->GetMFData() : nullptr;
    saver.Open("ForeignData");
    m_archive.WriteAttrConst("ForeignType", "EnhMetaFile");
    m_archive.WriteAttrInt("MappingMode", 1);
    m_archive.WriteAttrDouble("ExtentX", data ? data->GetWidth() : 0.0);
    m_archive.WriteAttrDouble("ExtentY", data ? data->GetHeight() : 0.0);
    m_archive.CloseStartTag();
    if (!data || !data->GetMetafile()) return;
    std::vector<std::uint8_t> bytes(GetEnhMetaFileBits(data->GetMetafile(), 0, nullptr));
    if (!bytes.empty() &&
        GetEnhMetaFileBits(data->GetMetafile(), static_cast<UINT>(bytes.size()), bytes.data()) == bytes.size())
      mv::visio::WriteBase64Lines(m_archive, bytes);
  } else if (auto* raster = dynamic_cast<CMVRasterPicture*>(&shape)) {
    const CMVResDataRaster* data = raster->GetRasterInterface() ? raster->GetRasterInterface()->GetRasterData() : nullptr;
    // The picture's own file bytes where the reader can name their format:
    // they come back unchanged, alpha and compression included.
    const char* compression =
        data && !data->GetEncoded().empty() ? mv::visio::CompressionTypeOf(data->GetFormatCode()) : nullptr;
    saver.Open("ForeignData");
    m_archive.WriteAttrConst("ForeignType", "Bitmap");
    if (compression) m_archive.WriteAttrConst("CompressionType", compression);
    m_archive.CloseStartTag();
    if (compression) {
      mv::visio::WriteBase64Lines(m_archive, data->GetEncoded());
    } else if (const mv::BitmapRecord* bitmap = data ? data->GetBestBitmap() : nullptr) {
      std::vector<std::uint8_t> bytes;
      if (RasterLibWriteImageToMemory(*bitmap, bytes, "BMP3") > 0) mv::visio::WriteBase64Lines(m_archive, bytes);
    }
  } else if (auto* object = dynamic_cast<CMVOlePaint*>(&shape); object && object->GetItem()) {
    saver.Open("ForeignData");
    m_archive.WriteAttrConst("ForeignType", "Object");
    m_archive.WriteAttrConst("ObjectType", "32768");
    m_archive.CloseStartTag();
    mv::LeWriter out;
    mv::ObjectStream ar(out, mv::kFormatVersionCurrent);
    if (object->GetItem()->Serialize(ar).ok()) mv::visio::WriteBase64Lines(m_archive, out.Data());
  }
}
