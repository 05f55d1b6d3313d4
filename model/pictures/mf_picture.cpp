#include "model/pictures/mf_picture.h"

#include "core/dc/mv_tool.h"
#include "model/pictures/metafile_frame.h"

CMVMFPicture::CMVMFPicture(CMVPaintOwner* owner, std::uint32_t id, CMVResourceTable* table)
    : CMVVectorPicture(owner, id) {
  m_interface = std::make_unique<CMVResIfcMF>(TableFor(owner, table));
}

std::unique_ptr<CMVMFPicture> CMVMFPicture::CreateFromFile(const std::u16string& path, CMVPaintOwner* owner,
                                                           std::uint32_t id, CMVResourceTable* table,
                                                           const MVDPoint& position) {
  auto picture = std::make_unique<CMVMFPicture>(owner, id, table);
  if (!picture->InitFromFile(path, position)) return nullptr;
  return picture;
}

mv::Status CMVMFPicture::Serialize(mv::ObjectStream& ar) {
  if (mv::Status s = CMVVectorPicture::Serialize(ar); !s) return s;
  if (ar.IsLoading()) AfterLoad();
  return mv::Status::Ok();
}

bool CMVMFPicture::InitFromEMFBytes(std::span<const std::uint8_t> bytes, const MVDPoint& position) {
  CMVResIfcMF* ifc = GetMFInterface();
  if (ifc == nullptr || !ifc->AttachFromEMFBytes(bytes)) return false;
  SetSizeFromResource(position);
  Init();
  return true;
}

bool CMVMFPicture::InitFromMetafilePict(const METAFILEPICT& record, const MVDPoint& position) {
  CMVResIfcMF* ifc = GetMFInterface();
  if (ifc == nullptr || !ifc->AttachFromMetafilePict(record)) return false;
  SetSizeFromResource(position);
  Init();
  return true;
}

int CMVMFPicture::CopyFrom(const CMVPaint& other) {
  const auto* picture = dynamic_cast<const CMVMFPicture*>(&other);
  if (picture != nullptr && m_interface && picture->GetResourceData() != nullptr) {
    (void)m_interface->AttachByID(*picture->GetResourceData());
    AfterLoad();
  }
  return CMVVectorPicture::CopyFrom(other);
}

std::unique_ptr<CMVCommonObj> CMVMFPicture::Clone(CMVPaintOwner* owner, std::uint32_t id) {
  auto copy = std::make_unique<CMVMFPicture>(owner, id, m_interface ? m_interface->GetTable() : nullptr);
  copy->Init();
  copy->CopyFrom(*this);
  return copy;
}

bool CMVMFPicture::PaintText(CMVTool& tool, int flags) {
  if (tool.GetDC() == nullptr || !IsVisibleInTool(tool, 1)) return false;
  const CMVResIfcMF* ifc = GetMFInterface();
  const CMVResDataMF* data = ifc ? ifc->GetMFData() : nullptr;
  if (data != nullptr) mv::PlayMetafileInFrame(tool, *this, data->GetMetafile());
  return CMVVectorPicture::PaintText(tool, flags);
}
