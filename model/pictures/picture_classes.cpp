#include "model/pictures/picture_classes.h"

#include <memory>

#include "core/object_factory.h"
#include "model/pictures/mf_picture.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/pict_picture.h"
#include "model/pictures/raster_picture.h"
#include "model/pictures/texture_images.h"
#include "model/pictures/vf_picture.h"

namespace {

// A reader's empty picture in `container`, on the container's document's
// resource table; reading its resource index attaches it.
template <typename Picture>
std::unique_ptr<CMVObject> MakePicture(CMVSIOwner* container) {
  auto* owner = dynamic_cast<CMVPaintOwner*>(container);
  const std::uint32_t id = owner ? owner->NewObjectId() : 0;
  auto picture = std::make_unique<Picture>(owner, id);
  return std::unique_ptr<CMVObject>(static_cast<CMVPlaceObject*>(picture.release()));
}

}  // namespace

void mv::RegisterPictureClasses() {
  (void)RegisterObjectCreator(CMVRasterPicture::kTypeCode, MakePicture<CMVRasterPicture>);
  (void)RegisterObjectCreator(CMVVFPicture::kTypeCode, MakePicture<CMVVFPicture>);
  (void)RegisterObjectCreator(CMVMFPicture::kTypeCode, MakePicture<CMVMFPicture>);
  (void)RegisterObjectCreator(CMVPictPicture::kTypeCode, MakePicture<CMVPictPicture>);
  (void)RegisterObjectCreator(CMVOlePaint::kTypeCode, MakePicture<CMVOlePaint>);
  InstallTextureImageReader();
}
