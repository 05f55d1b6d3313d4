#include "model/pictures/vf_picture.h"

#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"

CMVVFPicture::CMVVFPicture(CMVPaintOwner* owner, std::uint32_t id, CMVResourceTable* table)
    : CMVVectorPicture(owner, id), CMVVFDraw(TableFor(owner, table)) {}

std::unique_ptr<CMVVFPicture> CMVVFPicture::CreateFromResource(const CMVResourceID& identity, CMVPaintOwner* owner,
                                                               std::uint32_t id, CMVResourceTable* table,
                                                               const MVDPoint& position) {
  auto picture = std::make_unique<CMVVFPicture>(owner, id, table);
  if (!picture->InitByID(identity, position)) return nullptr;
  return picture;
}

std::unique_ptr<CMVVFPicture> CMVVFPicture::CreateFromFile(const std::u16string& path, CMVPaintOwner* owner,
                                                           std::uint32_t id, CMVResourceTable* table,
                                                           const MVDPoint& position) {
  auto picture = std::make_unique<CMVVFPicture>(owner, id, table);
  if (!picture->InitFromFile(path, position)) return nullptr;
  return picture;
}

std::unique_ptr<CMVCommonObj> CMVVFPicture::Clone(CMVPaintOwner* owner, std::uint32_t id) {
  CMVResourceTable* table = m_interface ? m_interface->GetTable() : nullptr;
  std::unique_ptr<CMVVFPicture> copy;
  if (const CMVResourceData* data = GetResourceData()) copy = CreateFromResource(*data, owner, id, table, {0, 0});
  if (!copy) return nullptr;
  copy->CMVVectorPicture::CopyFrom(*this);
  return copy;
}

bool CMVVFPicture::PaintText(CMVTool& tool, int flags) {
  if (!ShouldDraw(tool)) return false;
  const CMVResIfcVF* ifc = GetVFInterface();
  const CMVVectorFormat* vf = ifc && ifc->IsAttached() ? ifc->GetVectorFormat() : nullptr;
  std::size_t first = 0, last = 0;
  if (vf == nullptr || !vf->FirstShape(first, last)) return false;
  m_drawObject.SetPalette(tool.GetDC()->Palette());
  SetObject(&m_drawObject);
  Draw(tool);
  SetObject(nullptr);
  CMVVectorPicture::PaintText(tool, flags);
  return true;
}
