#include "model/pictures/mf_picture.h"

#include <cmath>

#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"

CMVMFPicture::CMVMFPicture(CMVPaintOwner* owner, std::uint32_t id, CMVResourceTable* table)
    : CMVVectorPicture(owner, id) {
  if (CMVResourceTable* t = TableFor(owner, table)) m_interface = std::make_unique<CMVResIfcMF>(t);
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
  if (tool.GetDC() == nullptr || !IsDrawable() || !tool.ShouldPaintObject(this)) return false;
  const CMVResIfcMF* ifc = GetMFInterface();
  const CMVResDataMF* data = ifc ? ifc->GetMFData() : nullptr;
  if (data != nullptr && data->GetMetafile() != nullptr) {
    const double angle = AngleToWorld(0);
    // The frame's corners turned back about its centre: the unrotated
    // rectangle that the context plays into and turns by the angle.
    const MVDRect& frame = GetFrameRect();
    const MVDPoint centre = LocalToWorld(MVDPoint{(frame.right - frame.left) * 0.5, (frame.bottom - frame.top) * 0.5});
    MVDPoint a = LocalToWorld(MVDPoint{frame.left, frame.top});
    MVDPoint b = LocalToWorld(MVDPoint{frame.right, frame.bottom});
    const double c = std::cos(-angle), s = std::sin(-angle);
    const auto unturn = [&](MVDPoint& p) {
      const double x = p.x - centre.x, y = p.y - centre.y;
      p = MVDPoint{centre.x + x * c - y * s, centre.y + x * s + y * c};
    };
    unturn(a);
    unturn(b);
    tool.DocToDevicePrecise(a, true);
    tool.DocToDevicePrecise(b, true);
    tool.GetDC()->PlayMetafile(data->GetMetafile(), MVDRect(a.x, a.y, b.x, b.y), angle);
  }
  return CMVVectorPicture::PaintText(tool, flags);
}
