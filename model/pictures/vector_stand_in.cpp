#include "model/pictures/vector_stand_in.h"

#include <utility>

#include "model/pictures/vf_picture.h"
#include "model/pictures/vf_resource.h"

namespace mv {

std::unique_ptr<CMVVFPicture> MakeVectorStandIn(CMVPaint& framed, std::span<const std::uint8_t> emf,
                                                CMVResourceTable& table) {
  std::int32_t id = 0;
  (void)framed.GetObjectId(id);
  auto picture = std::make_unique<CMVVFPicture>(framed.GetOwner(), static_cast<std::uint32_t>(id), &table);
  auto* ifc = dynamic_cast<CMVResIfcVF*>(picture->GetInterface());
  if (ifc == nullptr || !ifc->AttachFromEMFBytes(emf)) return nullptr;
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

}  // namespace mv
