#include "model/pictures/vector_stand_in.h"

#include <utility>
#include <vector>

#include "model/pictures/mf_picture.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/pict_picture.h"
#include "model/pictures/resource_table.h"
#include "model/pictures/vf_picture.h"
#include "model/pictures/vf_resource.h"
#include "platform/gdi/emf.h"

namespace mv {

namespace {

std::unique_ptr<CMVVFPicture> NewStandIn(CMVPaint& framed, CMVResourceTable& table) {
  std::int32_t id = 0;
  (void)framed.GetObjectId(id);
  return std::make_unique<CMVVFPicture>(framed.GetOwner(), static_cast<std::uint32_t>(id), &table);
}

// Framed like `framed` in its owner, with no paint of its own.
std::unique_ptr<CMVVFPicture> Framed(std::unique_ptr<CMVVFPicture> picture, CMVPaint& framed) {
  const std::pair<CMVDoubleProp*, CMVDoubleProp*> cells[] = {
      {&picture->WidthCell(), &framed.WidthCell()},       {&picture->HeightCell(), &framed.HeightCell()},
      {&picture->PinXCell(), &framed.PinXCell()},         {&picture->PinYCell(), &framed.PinYCell()},
      {&picture->LocPinXCell(), &framed.LocPinXCell()},   {&picture->LocPinYCell(), &framed.LocPinYCell()},
      {&picture->AngleCell(), &framed.AngleCell()}};
  for (const auto& [to, from] : cells) to->SetDouble(from->GetDouble());
  picture->FlipXCell().SetBool(framed.FlipXCell().GetBool());
  picture->FlipYCell().SetBool(framed.FlipYCell().GetBool());
  picture->SetLinePattern(nullptr, 0);
  picture->SetFillPattern(nullptr, 0);
  picture->SetShadowPattern(nullptr, 0);
  picture->RecalcBounds();
  return picture;
}

}  // namespace

std::unique_ptr<CMVVFPicture> MakeVectorStandIn(CMVPaint& framed, std::span<const std::uint8_t> emf,
                                                CMVResourceTable& table) {
  auto picture = NewStandIn(framed, table);
  auto* ifc = dynamic_cast<CMVResIfcVF*>(picture->GetInterface());
  if (ifc == nullptr || !ifc->AttachFromEMFBytes(emf)) return nullptr;
  return Framed(std::move(picture), framed);
}

std::unique_ptr<CMVVFPicture> MakeVectorStandIn(CMVPaint& framed, const CMVResDataVF& rendering,
                                                CMVResourceTable& table) {
  if (rendering.GetVectorFormat() == nullptr) return nullptr;
  auto picture = NewStandIn(framed, table);
  auto* ifc = dynamic_cast<CMVResIfcVF*>(picture->GetInterface());
  if (ifc == nullptr) return nullptr;
  auto copy = std::make_unique<CMVResDataVF>();
  copy->CopyFrom(rendering);
  (void)table.AddAndAttach(std::move(copy), *ifc);
  return Framed(std::move(picture), framed);
}

std::unique_ptr<CMVVFPicture> MakeVectorStandIn(CMVPaint& object, CMVResourceTable& table) {
  if (CMVOlePaint* embedded = object.AsOlePaint()) return embedded->MakeVectorStandIn(table);
  if (auto* metafile = dynamic_cast<CMVMFPicture*>(&object)) {
    const CMVResIfcMF* ifc = metafile->GetMFInterface();
    const CMVResDataMF* data = ifc != nullptr ? ifc->GetMFData() : nullptr;
    HENHMETAFILE emf = data != nullptr ? data->GetMetafile() : nullptr;
    const UINT size = emf != nullptr ? GetEnhMetaFileBits(emf, 0, nullptr) : 0;
    if (size == 0) return nullptr;
    std::vector<std::uint8_t> bytes(size);
    if (GetEnhMetaFileBits(emf, size, bytes.data()) != size) return nullptr;
    return MakeVectorStandIn(object, bytes, table);
  }
  if (CMVPictPicture* pict = object.AsPictPicture()) {
    const CMVResIfcPICT* ifc = pict->GetPICTInterface();
    const CMVResDataPICT* data = ifc != nullptr ? ifc->GetPICTData() : nullptr;
    const CMVResDataVF* rendering = data != nullptr ? data->GetRendering() : nullptr;
    return rendering != nullptr ? MakeVectorStandIn(object, *rendering, table) : nullptr;
  }
  return nullptr;
}

}  // namespace mv
