#include "model/pictures/pict_picture.h"

#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "model/pictures/vf_draw.h"

CMVPictPicture::CMVPictPicture(CMVPaintOwner* owner, std::uint32_t id, CMVResourceTable* table)
    : CMVVectorPicture(owner, id) {
  m_interface = std::make_unique<CMVResIfcPICT>(TableFor(owner, table));
}

mv::Status CMVPictPicture::Serialize(mv::ObjectStream& ar) {
  if (mv::Status s = CMVVectorPicture::Serialize(ar); !s) return s;
  if (ar.IsLoading()) AfterLoad();
  return mv::Status::Ok();
}

bool CMVPictPicture::AfterLoad() {
  (void)CMVPicture::AfterLoad();
  const CMVResIfcPICT* ifc = GetPICTInterface();
  CMVResDataPICT* data = ifc ? ifc->GetPICTData() : nullptr;
  if (data == nullptr) return false;
  if (data->GetRendering() == nullptr && !data->GetBytes().empty()) {
    const std::vector<std::uint8_t> bytes = data->GetBytes();
    (void)data->SetPictBytes(bytes);
  }
  return data->GetRendering() != nullptr;
}

bool CMVPictPicture::InitFromPictBytes(std::span<const std::uint8_t> bytes, const MVDPoint& position) {
  CMVResIfcPICT* ifc = GetPICTInterface();
  if (ifc == nullptr || !ifc->AttachNew()) return false;
  if (!ifc->GetPICTData()->SetPictBytes(bytes)) {
    ifc->Release();
    return false;
  }
  SetSizeFromResource(position);
  Init();
  return true;
}

int CMVPictPicture::CopyFrom(const CMVPaint& other) {
  const auto* picture = dynamic_cast<const CMVPictPicture*>(&other);
  if (picture != nullptr && m_interface && picture->GetResourceData() != nullptr) {
    (void)m_interface->AttachByID(*picture->GetResourceData());
    AfterLoad();
  }
  return CMVVectorPicture::CopyFrom(other);
}

std::unique_ptr<CMVCommonObj> CMVPictPicture::Clone(CMVPaintOwner* owner, std::uint32_t id) {
  auto copy = std::make_unique<CMVPictPicture>(owner, id, m_interface ? m_interface->GetTable() : nullptr);
  copy->Init();
  copy->CopyFrom(*this);
  return copy;
}

bool CMVPictPicture::PaintText(CMVTool& tool, int flags) {
  if (!ShouldDraw(tool)) return false;
  const CMVResIfcPICT* ifc = GetPICTInterface();
  const CMVResDataPICT* data = ifc ? ifc->GetPICTData() : nullptr;
  CMVResDataVF* rendering = data ? data->GetRendering() : nullptr;
  if (rendering != nullptr) {
    // A player of no table over the rendering, which the PICT data owns: the
    // counts are raised for the binding the player lets go of afterwards.
    CMVVFDraw player(nullptr);
    ++rendering->m_useCount;
    ++rendering->m_attachCount;
    player.GetVFInterface()->AttachData(std::shared_ptr<CMVResourceData>(std::shared_ptr<CMVResourceData>(), rendering));
    m_drawObject.SetPalette(tool.GetDC()->Palette());
    player.SetObject(&m_drawObject);
    player.Draw(tool);
  }
  return CMVVectorPicture::PaintText(tool, flags);
}
